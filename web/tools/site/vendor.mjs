// The libraries that the pages load, copied from node_modules into the site's vendor folder
// with their licences: the terminal (xterm.js and its fit addon) and the editor (CodeMirror 6,
// as the ES modules that npm has, which the pages' import map names).
import { cpSync, mkdirSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { SITE } from "../../src/site-paths.js";

// The editor's packages, each one ES module.
const EDITOR = [
  "codemirror",
  "@codemirror/state",
  "@codemirror/view",
  "@codemirror/language",
  "@codemirror/commands",
  "@codemirror/search",
  "@codemirror/autocomplete",
  "@codemirror/lint",
  "@codemirror/lang-cpp",
  "@codemirror/streamparser",
  "@lezer/common",
  "@lezer/highlight",
  "@lezer/lr",
  "@lezer/cpp",
  "style-mod",
  "w3c-keyname",
  "crelt",
  "@marijn/find-cluster-break",
];

/** The vendor folder's terminal files, which a program's page asks for in its head. */
export const TERMINAL = {
  module: `${SITE.vendor}/xterm.mjs`,
  fit: `${SITE.vendor}/addon-fit.mjs`,
  style: `${SITE.vendor}/xterm.css`,
};

/**
 * Copies the libraries from `modules` (node_modules) into the site at `out`. Returns the import
 * map's entries, { package: address }, by which the editor's modules import one another.
 */
export function copyVendor(modules, out) {
  mkdirSync(join(out, SITE.vendor, "editor"), { recursive: true });
  const importMap = {};
  for (const module of EDITOR) {
    const folder = join(modules, module);
    const manifest = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
    const file = `${SITE.vendor}/editor/${module.replace("/", "__")}.js`;
    cpSync(join(folder, manifest.module ?? manifest.main), join(out, file));
    for (const licence of readdirSync(folder).filter((name) => /^licen[cs]e/i.test(name))) {
      cpSync(join(folder, licence), join(out, SITE.vendor, "editor", `${licence}.${module.replace("/", "__")}`));
    }
    importMap[module] = `./${file}`;
  }
  const vendor = (from, to) => cpSync(join(modules, from), join(out, to));
  vendor("@xterm/xterm/lib/xterm.mjs", TERMINAL.module);
  vendor("@xterm/xterm/css/xterm.css", TERMINAL.style);
  vendor("@xterm/xterm/LICENSE", `${SITE.vendor}/LICENSE.xterm`);
  vendor("@xterm/addon-fit/lib/addon-fit.mjs", TERMINAL.fit);
  vendor("@xterm/addon-fit/LICENSE", `${SITE.vendor}/LICENSE.addon-fit`);
  return importMap;
}
