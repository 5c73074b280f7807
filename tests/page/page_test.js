// The page in a real browser: Debian's Chromium, headless, driven through
// chromedriver's WebDriver interface over plain HTTP. A student's steps:
// choose a fixture file, tick terms, compute, read the labels, the residual
// list, a refusal and the picture, download the report and the picture, and
// fit once more by keyboard alone. The numbers, messages and bytes are
// compared with the native batch command's for the same file.
//
//   node page_test.js PAGE NATIVE_BATCH DATA_DIR [CHROMIUM CHROMEDRIVER]
//
// With POLYFIT_PAGE_SCREENSHOTS=FOLDER it also saves what the browser shows
// after the fit and with the picture, for the README.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { startDriver, session: newSession, open: openPage, sleep } = require("./webdriver");

const [page, nativeBatch, dataDir] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const chromium = process.argv[5] || "/usr/bin/chromium";
const chromedriver = process.argv[6] || "/usr/bin/chromedriver";

const work = fs.mkdtempSync(path.join(os.tmpdir(), "polyfit-page-"));
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);
let driver = null;
let failures = 0;

function check(condition, what, detail) {
  if (condition) {
    console.log("ok    " + what);
  } else {
    ++failures;
    console.log("FAIL  " + what + (detail !== undefined ? ": " + detail : ""));
  }
}

const session = (language) => newSession(driver, chromium, work, downloads, language);
const open = (s) => openPage(s, page);
const screenshot = async (s, name) => {
  const folder = process.env.POLYFIT_PAGE_SCREENSHOTS;
  if (folder) await s.screenshot(path.join(folder, name));
};

function batch(args, locale) {
  const r = spawnSync(nativeBatch, args, { cwd: work, env: Object.assign({}, process.env, { LC_ALL: locale }) });
  return { status: r.status, out: r.stdout, err: r.stderr.toString("utf8") };
}

