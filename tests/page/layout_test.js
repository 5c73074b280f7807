// The page on phones, tablets and laptops, with the browser's font size as
// the student set it, and for a screen reader: in Debian's headless Chromium
// with mobile emulation. After a fit of all fifteen terms every coefficient
// and deviation is on the screen, whole, with no control over it and no
// sideways scrolling of the page; the picture's text stays readable; names,
// big files, drops and copies each end in a saved file or a Greek message;
// a run is announced; and axe-core finds nothing in any state of the page.
//
//   node layout_test.js PAGE NATIVE_BATCH AXE_JS [CHROMIUM CHROMEDRIVER]
//
// With POLYFIT_PAGE_SCREENSHOTS=FOLDER it saves what each screen shows.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const webdriver = require("./webdriver");

const harness = webdriver.harness("polyfit-layout-", 3);
const [page, nativeBatch, axeFile] = harness.operands;
const { work, check, screenshot, downloaded } = harness;

// Phones, tablets and half-screen windows, and a laptop's window.
const phones = [[390, 844], [360, 640], [320, 568]];
const tablets = [[768, 1024], [820, 1180], [900, 700], [600, 960], [1024, 768]];
const laptop = [1366, 768];

// Two variables on a 13 × 7 grid, all fifteen terms of the model with
// numbers of every size, so that some coefficients take the exponent form.
function planeFile() {
  const lines = ["Επιφάνεια για όλους τους όρους", "2"];
  let i = 0;
  for (let a = -6; a <= 6; ++a) {
    for (let b = -3; b <= 3; ++b) {
      const x = 40 * a;
      const y = 0.5 * b;
      const noise = (((i++ * 7919) % 13) - 6) * 0.0137;
      const f = 1234.5 - 0.75 * x + 3 * y + 1e-5 * x * x * x - 2e-14 * x ** 7 + 0.5 * y ** 4 + noise;
      lines.push(x + ", " + y + ", " + f.toFixed(6));
    }
  }
  lines.push("999, 0, 0");
  return lines.join("\n") + "\n";
}

// Whether every number of the terms' table is whole on the screen: each
// piece of its text inside the viewport, nothing else at its corners and
// centre when it is scrolled into view, and no sideways scrolling of the
// page. What is wrong, as text, or "".
const numbersVisible = `
  const width = document.documentElement.clientWidth;
  const wrong = [];
  if (document.documentElement.scrollWidth > width) {
    wrong.push("the page is " + document.documentElement.scrollWidth + " px wide in " + width);
  }
  for (let k = 1; k <= 15; ++k) {
    for (const id of ["coefficient" + k, "deviation" + k]) {
      const cell = document.getElementById(id);
      cell.scrollIntoView({ block: "center" });
      const range = document.createRange();
      range.selectNodeContents(cell);
      for (const r of range.getClientRects()) {
        if (r.left < 0 || r.right > width) wrong.push(id + " runs from " + r.left + " to " + r.right);
        const points = [[r.left + 1, r.top + 1], [r.right - 1, r.bottom - 1], [(r.left + r.right) / 2, (r.top + r.bottom) / 2]];
        for (const [x, y] of points) {
          const hit = document.elementFromPoint(x, y);
          if (!hit || !cell.contains(hit)) wrong.push(id + " is covered at " + Math.round(x) + "," + Math.round(y) + " by " + (hit ? hit.outerHTML.slice(0, 60) : "nothing"));
        }
      }
    }
  }
  window.scrollTo(0, 0);
  return wrong.join("; ");`;

// Whether the page scrolls sideways; the width it takes, if it does.
const pageWider = "return document.documentElement.scrollWidth > document.documentElement.clientWidth ? " +
  "document.documentElement.scrollWidth : 0";

// axe-core comes from the npm registry (scripts/install-deps.sh test); a
// machine that cannot reach it still checks the layout, and says what it
// left out.
const haveAxe = fs.existsSync(axeFile);
if (!haveAxe) {
  console.log("skip  axe-core is not in " + axeFile +
    " (scripts/install-deps.sh test installs it from the npm registry): its checks are left out");
}

