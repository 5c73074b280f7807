// One program's standard output natively and as WebAssembly under node:
// the same bytes, or the lines that differ.
//
//   node compare_output.js NATIVE_PROGRAM NODE_PROGRAM_JS
"use strict";
const { spawnSync } = require("child_process");

const [native, wasm] = process.argv.slice(2);
const a = spawnSync(native, [], { encoding: "utf8" });
const b = spawnSync(process.execPath, ["--no-experimental-fetch", wasm], { encoding: "utf8" });
if (a.status !== 0 || b.status !== 0) {
  console.log("exit status " + a.status + " / " + b.status + "\n" + a.stderr + b.stderr);
  process.exit(1);
}
const x = a.stdout.split("\n"), y = b.stdout.split("\n");
let differing = 0;
for (let i = 0; i < Math.max(x.length, y.length); ++i) {
  if (x[i] !== y[i]) {
    ++differing;
    console.log("native " + x[i] + "\nwasm   " + y[i]);
  }
}
console.log(differing === 0 ? "identical: " + (x.length - 1) + " lines" : differing + " lines differ");
process.exit(differing === 0 ? 0 : 1);