async function downloaded(name) {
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

const labels = "const t = (id) => document.getElementById(id).textContent;" +
  "const r = []; for (let k = 1; k <= 15; ++k) r.push([t('coefficient' + k), t('deviation' + k)]);" +
  "return { terms: r, variance: t('variance-factor'), messages: [...document.querySelectorAll('#messages p')].map((p) => p.textContent) };";

// The labels' texts from the native report of the same fit: each term line
// holds the coefficient and its deviation in the same digit forms.
function labelsFromReport(report) {
  const lines = report.toString("utf8").split("\r\n");
  const terms = [];
  for (const line of lines) {
    const m = /^ (\d+) +(-?)(\S+) +(-?)(\S+) $/.exec(line);
    if (m && terms.length < 15 && Number(m[1]) === terms.length + 1) terms.push([m[2] + m[3], m[4] + m[5]]);
  }
  return terms;
}

async function main() {
  for (const name of ["mean_of_three.obs"]) fs.copyFileSync(path.join(dataDir, "report", name), path.join(work, name));
  fs.copyFileSync(path.join(dataDir, "nist", "Pontius.obs"), path.join(work, "Pontius.obs"));
  fs.copyFileSync(path.join(dataDir, "nist", "Wampler1.obs"), path.join(work, "Wampler1.obs"));
  driver = await startDriver(chromedriver);

  // Greek: decimal commas, as the batch command writes under a Greek locale.
  const s = await session("el-GR");
  try {
    await open(s);
    const csp = await s.run("return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content");
    check(/default-src 'none'/.test(csp) && /connect-src 'none'/.test(csp), "the page forbids every connection", csp);
    const caption = await s.run("return document.querySelector('label[for=term5]').textContent");
    check(caption === "A5 X^2", "term captions are the window's", caption);

    // A refusal before any file: the window's own message.
    await s.click("#term1");
    await s.click("#compute");
    let shown = await s.run(labels);
    const noInput = batch([], "C");  // only for its usage; the message comes from the page
    check(shown.messages.length === 1 && shown.messages[0].length > 0 && noInput.status === 2,
      "computing without a file is refused with a message", JSON.stringify(shown.messages));

    await s.choose(path.join(work, "Pontius.obs"));
    await s.wait("return document.getElementById('input-name').textContent === 'Pontius.obs'", "the file name");
    await s.click("#term2");
    await s.click("#term5");
    await s.click("#compute");
    shown = await s.run(labels);
    const native = batch(["--terms", "1,2,5", "Pontius.obs"], "el_GR.UTF-8");
    const expected = labelsFromReport(native.out);
    check(JSON.stringify(shown.terms) === JSON.stringify(expected), "coefficients and deviations are the batch command's",
      JSON.stringify(shown.terms) + " vs " + JSON.stringify(expected));
    check(/,/.test(shown.terms[0][0]), "a Greek browser gets decimal commas", shown.terms[0][0]);
    const variance = /Συντελεστής διασποράς = (\S+)/.exec(native.out.toString("utf8"));
    check(variance && shown.variance === variance[1], "the Variance Factor is the report's",
      shown.variance + " vs " + (variance && variance[1]));
    check(shown.messages.length === 0, "a completed fit shows no message", JSON.stringify(shown.messages));
    await screenshot(s, "page.png");

    await s.click("#show-residuals");
    const residuals = await s.run("return document.getElementById('residual-list').textContent");
    const nativeResiduals = native.out.toString("utf8").split("Υπόλοιπα\r\n")[1].replace(/\r\n/g, "\n");
    check(residuals === nativeResiduals, "the residual list is the report's",
      residuals.slice(0, 80) + " vs " + nativeResiduals.slice(0, 80));

    await s.click("#write-report");
    const report = await downloaded("Pontius-αναφορά.txt");
    const written = batch(["--terms", "1,2,5", "Pontius.obs", "--output", "native.txt"], "el_GR.UTF-8");
    check(report && written.status === 0 && report.equals(fs.readFileSync(path.join(work, "native.txt"))),
      "the downloaded report is byte for byte polyfit-batch --output's");

    await s.click("#show-plot");
    // Each set of markers is one path in the page: a subpath per observation.
    const svg = await s.run("const s = document.querySelector('#picture svg'); const p = s && s.querySelector('g.observations path'); return p ? [p.getAttribute('d').split('M').length - 1, s.querySelectorAll('text').length] : null");
    check(svg && svg[0] === 40, "the picture shows every observation", JSON.stringify(svg));
    await screenshot(s, "page-plot.png");
    await s.click("#save-svg");
    const picture = await downloaded("Pontius.svg");
    batch(["--terms", "1,2,5", "Pontius.obs", "--plot", "native.svg"], "el_GR.UTF-8");
    check(picture && picture.equals(fs.readFileSync(path.join(work, "native.svg"))),
      "the downloaded SVG is byte for byte polyfit-batch --plot's");
    const hover = await s.run(
      "const s = document.querySelector('#picture svg'); const d = s.querySelector('g.observations path').getAttribute('d');" +
      "const m = /M([-0-9.]+) ([-0-9.]+)/.exec(d); const at = new DOMPoint(+m[1], +m[2]).matrixTransform(s.getScreenCTM());" +
      "s.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: at.x, clientY: at.y }));" +
      "const h = document.getElementById('hover'); return h.hidden ? '' : h.textContent;");
    check(/Παρατήρηση/.test(hover), "hovering over a marker shows its observation", hover);
    await s.click("#save-png");
    const png = await downloaded("Pontius.png");
    check(png && png.slice(1, 4).toString() === "PNG" && png.readUInt32BE(16) === 2000,
      "the picture is saved as PNG at twice its size", png ? png.readUInt32BE(16) : "none");
    await s.click("#table-tab");
    const table = await s.run("return [document.querySelectorAll('#observation-rows tr').length, document.querySelector('#observation-heads').textContent]");
    check(table[0] === 40, "the table lists the observations", JSON.stringify(table));

    // A refusal: a Y term for one-variable data, the program's own message;
    // the results stay those of the last completed fit.
    await s.click("#term3");
    await s.click("#compute");
    const refused = await s.run(labels);
    const nativeRefusal = batch(["--terms", "1,2,3,5", "Pontius.obs"], "el_GR.UTF-8");
    check(refused.messages.length === 1 && refused.messages[0] + "\n" === nativeRefusal.err,
      "a refused run shows the program's message", JSON.stringify(refused.messages) + " vs " + nativeRefusal.err);
    check(JSON.stringify(refused.terms) === JSON.stringify(expected), "a refused run leaves the results as they were");
    const note = await s.run("return !document.getElementById('refused-note').hidden");
    check(note, "the plot says the last run was refused");

    // The lost-digits warning, after the results, as the window shows it.
    await s.choose(path.join(work, "Wampler1.obs"));
    await s.wait("return document.getElementById('input-name').textContent === 'Wampler1.obs'", "the file name");
    await s.click("#term3");
    for (const k of [7, 9, 11]) await s.click("#term" + k);
    await s.click("#compute");
    const warned = await s.run(labels);
    const nativeWarning = batch(["--terms", "1,2,5,7,9,11", "Wampler1.obs"], "el_GR.UTF-8");
    check(warned.messages.length === 1 && warned.messages[0] + "\n" === nativeWarning.err,
      "lost digits are warned of in the program's words", JSON.stringify(warned.messages) + " vs " + nativeWarning.err);
  } finally {
    await s.close();
  }

  // The whole fit by keyboard alone, in an English browser: decimal points.
  const k = await session("en-US");
  try {
    await open(k);
    const focused = await k.run("return document.activeElement.id");
    check(focused === "input-file", "the file chooser has the focus at start", focused);
    // The file chooser's own dialog cannot be driven; what it hands over can.
    await k.choose(path.join(work, "mean_of_three.obs"));
    await k.wait("return document.getElementById('input-name').textContent === 'mean_of_three.obs'", "the file name");
    await k.run("document.getElementById('input-file').focus()");
    // Tab to A1, tick it with the space bar, Tab past the other terms to the
    // compute button and press Enter.
    await k.keys("\uE004 " + "\uE004".repeat(15) + "\uE007");
    const active = await k.run("return document.activeElement.id");
    check(active === "compute", "Tab reaches the compute button after the fifteen terms", active);
    const shown = await k.run(labels);
    const native = batch(["--terms", "1", "mean_of_three.obs"], "C");
    check(JSON.stringify(shown.terms) === JSON.stringify(labelsFromReport(native.out)),
      "a keyboard-only fit gives the batch command's numbers", JSON.stringify(shown.terms.slice(0, 2)));
    check(shown.terms[0][1] === "0.577350269189626" && shown.variance === "1.",
      "an English browser gets decimal points", JSON.stringify(shown));
  } finally {
    await k.close();
  }
}

main().catch((error) => {
  ++failures;
  console.log("FAIL  " + error.message);
}).finally(() => {
  if (driver) driver.process.kill();
  fs.rmSync(work, { recursive: true, force: true });
  console.log(failures === 0 ? "all checks passed" : failures + " checks failed");
  process.exit(failures === 0 ? 0 : 1);
});