// axe-core's violations over the page as it is now, each with the first of
// its elements.
async function axeViolations(s) {
  const result = await s.call("POST", "/execute/async", { args: [], script:
    "const done = arguments[0]; axe.run(document, { resultTypes: ['violations'] })" +
    ".then((r) => done(r.violations.map((v) => v.id + ' (' + v.impact + '): ' + v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', '))))" +
    ".catch((e) => done(['axe: ' + e.message]))" });
  return result;
}

async function checkAxe(s, what) {
  if (!haveAxe) return;
  const violations = await axeViolations(s);
  check(violations.length === 0, what, violations.join(" | "));
}

const choose = async (s, file, name = path.basename(file)) => {
  await s.choose(file);
  await s.wait("return document.getElementById('input-name').textContent === " + JSON.stringify(name), name);
};
const tickAll = (s, on = true) =>
  s.run("for (let k = 1; k <= 15; ++k) document.getElementById('term' + k).checked = " + on);
const text = (s, id) => s.run("return document.getElementById(" + JSON.stringify(id) + ").textContent");
const visibleInViewport = (s, id) => s.run(
  "const r = document.getElementById(" + JSON.stringify(id) + ").getBoundingClientRect();" +
  "return r.height > 0 && r.top > -1 && r.bottom < window.innerHeight + 1 && r.left > -1 && r.right < document.documentElement.clientWidth + 1");

