// The batch command built for WebAssembly against the native one: for every
// case, the same report bytes on standard output, the same picture, the same
// messages on standard error and the same exit status. Every fixture of
// tests/data takes part, with files written here for what the fixtures lack:
// two variables, line ends, encodings and the refusals.
//
//   node compare_batch.js NATIVE_BATCH NODE_BATCH_JS DATA_DIR [LARGEST_FILE]
//
// Prints one line per case, "identical" or what differs, and exits 1 when
// any case differs. The largest file, when given, is one more case: the
// fused pow of the WebAssembly build makes its powers the native ones.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [nativeBatch, nodeBatch, dataDir, largestFile] = process.argv.slice(2).map((p) => path.resolve(p));
if (!dataDir) {
  console.error("usage: node compare_batch.js NATIVE_BATCH NODE_BATCH_JS DATA_DIR [LARGEST_FILE]");
  process.exit(2);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "polyfit-compare-"));

// Files the fixtures lack, by name: bytes as given.
const written = {
  "two_variables.obs": "Δύο μεταβλητές\n2\n0, 0, 1\n1, 0, 3\n0, 1, 2.5\n1, 1, 4.75\n2, 1, 8.1\n1, 2, 6.2\n2, 2, 11\n999, 0, 0\n",
  "crlf.obs": "Γραμμές CR LF\r\n1\r\n1, 1.5\r\n2, 3.9\r\n3, 9.2\r\n4, 16.1\r\n999, 0\r\n",
  "cr.obs": "Γραμμές CR\r1\r1, 1.5\r2, 3.9\r3, 9.2\r4, 16.1\r999, 0\r",
  "windows1253.obs": Buffer.concat([Buffer.from([0xc4, 0xef, 0xea, 0xe9, 0xec, 0xde, 0x0a]),
    Buffer.from("1\n0.5, 2\n1.5, 2.9\n2.5, 4.2\n3.5, 4.8\n999, 0\n")]),
  "marked.obs": Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]),
    Buffer.from("\"Με σήμα, και εισαγωγικά\"\n1\n1e-3, 2E+2\n2.5e-3, 199.5\n4e-3, 199.1\n999, 0\n")]),
  "exponents.obs": "Μεγάλοι και μικροί\n1\n1e300, 1e-300\n2e300, 3e-300\n3e300, 2e-300\n999, 0\n",
  "empty.obs": "",
  "not_a_number.obs": "Τίτλος\n1\n1, 2\nx, 3\n999, 0\n",
  "no_terminator.obs": "Τίτλος\n1\n1, 2\n2, 3\n",
  "too_few.obs": "Τίτλος\n1\n1, 2\n999, 0\n",
  "singular.obs": "Τίτλος\n1\n1, 2\n1, 3\n1, 4\n999, 0\n",
  "zero_term.obs": "Τίτλος\n2\n1, 0, 2\n2, 0, 3\n3, 0, 5\n999, 0, 0\n",
  "out_of_range.obs": "Τίτλος\n1\n1e999, 2\n2, 3\n999, 0\n",
  "tab.obs": "Τίτλος\n1\n1\t2\n2, 3\n999, 0\n",
  "utf16.obs": Buffer.from("\ufeffTitle\n1\n1, 2\n999, 0\n", "utf16le"),
  "iopt.obs": "Τίτλος\n3\n1, 2\n999, 0\n",
  "fields.obs": "Τίτλος\n1\n1, 2, 3\n999, 0\n",
};
for (const [name, bytes] of Object.entries(written)) fs.writeFileSync(path.join(work, name), bytes);

// Every fixture of the data folder, with the terms its description names.
const cases = [];
for (const sub of fs.readdirSync(dataDir)) {
  const folder = path.join(dataDir, sub);
  if (!fs.statSync(folder).isDirectory()) continue;
  for (const name of fs.readdirSync(folder).filter((n) => n.endsWith(".obs"))) {
    fs.copyFileSync(path.join(folder, name), path.join(work, name));
    const description = path.join(folder, name.replace(/\.obs$/, ".json"));
    let terms = null;
    if (fs.existsSync(description)) terms = JSON.parse(fs.readFileSync(description, "utf8")).terms;
    // The highest power of X that the model has: the fixture without terms
    // of its own (a tenth-degree polynomial) is fitted as far as it goes.
    if (!terms) terms = [1, 2, 5, 7, 9, 11, 13, 15];
    cases.push([name, terms.join(",")]);
    cases.push([name, "1,2"]);
  }
}
cases.push(
  ["two_variables.obs", "1,2,3,4"], ["two_variables.obs", "1,2,3,4,5,6"],
  ["crlf.obs", "1,2,5"], ["cr.obs", "1,2,5"], ["windows1253.obs", "1,2"],
  ["marked.obs", "1,2"], ["exponents.obs", "1,2"], ["mean_of_three.obs", "1,3"],
  ["empty.obs", "1"], ["not_a_number.obs", "1"], ["no_terminator.obs", "1"],
  ["too_few.obs", "1,2"], ["singular.obs", "1,2"], ["zero_term.obs", "1,2,3"],
  ["out_of_range.obs", "1"], ["tab.obs", "1"], ["utf16.obs", "1"], ["iopt.obs", "1"],
  ["fields.obs", "1"], ["missing.obs", "1"],
);

