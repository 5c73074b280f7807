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
// after the fit and with the picture, for the README, and the lab report as
// the browser prints it.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const webdriver = require("./webdriver");

const harness = webdriver.harness("polyfit-page-", 3);
const [page, nativeBatch, dataDir] = harness.operands;
const { work, check, screenshot, downloaded } = harness;
const session = harness.session;
const open = (s) => webdriver.open(s, page);

function batch(args, locale) {
  const r = spawnSync(nativeBatch, args, { cwd: work, env: Object.assign({}, process.env, { LC_ALL: locale }) });
  return { status: r.status, out: r.stdout, err: r.stderr.toString("utf8") };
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
  await harness.start();

  // Greek: decimal commas, as the batch command writes under a Greek locale.
  const s = await session("el-GR");
  try {
    await open(s);
    const csp = await s.run("return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content");
    check(/default-src 'none'/.test(csp) && /connect-src 'none'/.test(csp), "the page forbids every connection", csp);
    const caption = await s.run("return document.querySelector('label[for=term5]').textContent");
    check(caption === "A5 X^2", "term captions are the window's", caption);
    const notice = await s.run("return document.getElementById('notice-text').textContent");
    check(/^Δημιουργοί του polyfit: .*σφαλμάτων: \S+@\S+$/.test(notice),
      "the information notice names the authors and ends with the maintainer's address", notice);

    // A refusal before any file: the window's own message.
    await s.click("#term1");
    await s.compute();
    let shown = await s.run(labels);
    const noInput = batch([], "C");  // only for its usage; the message comes from the page
    check(shown.messages.length === 1 && shown.messages[0].length > 0 && noInput.status === 2,
      "computing without a file is refused with a message", JSON.stringify(shown.messages));

    await s.choose(path.join(work, "Pontius.obs"));
    await s.wait("return document.getElementById('input-name').textContent === 'Pontius.obs'", "the file name");
    await s.click("#term2");
    await s.click("#term5");
    await s.compute();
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

    await s.showPlot();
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
    // The window «Στατιστικά» under the picture, with polyfit-batch --json's numbers.
    const json = JSON.parse(batch(["--terms", "1,2,5", "Pontius.obs", "--json", "-", "--at", "1500"], "C").out.toString("utf8"));
    const seven = (v) => Number(v.toPrecision(7)).toString().replace(".", ",").replace("-", "−");
    const statistics = await s.run(
      "const t = (i) => [...document.querySelectorAll('#statistics-table-' + i + ' tbody tr')].map((r) => [...r.children].map((c) => c.textContent));" +
      "return { coefficients: t(0), fit: t(1), models: t(3), heading: document.getElementById('statistics-heading').textContent," +
      " choice: [...document.querySelectorAll('#statistics-tables p')].map((p) => p.textContent) }");
    const r2 = statistics.fit.find((row) => row[0] === "R²");
    check(statistics.heading === "Στατιστικά" && statistics.coefficients.length === 3 &&
      statistics.coefficients[0][1] === seven(json.coefficients[0].value) && r2 && r2[1] === seven(json.r2) &&
      statistics.models.length === 3,
      "the statistics under the picture give polyfit-batch --json's numbers", JSON.stringify(statistics).slice(0, 800));
    await s.run("const x = document.getElementById('x0'); x.value = '1500'; x.dispatchEvent(new Event('input'))");
    const predicted = await s.run("return [...document.querySelectorAll('#prediction-lines li')].map((l) => [l.textContent, l.title])");
    check(predicted.length === 4 && predicted[0][0] === "f(X₀) = " + seven(json.predictions[0].value) &&
      predicted[3][0].includes(seven(json.predictions[0].prediction[0])) && predicted.every((l) => l[1] !== ""),
      "X₀ gives the prediction with both intervals, each with its meaning", JSON.stringify(predicted));
    await s.run("const l = document.getElementById('statistics-level'); l.value = '0.99'; l.dispatchEvent(new Event('change'))");
    const heads = await s.run("return document.querySelector('#statistics-table-0 thead').textContent");
    check(/99 %/.test(heads), "the level chooses the intervals", heads);
    await s.run("const x = document.getElementById('x0'); x.value = 'α'; x.dispatchEvent(new Event('input'))");
    const problem = await s.run("const p = document.getElementById('prediction-problem'); return p.hidden ? '' : p.textContent");
    check(/δεν είναι αριθμός/.test(problem), "a typed X₀ that is no number is named", problem);
    await s.click("#table-tab");
    const table = await s.run("return [document.querySelectorAll('#observation-rows tr').length, document.querySelector('#observation-heads').textContent]");
    check(table[0] === 40, "the table lists the observations", JSON.stringify(table));

    // A refusal: a Y term for one-variable data, the program's own message;
    // the results stay those of the last completed fit.
    await s.click("#term3");
    await s.compute();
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
    await s.compute();
    const warned = await s.run(labels);
    const nativeWarning = batch(["--terms", "1,2,5,7,9,11", "Wampler1.obs"], "el_GR.UTF-8");
    // The page offers its check box where the command line offers --precise.
    const onPage = nativeWarning.err
      .replace(/δώσε και το --precise και τρέξε ξανά την εντολή/g, "τσέκαρε το «Ακριβής υπολογισμός» και υπολόγισε ξανά")
      .replace(/Δώσε και το --precise και τρέξε ξανά την εντολή/g, "Τσέκαρε το «Ακριβής υπολογισμός» και υπολόγισε ξανά");
    check(warned.messages.length === 1 && warned.messages[0] + "\n" === onPage,
      "lost digits are warned of in the program's words", JSON.stringify(warned.messages) + " vs " + nativeWarning.err);

    // The precise computation: the numbers of polyfit-batch --precise.
    await s.click("#precise");
    await s.compute();
    const precise = await s.run(labels);
    const nativePrecise = batch(["--terms", "1,2,5,7,9,11", "Wampler1.obs", "--precise"], "el_GR.UTF-8");
    const fetched = await s.run("return performance.getEntriesByType('resource').map((e) => e.name)");
    check(fetched.length === 0, "the page fetched nothing", JSON.stringify(fetched));
    check(JSON.stringify(precise.terms) === JSON.stringify(labelsFromReport(nativePrecise.out)) &&
      JSON.stringify(precise.terms) !== JSON.stringify(warned.terms),
      "the precise computation gives the numbers of polyfit-batch --precise", JSON.stringify(precise.terms.slice(0, 2)));
  } finally {
    await s.close();
  }

  // The whole fit by keyboard alone, in an English browser (decimal points),
  // with the page from a plain static web server this time.
  const server = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    res.end(fs.readFileSync(page));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const k = await session("en-US");
  try {
    await k.call("POST", "/url", { url: "http://127.0.0.1:" + server.address().port + "/polyfit.html" });
    await k.wait("return document.body.dataset.ready === 'true'", "the module");
    const focused = await k.run("return document.activeElement.id");
    check(focused === "input-file", "the file chooser has the focus at start", focused);
    // The file chooser's own dialog cannot be driven; what it hands over can.
    await k.choose(path.join(work, "mean_of_three.obs"));
    await k.wait("return document.getElementById('input-name').textContent === 'mean_of_three.obs'", "the file name");
    await k.run("document.getElementById('input-file').focus()");
    // Tab past «Δεδομένα» to A1, tick it with the space bar, Tab past the
    // other terms to the compute button and press Enter.
    await k.keys("\uE004\uE004 " + "\uE004".repeat(15) + "\uE007");
    await k.notBusy();
    const active = await k.run("return document.activeElement.id");
    check(active === "compute", "Tab reaches the compute button after the fifteen terms", active);
    const shown = await k.run(labels);
    const native = batch(["--terms", "1", "mean_of_three.obs"], "C");
    check(JSON.stringify(shown.terms) === JSON.stringify(labelsFromReport(native.out)),
      "a keyboard-only fit gives the batch command's numbers", JSON.stringify(shown.terms.slice(0, 2)));
    check(shown.terms[0][1] === "0.577350269189626" && shown.variance === "1.",
      "an English browser gets decimal points", JSON.stringify(shown));

    // A file dropped on the page is taken as if chosen.
    const dropped = fs.readFileSync(path.join(work, "Pontius.obs"), "latin1");
    await k.run("const data = new DataTransfer();" +
      "data.items.add(new File([Uint8Array.from(arguments[0], (c) => c.charCodeAt(0))], 'Pontius.obs'));" +
      "document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));",
      dropped);
    await k.wait("return document.getElementById('input-name').textContent === 'Pontius.obs'", "the dropped file");
    await k.compute();
    const afterDrop = await k.run(labels);
    check(JSON.stringify(afterDrop.terms) ===
      JSON.stringify(labelsFromReport(batch(["--terms", "1", "Pontius.obs"], "C").out)),
      "a dropped file is fitted as a chosen one", JSON.stringify(afterDrop.terms.slice(0, 1)));
  } finally {
    await k.close();
    server.close();
  }
}

