// What the Node tests of a mistakes' table, and of the beginners' programs, need from the site,
// as the page has it: its compiler and the flags it compiles with, the checker compiled to
// WebAssembly, and a table's mistakes made in the programs by the table's own script (PYTHON
// SCRIPT --root ROOT [--table FILE]).
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { options } from "../../src/compile/compile.js";
import { SITE, WARNINGS_FILE } from "../../src/site-paths.js";

/**
 * The site's compiler and checker, from the command line's --site and --compiler. Returns {
 * runClang, flags, checker }.
 */
export async function pageTools({ site, compiler }) {
  const { runClang } = await import(pathToFileURL(join(compiler, "bundle.js")));
  const flags = options(JSON.parse(readFileSync(join(compiler, WARNINGS_FILE), "utf8")).clang);
  const checker = new WebAssembly.Module(readFileSync(join(site, SITE.exercises, "comprobador.wasm")));
  return { runClang, flags, checker };
}

/**
 * From the command line's --root, --site, --compiler and --python (and --table, another table of
 * the same form), with `script` the table's own, relative to the root. Returns { runClang, flags,
 * checker, mistakes }.
 */
export async function mistakeTable({ root, site, compiler, python, table }, script) {
  const made = execFileSync(python, [join(root, script), "--root", root, ...(table ? ["--table", table] : [])], {
    encoding: "utf8",
  });
  return { ...(await pageTools({ site, compiler })), mistakes: JSON.parse(made) };
}
