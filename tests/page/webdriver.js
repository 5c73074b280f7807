// A small WebDriver client for Debian's chromedriver over plain HTTP, enough
// for the page's test and benchmark: a headless Chromium session, its page,
// its elements, keys and downloads.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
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
// downloads into `downloads` without asking.
async function session(driver, chromium, work, downloads, language) {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--window-size=1366,768",
    "--user-data-dir=" + path.join(work, "profile-" + language), "--lang=" + language];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const created = await request(driver.port, "POST", "/session", {
    capabilities: { alwaysMatch: { browserName: "chrome", "goog:chromeOptions": {
      binary: chromium, args: args,
      prefs: { "download.default_directory": downloads, "download.prompt_for_download": false,
        "intl.accept_languages": language },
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

module.exports = { startDriver, session, open, sleep };