async function layouts() {
  fs.writeFileSync(path.join(work, "plane.obs"), planeFile());
  const native = spawnSync(nativeBatch, ["--terms", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "plane.obs"], { cwd: work, env: Object.assign({}, process.env, { LC_ALL: "el_GR.UTF-8" }) });
  const s = await harness.session("el-GR");
  try {
    await webdriver.open(s, page);
    if (haveAxe) await s.run(fs.readFileSync(axeFile, "utf8"));
    await checkAxe(s, "axe-core finds nothing at start");

    await choose(s, path.join(work, "plane.obs"));
    await tickAll(s);
    // What the live region and the busy sign go through during a run.
    await s.run("window.seen = []; const note = () => window.seen.push([" +
      "document.getElementById('results').getAttribute('aria-busy'), !document.getElementById('busy').hidden," +
      "document.getElementById('run-status').textContent]);" +
      "new MutationObserver(note).observe(document.getElementById('fit'), { subtree: true, childList: true, attributes: true, characterData: true });");
    await s.compute();
    const variance = await text(s, "variance-factor");
    const nativeVariance = /Συντελεστής διασποράς = (\S+)/.exec(native.stdout.toString("utf8"));
    check(nativeVariance && variance === nativeVariance[1], "the fit of fifteen terms is the batch command's", variance);
    const announced = await text(s, "run-status");
    check(announced === "Υπολογίστηκαν 15 συντελεστές· Variance Factor " + variance,
      "the run is announced in one sentence", announced);
    let seen = await s.run("return window.seen");
    check(seen.some(([busy, shown, said]) => busy === "true" && shown && said === "") &&
      JSON.stringify(seen[seen.length - 1]) === JSON.stringify(["false", false, announced]),
      "the results are busy and «Υπολογισμός…» shows while the run computes", JSON.stringify(seen));
    await s.run("window.seen = []");
    await s.compute();
    seen = await s.run("return window.seen");
    const cleared = seen.findIndex(([, , said]) => said === "");
    check(cleared >= 0 && seen.slice(cleared).some(([, , said]) => said === announced),
      "the same result again is cleared first, so that it is heard again", JSON.stringify(seen));
    check(await text(s, "busy") === "Υπολογισμός…", "the busy sign reads «Υπολογισμός…»");

    for (const [width, height] of [...phones, ...tablets, laptop]) {
      await s.emulate(width, height, width < 1000);
      const wrong = await s.run(numbersVisible);
      check(wrong === "", "every number of the fit is whole and uncovered at " + width + " × " + height, wrong);
      await screenshot(s, "layout-" + width + ".png");
    }

    await s.emulate(390, 844);
    await checkAxe(s, "axe-core finds nothing after a fit at 390 px");

    // A refusal is shown where the student is looking, beside the compute button.
    for (const [width, height] of [[360, 640], [1366, 662]]) {
      await s.emulate(width, height, width < 1000);
      await tickAll(s, false);
      await s.compute();
      const inView = await visibleInViewport(s, "messages");
      const compute = await visibleInViewport(s, "compute");
      check(inView && compute, "a refusal and the compute button are both in view at " + width + " × " + height);
      await screenshot(s, "layout-refusal-" + width + ".png");
      await tickAll(s);
      await s.compute();
    }

    // The picture: text no smaller than 9 CSS px, in a box of its own that
    // scrolls; the page itself does not.
    await s.run("window.drawing = []; const plot = document.getElementById('plot-section');" +
      "new MutationObserver(() => window.drawing.push([plot.getAttribute('aria-busy'), !document.getElementById('busy').hidden]))" +
      ".observe(plot, { attributes: true, attributeFilter: ['aria-busy'] });");
    for (const [width, height] of [...phones, tablets[0]]) {
      await s.emulate(width, height);
      if (await s.run("return document.getElementById('plot-section').hidden")) await s.showPlot();
      const smallest = await s.run("return Math.min(...[...document.querySelectorAll('#picture svg text')]" +
        ".map((t) => t.getBoundingClientRect().height).filter((h) => h > 0))");
      check(smallest >= 9, "the picture's smallest text is readable at " + width + " px", smallest + " px");
      check(await s.run(pageWider) === 0, "the picture does not widen the page at " + width + " px");
      await s.run("document.getElementById('picture-scroll').scrollIntoView()");
      await screenshot(s, "layout-picture-" + width + ".png");
    }
    const drawing = await s.run("return window.drawing");
    check(JSON.stringify(drawing) === JSON.stringify([["true", true], ["false", false]]),
      "the plot is busy and «Υπολογισμός…» shows while the picture is drawn", JSON.stringify(drawing));
    await s.emulate(390, 844);
    // Hovering at the picture's right edge on a phone keeps the page its width.
    await s.run("const svg = document.querySelector('#picture svg'); const box = document.getElementById('picture-scroll');" +
      "box.scrollLeft = box.scrollWidth; const d = svg.querySelector('g.observations path').getAttribute('d');" +
      "const points = [...d.matchAll(/M([-0-9.]+) ([-0-9.]+)/g)].map((m) => new DOMPoint(+m[1], +m[2]).matrixTransform(svg.getScreenCTM()));" +
      "const at = points.reduce((a, b) => (b.x < innerWidth && b.x > a.x ? b : a));" +
      "svg.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: at.x, clientY: at.y }));");
    check(await s.run("return !document.getElementById('hover').hidden") && await s.run(pageWider) === 0,
      "the text shown under the pointer stays inside a phone's page", await s.run(pageWider));
    await s.run("document.getElementById('hover').hidden = true");
    await checkAxe(s, "axe-core finds nothing with the picture at 390 px");
    await s.click("#table-tab");
    await s.run("document.getElementById('table-scroll').scrollIntoView()");
    await screenshot(s, "layout-table-390.png");
    check(await s.run(pageWider) === 0, "the table does not widen the page");
    await checkAxe(s, "axe-core finds nothing with the table at 390 px");

    await s.click("#show-residuals");
    await s.click("#show-help");
    await s.click("#show-notice");
    await s.click("#show-data");
    const regions = await s.run("return ['residual-list', 'help-text', 'picture-scroll', 'table-scroll'].map((id) => {" +
      "const e = document.getElementById(id); const by = document.getElementById(e.getAttribute('aria-labelledby'));" +
      "return e.tabIndex === 0 && by && by.textContent.length > 0; })");
    check(regions.every((r) => r), "every box that scrolls takes the focus and has a name", JSON.stringify(regions));
    const help = await s.run("const h = document.getElementById('help-text'); return [h.scrollWidth, h.clientWidth]");
    check(help[0] <= help[1], "the help wraps on a phone", JSON.stringify(help));
    check(await s.run(pageWider) === 0, "the data, the residuals, the help and the notice do not widen the page",
      await s.run(pageWider));
    await s.run("document.getElementById('help-section').scrollIntoView()");
    await screenshot(s, "layout-help-390.png");
    await checkAxe(s, "axe-core finds nothing with the data, the residuals, the help and the notice open");
    await s.emulate(...laptop, false);
    await checkAxe(s, "axe-core finds nothing with everything open on a laptop");
  } finally {
    await s.close();
  }
}

