// The largest fit in the page against the native batch command, and the
// page's size. The page is timed in headless Chromium as a student uses it:
// from the press of the compute button on the chosen file (the engine reads
// it, runs the fit of all fifteen terms and fills the labels) through the
// picture drawn into the page to the report handed over as a download, each
// with the frame the page paints its busy sign in before it works. The
// batch command is timed for the same work: read, run, report and picture.
//
//   node page_bench.js PAGE NATIVE_BATCH LARGEST_FILE [CHROMIUM CHROMEDRIVER]
//
// Prints the page's size and the median of several runs of each.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { startDriver, session, open } = require("../tests/page/webdriver");

const [page, nativeBatch, largest] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const chromium = process.argv[5] || "/usr/bin/chromium";
const chromedriver = process.argv[6] || "/usr/bin/chromedriver";
const runs = 7;

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(0) + " ms";

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "polyfit-page-bench-"));
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  const file = path.join(work, "largest.txt");
  fs.copyFileSync(largest, file);
  const all = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";

  const native = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    const r = spawnSync(nativeBatch, ["--terms", all, "largest.txt", "--output", "report.txt",
      "--plot", "picture.svg"], { cwd: work });
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (r.status !== 0) throw new Error("polyfit-batch: " + r.stderr);
  }

  const driver = await startDriver(chromedriver);
  const s = await session(driver, chromium, work, downloads, "el-GR");
  const inPage = { compute: [], picture: [], report: [], total: [] };
  try {
    await open(s, page);
    await s.choose(file);
    await s.wait("return document.getElementById('input-name').textContent === 'largest.txt'", "the file");
    for (let k = 1; k <= 15; ++k) await s.click("#term" + k);
    for (let i = 0; i < runs; ++i) {
      // One script, so that nothing of the driver's own round trips is timed.
      // With the plot closed, as at the first fit, the picture is made when
      // the plot button is pressed. The page paints its busy sign before it
      // computes; each step ends when its region is no longer busy.
      const t = await s.call("POST", "/execute/async", { args: [], script:
        "const done = arguments[0]; const $ = (id) => document.getElementById(id); $('plot-section').hidden = true;" +
        "const idle = (region) => new Promise((resolve) => {" +
        "  const o = new MutationObserver(() => { if (region.getAttribute('aria-busy') !== 'true') { o.disconnect(); resolve(performance.now()); } });" +
        "  o.observe(region, { attributes: true, attributeFilter: ['aria-busy'] }); });" +
        "const t0 = performance.now(); const computed = idle($('results')); $('compute').click();" +
        "computed.then((t1) => { const drawn = idle($('plot-section')); $('show-plot').click(); return drawn.then((t2) => [t1, t2]); })" +
        ".then(([t1, t2]) => { $('picture').getBoundingClientRect(); const t2b = performance.now(); $('write-report').click();" +
        "  const t3 = performance.now(); done([t1 - t0, t2b - t1, t3 - t2b, t3 - t0, $('messages').textContent]); });" });
      if (t[4] !== "" && !/ψηφία|ψηφίων/.test(t[4])) throw new Error("the page refused the fit: " + t[4]);
      inPage.compute.push(t[0]);
      inPage.picture.push(t[1]);
      inPage.report.push(t[2]);
      inPage.total.push(t[3]);
    }
  } finally {
    await s.close();
    driver.process.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }

  const size = fs.statSync(page).size;
  console.log("page size:                 " + size + " bytes (" + (size / 1024).toFixed(0) + " KiB)");
  console.log("largest fit, batch:        " + ms(median(native)) + " (read, run, report, picture; whole process)");
  console.log("largest fit, page:         " + ms(median(inPage.total)) + " (compute " +
    ms(median(inPage.compute)) + ", picture " + ms(median(inPage.picture)) + ", report " +
    ms(median(inPage.report)) + ")");
}

main().catch((error) => {
  console.error("page_bench: " + error.message);
  process.exit(1);
});