// A weighted line fitted in closed form: the reference the page's numbers
// are held against, independent of the program's own solver.
function weightedLine(points) {
  let sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const [x, y, sigma] of points) {
    const w = 1 / (sigma * sigma);
    sw += w; sx += w * x; sy += w * y; sxx += w * x * x; sxy += w * x * y;
  }
  const det = sw * sxx - sx * sx;
  const a = (sxx * sy - sx * sxy) / det;
  const b = (sw * sxy - sx * sy) / det;
  let chi = 0;
  for (const [x, y, sigma] of points) chi += ((y - a - b * x) / sigma) ** 2;
  const s0 = Math.sqrt(chi / (points.length - 2));
  return { a: a, b: b, sa: s0 * Math.sqrt(sxx / det), sb: s0 * Math.sqrt(sw / det), s0: s0 };
}

function sigmaFile(title, points, withSigma) {
  const lines = [title, withSigma ? "1, σ" : "1"];
  for (const [x, y, sigma] of points) lines.push(withSigma ? x + ", " + y + ", " + sigma : x + ", " + y);
  lines.push(withSigma ? "999, 0, 0" : "999, 0");
  return lines.join("\n") + "\n";
}

const number = (text) => Number(text.replace(",", "."));
const fourDecimals = (value) => Math.round(value * 1e4) / 1e4;
const near = (a, b, tolerance) => Math.abs(a - b) <= tolerance * Math.max(Math.abs(b), 1e-300);