// The browser's font size made 24 px: the page takes it, and every number
// still fits.
async function largeFont() {
  const s = await harness.session("el-GR", 24);
  try {
    await webdriver.open(s, page);
    const size = await s.run("return getComputedStyle(document.documentElement).fontSize");
    check(size === "24px", "the page takes the browser's font size", size);
    await choose(s, path.join(work, "plane.obs"));
    await tickAll(s);
    await s.compute();
    for (const [width, height] of [...phones, ...tablets, laptop]) {
      await s.emulate(width, height, width < 1000);
      const wrong = await s.run(numbersVisible);
      check(wrong === "", "every number is whole and uncovered at 24 px, " + width + " × " + height, wrong);
      await screenshot(s, "layout-24px-" + width + ".png");
    }
  } finally {
    await s.close();
  }
}

// A sparse file of `bytes` bytes: as big as the browser is told, and no
// room taken on the disk.
function sparseFile(name, bytes) {
  const file = path.join(work, name);
  const fd = fs.openSync(file, "w");
  fs.ftruncateSync(fd, bytes);
  fs.closeSync(fd);
  return file;
}

// What the student is told in the file's box, once it says anything.
const inputMessage = (s) => s.wait("const p = document.querySelector('#input-messages p'); return p && p.textContent",
  "a message beside the file");

