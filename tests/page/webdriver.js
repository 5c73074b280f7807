// A small WebDriver client for Debian's chromedriver over plain HTTP, enough
// for the page's test and benchmark: a headless Chromium session, its page,
// its elements, keys and downloads.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const os = require("os");
const path = require("path");

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const port = server.address().port;
      server.close(() => resolve(port));
    });
  });
}

function request(port, method, route, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
    const req = http.request({
      host: "127.0.0.1", port: port, method: method, path: route,
      headers: data ? { "Content-Type": "application/json", "Content-Length": data.length } : {},
    }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => {
        const text = Buffer.concat(chunks).toString("utf8");
        let value = null;
        try { value = JSON.parse(text).value; } catch (e) { return reject(new Error(text)); }
        if (res.statusCode >= 400) return reject(new Error(method + " " + route + ": " + JSON.stringify(value)));
        resolve(value);
      });
    });
    req.on("error", reject);
    if (data) req.write(data);
    req.end();
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function startDriver(chromedriver) {
  const port = await freePort();
  const process_ = spawn(chromedriver, ["--port=" + port], { stdio: "ignore" });
  for (let i = 0; i < 100; ++i) {
    try {
      const status = await request(port, "GET", "/status");
      if (status && status.ready) break;
    } catch (e) { /* not listening yet */ }
    await sleep(100);
  }
  return { port: port, process: process_ };
}

// A session in a fresh profile under `work`, in the given language, saving
// downloads into `downloads` without asking; `fontSize` is the browser's
// default font size in CSS pixels, which a student may have set larger.
async function session(driver, chromium, work, downloads, language, fontSize = 16) {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--window-size=1366,768",
    "--user-data-dir=" + path.join(work, "profile-" + language + "-" + fontSize), "--lang=" + language];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const created = await request(driver.port, "POST", "/session", {
    capabilities: { alwaysMatch: { browserName: "chrome", "goog:chromeOptions": {
      binary: chromium, args: args,
      prefs: { "download.default_directory": downloads, "download.prompt_for_download": false,
        "intl.accept_languages": language, "webkit.webprefs.default_font_size": fontSize },
    } } },
  });
  const id = created.sessionId;
  const s = {
    id: id,
    call: (method, route, body) => request(driver.port, method, "/session/" + id + route, body),
  };
  s.run = (script, ...args) => s.call("POST", "/execute/sync", { script: script, args: args });
  s.find = async (css) => {
    const found = await s.call("POST", "/element", { using: "css selector", value: css });
    return Object.values(found)[0];
  };
  s.click = async (css) => s.call("POST", "/element/" + (await s.find(css)) + "/click", {});
  s.keys = (keys) => s.call("POST", "/actions", { actions: [{ type: "key", id: "keyboard",
    actions: [...keys].flatMap((k) => [{ type: "keyDown", value: k }, { type: "keyUp", value: k }]) }] });
  s.choose = async (file) => s.call("POST", "/element/" + (await s.find("#input-file")) + "/value",
    { text: file });
  s.wait = async (script, what) => {
    for (let i = 0; i < 100; ++i) {
      const value = await s.run(script);
      if (value) return value;
      await sleep(50);
    }
    throw new Error("timed out waiting for " + what);
  };
  // The compute button pressed, and its results waited for: the page
  // computes once it has painted its busy sign.
  s.notBusy = () => s.wait("return !document.querySelector('[aria-busy=\"true\"]')", "the results");
  s.compute = async () => {
    await s.click("#compute");
    await s.notBusy();
  };
  s.showPlot = async () => {
    await s.click("#show-plot");
    await s.notBusy();
  };
  s.cdp = (cmd, params) => s.call("POST", "/chromium/send_command", { cmd: cmd, params: params || {} });
  // The viewport of a phone or tablet of `width` × `height` CSS pixels, as
  // its browser lays pages out (the page's viewport meta, touch), or a
  // desktop window's when `mobile` is false.
  s.emulate = async (width, height, mobile = true) => {
    await s.cdp("Emulation.setDeviceMetricsOverride",
      { width: width, height: height, deviceScaleFactor: mobile ? 2 : 1, mobile: mobile });
    await s.cdp("Emulation.setTouchEmulationEnabled", { enabled: mobile });
    // Two frames: the new layout is done and painted.
    await s.call("POST", "/execute/async", { args: [], script:
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));" });
  };
  s.close = () => s.call("DELETE", "");
  s.screenshot = async (file) => {
    const png = await s.call("GET", "/screenshot");
    fs.writeFileSync(file, Buffer.from(png, "base64"));
  };
  // Downloads go to the profile's folder without asking, also headless.
  await s.call("POST", "/chromium/send_command", { cmd: "Page.setDownloadBehavior",
    params: { behavior: "allow", downloadPath: downloads } }).catch(() => {});
  return s;
}

async function open(s, page) {
  await s.call("POST", "/url", { url: "file://" + page });
  await s.wait("return document.body.dataset.ready === 'true'", "the module");
}

// The file `name` once the browser has saved it into `downloads`, taken out
// of the folder; null if it never comes.
async function downloaded(downloads, name) {
  const file = path.join(downloads, name);
  for (let i = 0; i < 100; ++i) {
    if (fs.existsSync(file)) {
      const bytes = fs.readFileSync(file);
      fs.unlinkSync(file);
      return bytes;
    }
    await sleep(50);
  }
  return null;
}

// One line per check, "ok" or "FAIL", and the count of failures.
function checker() {
  const c = { failures: 0 };
  c.check = (condition, what, detail) => {
    if (condition) {
      console.log("ok    " + what);
    } else {
      ++c.failures;
      console.log("FAIL  " + what + (detail !== undefined ? ": " + detail : ""));
    }
  };
  return c;
}

// What each of the page's test programs shares: its arguments (the page
// and the rest, then the browser and its driver, Debian's unless named), a
// work folder with a downloads folder in it, its checks, and its end, which
// stops the driver, removes the folder and says how the checks went.
function harness(prefix, operands) {
  const args = process.argv.slice(2);
  const b = checker();
  b.work = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  b.downloads = path.join(b.work, "downloads");
  fs.mkdirSync(b.downloads);
  b.driver = null;
  b.operands = args.slice(0, operands).map((p) => path.resolve(p));
  b.chromium = args[operands] || "/usr/bin/chromium";
  b.chromedriver = args[operands + 1] || "/usr/bin/chromedriver";
  b.run = (steps) => steps().catch((error) => {
    ++b.failures;
    console.log("FAIL  " + error.message);
  }).finally(() => {
    if (b.driver) b.driver.process.kill();
    fs.rmSync(b.work, { recursive: true, force: true });
    console.log(b.failures === 0 ? "all checks passed" : b.failures + " checks failed");
    process.exit(b.failures === 0 ? 0 : 1);
  });
  b.start = async () => { b.driver = await startDriver(b.chromedriver); };
  b.session = (language, fontSize) => session(b.driver, b.chromium, b.work, b.downloads, language, fontSize);
  b.downloaded = (name) => downloaded(b.downloads, name);
  // What the browser shows, saved with POLYFIT_PAGE_SCREENSHOTS=FOLDER.
  b.screenshot = async (s, name) => {
    const folder = process.env.POLYFIT_PAGE_SCREENSHOTS;
    if (folder) await s.screenshot(path.join(folder, name));
  };
  return b;
}

module.exports = { startDriver, session, open, sleep, downloaded, checker, harness };