function run(command, args, locale) {
  const env = Object.assign({}, process.env, { LC_ALL: locale });
  return new Promise((resolve) => {
    const child = spawn(command, args, { cwd: work, env: env });
    const out = [], err = [];
    child.stdout.on("data", (c) => out.push(c));
    child.stderr.on("data", (c) => err.push(c));
    child.on("close", (status) => resolve({ status: status, out: Buffer.concat(out), err: Buffer.concat(err) }));
  });
}

// The node command: the image's own node runs emscripten's output only
// without its experimental fetch; Debian's node takes the flag as well.
const node = process.execPath;
const nodeArgs = ["--no-experimental-fetch", nodeBatch];

// Each case writes its pictures under names of its own, so that cases run
// side by side.
async function compare(label, args, locale, id) {
  const native = await run(nativeBatch, args.concat(["--plot", "native-" + id + ".svg"]), locale);
  const wasm = await run(node, nodeArgs.concat(args, ["--plot", "wasm-" + id + ".svg"]), locale);
  const nativePicture = readAndRemove("native-" + id + ".svg");
  const wasmPicture = readAndRemove("wasm-" + id + ".svg");
  const differences = [];
  if (native.status !== wasm.status) differences.push("exit status " + native.status + " / " + wasm.status);
  if (!native.out.equals(wasm.out)) differences.push("report");
  // A message may name the picture; each run's own name reads as one.
  const said = (r, name) => r.err.toString("utf8").split(name).join("picture.svg");
  if (said(native, "native-" + id + ".svg") !== said(wasm, "wasm-" + id + ".svg")) {
    differences.push("messages");
  }
  if (!nativePicture.equals(wasmPicture)) differences.push("picture");
  return { label: label, differences: differences };
}

function readAndRemove(name) {
  const file = path.join(work, name);
  if (!fs.existsSync(file)) return Buffer.alloc(0);
  const bytes = fs.readFileSync(file);
  fs.unlinkSync(file);
  return bytes;
}

const jobs = [];
const usage = [[], ["--terms", "A16", "x.obs"], ["--terms", "1", "a.obs", "b.obs"], ["--version"]];
for (const args of usage) jobs.push(["usage " + JSON.stringify(args), args, "C"]);
for (const [name, terms] of cases) {
  for (const locale of ["C", "el_GR.UTF-8"]) {
    jobs.push([name + " --terms " + terms + " (" + locale + ")", ["--terms", terms, name], locale]);
  }
}
// The precise computation, on data whose digits the plain one loses.
for (const [name, terms] of [["Wampler4.obs", "1,2,5,7,9,11"], ["Filip.obs", "1,2,5,7,9,11,13,15"],
  ["two_variables.obs", "1,2,3,4,5,6"], ["Pontius.obs", "1,2,5"]]) {
  jobs.push([name + " --terms " + terms + " --precise", ["--terms", terms, name, "--precise"], "C"]);
}
if (largestFile) {
  fs.copyFileSync(largestFile, path.join(work, "largest.obs"));
  const all = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
  jobs.push(["largest.obs --terms " + all, ["--terms", all, "largest.obs"], "C"]);
}

async function main() {
  const results = new Array(jobs.length);
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) {
      const i = next++;
      results[i] = await compare(jobs[i][0], jobs[i][1], jobs[i][2], i);
    }
  };
  await Promise.all(Array.from({ length: Math.min(4, os.cpus().length) }, worker));
  let differing = 0;
  for (const r of results) {
    if (r.differences.length === 0) {
      console.log("identical  " + r.label);
    } else {
      ++differing;
      console.log("DIFFERS    " + r.label + ": " + r.differences.join(", "));
    }
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log(differing === 0 ? "all " + results.length + " cases identical" : differing + " cases differ");
  process.exit(differing === 0 ? 0 : 1);
}

main();