// Long names, files too big, drops of several files and refused copies each
// end in a saved file or a Greek message; so does a failure of the module.
async function namesAndFiles() {
  const line = [[0, 1.1], [1, 2.9], [2, 5.2], [3, 7.1], [4, 8.8]].map(([x, y]) => x + ", " + y);
  const content = ["Ευθεία", "1", ...line, "999, 0"].join("\n") + "\n";
  // 232 bytes, none of them a space: accents written as marks of their own,
  // which a cut must not part from their letters.
  const longStem = "μετρ" + "α\u0301".repeat(55);
  const longName = longStem + ".obs";
  fs.writeFileSync(path.join(work, longName), content);
  fs.writeFileSync(path.join(work, "short.obs"), content);
  spawnSync(nativeBatch, ["--terms", "1,2", "short.obs", "--output", "short.txt"],
    { cwd: work, env: Object.assign({}, process.env, { LC_ALL: "el_GR.UTF-8" }) });
  const nativeReport = fs.readFileSync(path.join(work, "short.txt"));
  // 150 bytes at most, between two letters with their accents.
  const savedStem = "μετρ" + "α\u0301".repeat(35);

  const s = await harness.session("el-GR");
  try {
    await webdriver.open(s, page);
    await s.emulate(320, 568);
    await choose(s, path.join(work, longName));
    check(await s.run(pageWider) === 0, "a long name without a space does not widen a phone's page",
      await s.run("return document.documentElement.scrollWidth"));
    await screenshot(s, "layout-long-name-320.png");
    await s.run("for (let k = 1; k <= 15; ++k) document.getElementById('term' + k).checked = k <= 2");
    await s.compute();
    await s.click("#write-report");
    const reportName = savedStem + "-αναφορά.txt";
    const report = await downloaded(reportName);
    check(report && report.equals(nativeReport) && Buffer.byteLength(reportName) < 200,
      "a long name's report is saved, its name cut between letters to " + Buffer.byteLength(reportName) + " bytes",
      fs.readdirSync(harness.downloads).join(", "));

    // Another file chosen and not fitted: what is saved is still the fit's,
    // and named after it.
    await choose(s, path.join(work, "plane.obs"));
    await s.click("#write-report");
    const again = await downloaded(reportName);
    check(again && again.equals(nativeReport), "the report is named after the fitted file, not the one chosen since",
      fs.readdirSync(harness.downloads).join(", "));
    const titles = await s.run("window.dispatchEvent(new Event('beforeprint')); const during = document.title;" +
      "window.dispatchEvent(new Event('afterprint')); return [during, document.title];");
    check(titles[0] === savedStem && titles[1] === "Πολυωνυμική προσαρμογή δεδομένων",
      "the printed PDF is offered under the fitted file's name", JSON.stringify(titles));

    // Refused before it is read, and the module goes on.
    await s.choose(sparseFile("big.obs", 1100 * 1024 * 1024 + 1));
    const big = await inputMessage(s);
    check(/^Το αρχείο εισόδου είναι πολύ μεγάλο για τη σελίδα \(1101 MB\): .* έως 64 MB.*:\nbig\.obs$/s.test(big) &&
      await visibleInViewport(s, "input-messages"), "a file of 1.1 GB is refused in Greek, where the student looks", big);
    check(await text(s, "input-name") === "plane.obs", "the file chosen before stays chosen");
    await s.compute();
    check(await text(s, "run-status") === "Υπολογίστηκαν 2 συντελεστές· Variance Factor " + await text(s, "variance-factor"),
      "the page fits on after the refusal");

    const drop = (files) => s.run("const data = new DataTransfer();" +
      "for (const name of arguments[0]) data.items.add(new File(['1'], name));" +
      "document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));", files);
    await s.run("document.getElementById('input-messages').replaceChildren()");
    await drop(["a.obs", "b.obs"]);
    const two = await inputMessage(s);
    check(/^Άφησες 2 αρχεία μαζί/.test(two), "two files dropped at once are named as such", two);
    await s.run("document.getElementById('input-messages').replaceChildren()");
    await drop([]);
    const none = await inputMessage(s);
    check(/δεν είναι αρχείο/.test(none), "a drop that holds no file is said", none);

    // A copy both ways of the browser refuse.
    await s.showPlot();
    await s.click("#table-tab");
    await s.run("navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));" +
      "document.execCommand = () => false;");
    await s.click("#copy-table");
    const copied = await s.wait("return document.getElementById('copied').textContent", "the copy's line");
    check(/^Ο πίνακας δεν αντιγράφηκε/.test(copied), "a copy the clipboard refuses is said", copied);

    // Memory the browser will not give: the module stops, and the page says
    // so at once and at every action after.
    await s.run("WebAssembly.Memory.prototype.grow = () => { throw new RangeError('no memory for the test'); };" +
      "document.getElementById('input-messages').replaceChildren()");
    await s.choose(sparseFile("forty.obs", 40 * 1024 * 1024));
    const failed = await inputMessage(s);
    check(/^Η σελίδα σταμάτησε από εσωτερικό σφάλμα/.test(failed), "a failure of the module is said", failed);
    await s.compute();
    const after = await s.run("return [...document.querySelectorAll('#messages p')].map((p) => p.textContent)");
    check(after.length === 1 && after[0] === failed, "and said again at the next action", JSON.stringify(after));
  } finally {
    await s.close();
  }
}

// A browser that will not run the module: the page says so.
async function noModule() {
  const s = await harness.session("el-GR");
  try {
    await s.cdp("Page.addScriptToEvaluateOnNewDocument", { source:
      "WebAssembly.instantiate = () => Promise.reject(new WebAssembly.CompileError('not here'));" });
    await s.call("POST", "/url", { url: "file://" + page });
    await s.wait("return document.body.dataset.ready === 'failed'", "the page's failure");
    const said = await s.run("const p = document.getElementById('start-failure'); return p.hidden ? '' : p.textContent");
    check(/^Η σελίδα δεν μπόρεσε να ξεκινήσει/.test(said), "a module that cannot start is said", said);
  } finally {
    await s.close();
  }
}

harness.run(async () => {
  await harness.start();
  await layouts();
  await largeFont();
  await namesAndFiles();
  await noModule();
});
