// Tables in the page, in a real browser: a Greek spreadsheet's CSV dropped
// on the page opens in the data grid with the roles its header suggests; a
// block copied from a spreadsheet (tabs, decimal commas, two columns) is
// pasted into the grid; both fit with the batch command's numbers for the
// same table, the picture's axes take the columns' names, and the grid is
// downloaded as an observation file and as CSV that read back the same.
//
//   node table_test.js PAGE NATIVE_BATCH DATA_DIR [CHROMIUM CHROMEDRIVER]
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const webdriver = require("./webdriver");

const harness = webdriver.harness("polyfit-tables-", 3);
const [page, nativeBatch, dataDir] = harness.operands;
const { work, check } = harness;

function batch(args) {
  const r = spawnSync(nativeBatch, args, { cwd: work, env: Object.assign({}, process.env, { LC_ALL: "el_GR.UTF-8" }) });
  return { status: r.status, out: r.stdout.toString("utf8"), err: r.stderr.toString("utf8") };
}

const coefficients = "return [1, 2, 3].map((k) => document.getElementById('coefficient' + k).textContent);";
// The coefficients as the Greek report writes them.
function reportCoefficients(report) {
  const found = [];
  for (const line of report.split("\r\n")) {
    const m = /^ (\d+) +(\S+) +(\S+) $/.exec(line);
    if (m && found.length < 3 && Number(m[1]) === found.length + 1) found.push(m[2]);
  }
  return found;
}

async function main() {
  const fixture = "pendulum-comma-utf8.csv";
  fs.copyFileSync(path.join(dataDir, "tables", fixture), path.join(work, fixture));
  await harness.start();
  const s = await harness.session("el-GR");
  try {
    await webdriver.open(s, page);

    // Dropped: the grid opens with the header's roles, and the page's input
    // is the grid only once they are confirmed.
    const bytes = fs.readFileSync(path.join(work, fixture), "latin1");
    await s.run("const data = new DataTransfer();" +
      "data.items.add(new File([Uint8Array.from(arguments[0], (c) => c.charCodeAt(0))], arguments[1]));" +
      "document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));",
      bytes, fixture);
    await s.wait("return !document.getElementById('data-section').hidden", "the grid");
    const roles = await s.run("return [...document.querySelectorAll('#data-roles select')].map((e) => e.value)");
    check(JSON.stringify(roles) === JSON.stringify(["x", "value", "sigma", ""]),
      "a dropped table proposes X, the observed value and σ from its header", JSON.stringify(roles));
    const names = await s.run("return [...document.querySelectorAll('#data-names input')].map((e) => e.value)");
    check(names[0] === "Μήκος L (m)" && names[3] === "Σημείωση", "the grid shows the header's names", JSON.stringify(names));
    await s.click("#data-confirm");
    await s.wait("return document.getElementById('data-status').textContent !== ''", "the confirmation");
    await s.click("#term1");
    await s.click("#term2");
    await s.compute();
    const dropped = await s.run(coefficients);
    const native = batch(["--terms", "1,2", fixture]);
    check(native.status === 0 && JSON.stringify(dropped.slice(0, 2)) === JSON.stringify(reportCoefficients(native.out).slice(0, 2)),
      "the dropped table fits with the batch command's numbers", JSON.stringify(dropped) + " vs " + JSON.stringify(reportCoefficients(native.out)));
    await s.showPlot();
    const axes = await s.run("return document.getElementById('picture').textContent");
    check(axes.includes("Μήκος L (m)") && axes.includes("Περίοδος T (s)"),
      "the picture's axes take the columns' names and units", axes.slice(0, 200));

    // Pasted: two columns copied from a Greek spreadsheet into the empty
    // grid of a page just opened.
    await webdriver.open(s, page);
    await s.click("#show-data");
    const block = "t (s)\th (m)\r\n0,1\t0,049\r\n0,2\t0,196\r\n0,3\t0,441\r\n0,4\t0,785\r\n";
    await s.run("const cell = document.querySelector('#data-rows input');" +
      "const data = new DataTransfer(); data.setData('text/plain', arguments[0]);" +
      "cell.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));", block);
    const pasted = await s.run("return [...document.querySelectorAll('#data-rows tr')].slice(0, 4).map((r) => [...r.querySelectorAll('input')].slice(0, 2).map((i) => i.value))");
    check(JSON.stringify(pasted[0]) === JSON.stringify(["0,1", "0,049"]) && JSON.stringify(pasted[3]) === JSON.stringify(["0,4", "0,785"]),
      "a pasted block fills the grid from the cell on", JSON.stringify(pasted));
    // The first columns' roles are X and the observed value; the others unused.
    await s.run("const selects = [...document.querySelectorAll('#data-roles select')];" +
      "selects.forEach((e, k) => { e.value = k === 0 ? 'x' : k === 1 ? 'value' : ''; e.dispatchEvent(new Event('change')); });");
    const headings = await s.run("return [...document.querySelectorAll('#data-names input')].slice(0, 2).map((e) => e.value)");
    check(JSON.stringify(headings) === JSON.stringify(["t (s)", "h (m)"]), "a pasted header names the columns", JSON.stringify(headings));
    await harness.screenshot(s, "page-data.png");
    await s.click("#data-confirm");
    await s.wait("return document.getElementById('data-status').textContent !== ''", "the confirmation of the pasted block");
    await s.click("#term1");
    await s.click("#term2");
    await s.click("#term5");
    await s.compute();
    const fitted = await s.run(coefficients);
    fs.writeFileSync(path.join(work, "fall.csv"), block);
    const fall = batch(["--terms", "1,2,5", "fall.csv"]);
    check(JSON.stringify(fitted.slice(0, 2)) === JSON.stringify(reportCoefficients(fall.out).slice(0, 2)),
      "the pasted block fits with the batch command's numbers", JSON.stringify(fitted) + " vs " + fall.out.slice(0, 300));

    // Saved: the observation file the batch command writes for the same table.
    await s.click("#data-save-observations");
    const saved = await harness.downloaded("Δεδομένα.txt");
    const expected = batch(["--save-observations", "-", "--title", "fall", "fall.csv"]).out;
    check(saved !== null && saved.toString("utf8").split("\n").slice(1).join("\n") === expected.split("\n").slice(1).join("\n"),
      "the grid saves the observation file the batch command writes", saved && saved.toString("utf8"));
    await s.click("#data-save-csv");
    const csv = await harness.downloaded("Δεδομένα.csv");
    check(csv !== null && csv.toString("utf8").startsWith("\ufefft (s);h (m)\n0,1;0,049\n"),
      "the grid saves a Greek CSV", csv && csv.toString("utf8").slice(0, 60));

    // A bad cell is named by its row and column.
    await s.run("const cell = document.querySelectorAll('#data-rows tr')[2].querySelectorAll('input')[1];" +
      "cell.value = 'λάθος'; cell.dispatchEvent(new Event('input'));");
    await s.click("#data-confirm");
    const refusal = await s.run("return document.getElementById('data-messages').textContent");
    check(refusal === "Γραμμή 3, στήλη 2: το «λάθος» δεν είναι αριθμός.", "a bad cell is refused with its row and column", refusal);
  } finally {
    await s.close();
  }
}

harness.run(main);