// Files with σ: the weighted fit against the closed form and the batch
// command, σ equal to a power of two against no σ at all, a refusal per bad
// σ, χ² and what it says, the error bars, and the printed lab report.
async function sigmaChecks() {
  const points = [[1, 3.1, 0.1], [2, 4.9, 0.2], [3, 7.2, 0.1], [4, 8.8, 0.4], [5, 11.3, 0.3]];
  fs.writeFileSync(path.join(work, "weighted.obs"), sigmaFile("Ζυγισμένη", points, true));
  fs.writeFileSync(path.join(work, "plain.obs"), sigmaFile("Ζυγισμένη", points, false));
  fs.writeFileSync(path.join(work, "quarters.obs"), sigmaFile("Ζυγισμένη", points.map(([x, y]) => [x, y, 4]), true));
  const bad = { zero: "0", negative: "-0.5", tiny: "1e-200", huge: "1e200" };
  for (const [name, sigma] of Object.entries(bad)) {
    fs.writeFileSync(path.join(work, name + ".obs"), "Κακό σ\n1, σ\n1, 2, 1\n2, 3, " + sigma + "\n3, 4, 1\n999, 0, 0\n");
  }
  let rows = [];
  for (let i = 0; i < 150; ++i) rows.push([i, 0.5 * i + 1 + 0.1 * (((i * 7) % 5) - 2), 0.1]);
  fs.writeFileSync(path.join(work, "long.obs"), sigmaFile("Μακρύς πίνακας", rows, true));

  const s = await session("en-US");
  try {
    await open(s);
    const fit = async (file, terms) => {
      await s.choose(path.join(work, file));
      await s.wait("return document.getElementById('input-name').textContent === '" + file + "'", file);
      await s.run("for (let k = 1; k <= 15; ++k) document.getElementById('term' + k).checked = " +
        JSON.stringify(terms) + ".includes(k)");
      await s.compute();
      return s.run(labels);
    };

    const weighted = await fit("weighted.obs", [1, 2]);
    const reference = weightedLine(points);
    const native = batch(["--terms", "1,2", "weighted.obs"], "C");
    check(JSON.stringify(weighted.terms) === JSON.stringify(labelsFromReport(native.out)),
      "a weighted fit gives the batch command's numbers", JSON.stringify(weighted.terms.slice(0, 2)));
    check(near(number(weighted.terms[0][0]), reference.a, 1e-12) && near(number(weighted.terms[1][0]), reference.b, 1e-12) &&
      near(number(weighted.terms[0][1]), reference.sa, 1e-10) && near(number(weighted.terms[1][1]), reference.sb, 1e-10) &&
      number(weighted.variance) === fourDecimals(reference.s0),
      "unequal σ give the closed form's coefficients, deviations and σ0", JSON.stringify([weighted, reference]));
    const meaning = await s.run("const m = document.getElementById('chi-meaning'); return m.hidden ? '' : m.textContent");
    check(meaning !== "" && native.err === /^χ² = [^:]*: /.exec(native.err)[0] + meaning + "\n",
      "the page says what χ² says, as the batch command does", meaning + " vs " + native.err);
    await s.showPlot();
    const picture = await s.run("const v = document.querySelector('#picture svg'); return [v.querySelectorAll('polyline.errorbar').length, v.textContent.includes('χ²/ν')]");
    check(picture[0] === 2 * points.length && picture[1], "the picture draws ±σ in both panels and gives χ²/ν", JSON.stringify(picture));
    const heads = await s.run("return [...document.querySelectorAll('#observation-heads th')].map((th) => th.textContent)");
    check(heads.includes("σ") && heads.includes("υπόλοιπο/σ"), "the table gains σ and residual/σ", JSON.stringify(heads));

    const plain = await fit("plain.obs", [1, 2]);
    const noMeaning = await s.run("return document.getElementById('chi-meaning').hidden");
    check(noMeaning, "without σ nothing is said of χ²");
    const quarters = await fit("quarters.obs", [1, 2]);
    // The label shows σ0 to four decimals ("####.####").
    const plainSigma0 = weightedLine(points.map(([x, y]) => [x, y, 1])).s0;
    check(JSON.stringify(plain.terms) === JSON.stringify(quarters.terms) &&
      number(plain.variance) === fourDecimals(plainSigma0) && number(quarters.variance) === fourDecimals(plainSigma0 / 4),
      "σ all 4 give the coefficients and deviations of no σ, and σ0 / 4",
      JSON.stringify([plain.terms.slice(0, 2), quarters.terms.slice(0, 2), plain.variance, quarters.variance]));

    for (const name of Object.keys(bad)) {
      const refused = await fit(name + ".obs", [1]);
      const nativeRefusal = batch(["--terms", "1", name + ".obs"], "C");
      check(refused.messages.length === 1 && refused.messages[0] + "\n" === nativeRefusal.err &&
        /^Γραμμή 4: /.test(refused.messages[0]),
        "a σ " + name + " is refused with its line", JSON.stringify(refused.messages) + " vs " + nativeRefusal.err);
    }

    // The printed page, as «Save as PDF» makes it: the lab report's lines,
    // the picture and the table under its header on every page.
    await fit("long.obs", [1, 2]);
    await s.run("window.dispatchEvent(new Event('beforeprint'))");
    const lines = await s.run("return [...document.querySelectorAll('#lab-lines p')].map((p) => p.textContent)");
    const printed = await s.call("POST", "/print", { page: { width: 21.0, height: 29.7 }, background: true });
    const pdf = path.join(work, "printed.pdf");
    fs.writeFileSync(pdf, Buffer.from(printed, "base64"));
    if (process.env.POLYFIT_PAGE_SCREENSHOTS) {
      fs.copyFileSync(pdf, path.join(process.env.POLYFIT_PAGE_SCREENSHOTS, "page-lab-report.pdf"));
    }
    const text = spawnSync("pdftotext", ["-layout", pdf, "-"]).stdout.toString("utf8");
    const pages = Number(/Pages:\s+(\d+)/.exec(spawnSync("pdfinfo", [pdf]).stdout.toString("utf8"))[1]);
    const flat = text.replace(/\s+/g, " ");
    const missing = lines.filter((line) => !flat.includes(line.replace(/\s+/g, " ")));
    check(lines.length > 10 && missing.length === 0, "the printed page holds every line of the lab report", JSON.stringify(missing));
    check(/A2 = 0\.50005 ± 0\.00027/.test(text) && /χ²\/ν = 2\.03/.test(text) && /ν = 148/.test(text),
      "the printed lab report gives the rounded coefficient and χ²", text.slice(0, 1500));
    // From the page the table starts on, every page holds its header.
    const pageTexts = text.split("\f").filter((t) => t.trim() !== "");
    const first = pageTexts.findIndex((t) => /υπόλοιπο\/σ/.test(t));
    check(pages >= 3 && first >= 1 && first < pageTexts.length - 1 &&
      pageTexts.slice(first).every((t) => /υπόλοιπο\/σ/.test(t)),
      "the printed table repeats its header on every page", pages + " pages, the table from page " + (first + 1));
    check(!/\b(Βάλε αρχείο εισόδου|Υπολόγισε συντελεστές)\b/.test(text), "the page's controls are not printed");
    const fonts = spawnSync("pdffonts", [pdf]).stdout.toString("utf8").split("\n").slice(2).filter((l) => l.trim());
    check(fonts.length > 0 && fonts.every((l) => / yes (yes|no) /.test(l)), "every printed font is embedded", fonts.join(" | "));
  } finally {
    await s.close();
  }
}

harness.run(() => main().then(sigmaChecks));
