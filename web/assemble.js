// Puts the page together into one file: the template with its style, the
// module's script and the page's own inline, the WebAssembly as base64, and
// a Content-Security-Policy that admits exactly that script and style and no
// connection of any kind.
//
//   node assemble.js TEMPLATE STYLE MODULE_JS MODULE_WASM PAGE_JS OUTPUT
"use strict";
const crypto = require("crypto");
const fs = require("fs");

const [template, style, moduleJs, moduleWasm, pageJs, output] = process.argv.slice(2);
if (!output) {
  console.error("usage: node assemble.js TEMPLATE STYLE MODULE_JS MODULE_WASM PAGE_JS OUTPUT");
  process.exit(2);
}
const read = (name) => fs.readFileSync(name, "utf8");
const hash = (text) => "'sha256-" + crypto.createHash("sha256").update(text, "utf8").digest("base64") + "'";

const css = read(style);
// "</script" inside the script would end it early; the module's text has none,
// and a page that someday gets one must fail here rather than in a browser.
const script = read(moduleJs) + "\n" + read(pageJs);
if (/<\/script/i.test(script)) {
  console.error("assemble.js: the script holds </script");
  process.exit(1);
}
const wasm = fs.readFileSync(moduleWasm).toString("base64").replace(/.{1,120}/g, "$&\n");

const policy = [
  "default-src 'none'",
  // The module is compiled from the bytes the page carries.
  "script-src " + hash(script) + " 'wasm-unsafe-eval'",
  "style-src " + hash(css),
  // The picture is drawn into a canvas for the PNG through a blob: URL.
  "img-src blob:",
  "connect-src 'none'",
  "form-action 'none'",
  "base-uri 'none'",
].join("; ");

let page = read(template);
const fill = (name, value) => {
  if (!page.includes(name)) {
    console.error("assemble.js: the template has no " + name);
    process.exit(1);
  }
  // A function, so that "$" in the values is taken as it is.
  page = page.replace(name, () => value);
};
fill("@CONTENT_SECURITY_POLICY@", policy);
fill("@STYLE@", css);
fill("@WASM@", "\n" + wasm);
fill("@SCRIPT@", script);
fs.writeFileSync(output, page);
