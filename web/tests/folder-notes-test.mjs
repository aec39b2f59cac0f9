// Each folder under a root keeps the word of its note: it uses nothing that its note does not
// allow. For the page's code (web/src) and for any tree of C++ sources held to notes so:
//
//   node web/tests/folder-notes-test.mjs --root web/src --max-files 10
//   node web/tests/folder-notes-test.mjs --root ejercicios/comprobador
//
// A folder's note is its README.md; what the folder may use is the paragraph that starts with
// "It may use:" there, and, for the folders that it names, the "may use" column of a table in
// the root's README.md. Where both say it, they must say the same. What they allow is named in
// backquotes, each relative to the root: a file (`site-paths.js`, `b.h`), a folder with all that
// is in it, its sub-folders too (`runtime/`), or a package of the pages' import map
// (`codemirror`, or `@codemirror/` for all of a scope); or the words "everything" or "nothing".
// A folder always uses its own files, and no other folder's, its sub-folders' neither, unless
// its note says so.
//
// What a file uses: a JavaScript module's imports (import ... from, export ... from, import("...")
// of a literal path, and a Worker's script by its address: tools/site/module-imports.mjs), each
// of which must be there; a C or C++ file's #include "...", found beside the file or else below
// the root (an #include <...> is the standard library's, always allowed). Every folder must have
// its note; with --max-files, none may hold more files than that, its note one of them.
//
// It prints what breaks a note, one line each, and fails if anything does.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join, posix, relative, sep } from "node:path";
import { parseArgs } from "node:util";
import { isPath, moduleImports } from "../tools/site/module-imports.mjs";

const { values } = parseArgs({ options: { root: { type: "string" }, "max-files": { type: "string" } } });
if (!values.root) throw new Error("usage: folder-notes-test.mjs --root DIR [--max-files N]");
const root = values.root;
const maxFiles = values["max-files"] === undefined ? Infinity : Number(values["max-files"]);
const NOTE = "README.md";
const JAVASCRIPT = /\.m?js$/;
const C_FAMILY = /\.(c|cc|cpp|cxx|h|hh|hpp)$/;
if (!existsSync(root) || !statSync(root).isDirectory()) throw new Error(`${root} is no folder`);

const problems = [];
const say = (text) => problems.push(text);
// Paths relative to the root, with slashes, "" for the root itself.
const rooted = (path) => relative(root, path).split(sep).join("/");
const shown = (folder) => (folder ? `${folder}/` : "the root");

/** Every folder below the root, the root first: { path, files }. */
function folders(path = root) {
  const entries = readdirSync(path, { withFileTypes: true });
  const files = entries.filter((entry) => !entry.isDirectory()).map((entry) => entry.name);
  const below = entries.filter((entry) => entry.isDirectory()).flatMap((entry) => folders(join(path, entry.name)));
  return [{ path: rooted(path), files }, ...below];
}

/**
 * What a note's text allows: { everything } or { entries }, entries named in backquotes, or null
 * when it says nothing that can be read.
 */
function allowance(text) {
  const entries = [...text.matchAll(/`([^`]+)`/g)].map((match) => match[1]);
  if (entries.length) return { everything: false, entries };
  if (/\beverything\b/i.test(text)) return { everything: true, entries: [] };
  if (/\bnothing\b/i.test(text)) return { everything: false, entries: [] };
  return null;
}

// The paragraph of a note that starts with "It may use:", read; undefined when there is none.
function notedAllowance(text) {
  const at = text.search(/^It may use:/m);
  if (at < 0) return undefined;
  const rest = text.slice(at + "It may use:".length);
  const end = rest.search(/\n\s*\n/);
  return allowance(end < 0 ? rest : rest.slice(0, end));
}

// The rows of the root note's table whose header has a "may use" column: { folder: allowance }.
function tabledAllowances(text) {
  const rows = text.split("\n").filter((line) => line.trim().startsWith("|"));
  const cells = (line) =>
    line
      .trim()
      .replace(/^\||\|$/g, "")
      .split("|")
      .map((cell) => cell.trim());
  const header = rows.findIndex((line) => /may use/i.test(line));
  if (header < 0) return {};
  const column = cells(rows[header]).findIndex((cell) => /may use/i.test(cell));
  const found = {};
  for (const line of rows.slice(header + 1)) {
    const row = cells(line);
    if (row.every((cell) => /^:?-+:?$/.test(cell))) continue; // the line under the header
    const folder = /^`([^`]+)`$/.exec(row[0])?.[1];
    if (!folder) {
      say(`${NOTE}: the table's row "${line.trim()}" names no folder in backquotes`);
      continue;
    }
    found[folder.replace(/\/$/, "")] = allowance(row[column] ?? "");
  }
  return found;
}

const sameAllowance = (a, b) =>
  a.everything === b.everything && [...a.entries].sort().join("\n") === [...b.entries].sort().join("\n");
const describe = (a) => (a.everything ? "everything" : a.entries.length ? a.entries.join(", ") : "nothing");

// A package of the import map, by its name: what an entry is when no file below the root has it.
const isPackage = (entry) => /^(@[^/\s]+\/)?[^/\s]*$/.test(entry) && !/^\.\.?\//.test(entry);

/**
 * What `file` (below the root) uses: [{ line, written, target, file, missing }], target the path
 * below the root when `file`, else a package's name.
 */
function uses(file) {
  const text = readFileSync(join(root, file), "utf8");
  const folder = posix.dirname(file) === "." ? "" : posix.dirname(file);
  const inRoot = (path) => posix.normalize(posix.join(folder, path));
  if (JAVASCRIPT.test(file)) {
    return moduleImports(text).map(({ specifier, line }) => {
      if (!isPath(specifier)) return { line, written: specifier, target: specifier, file: false, missing: false };
      const target = specifier.startsWith("/") ? specifier.slice(1) : inRoot(specifier);
      return { line, written: specifier, target, file: true, missing: !existsSync(join(root, target)) };
    });
  }
  const found = [];
  text.split("\n").forEach((lineText, i) => {
    const include = /^\s*#\s*include\s*"([^"]+)"/.exec(lineText);
    if (!include) return;
    const beside = inRoot(include[1]);
    const target = existsSync(join(root, beside)) ? beside : posix.normalize(include[1]);
    found.push({ line: i + 1, written: include[1], target, file: true, missing: false });
  });
  return found;
}

const tree = folders();
const rootNote = tree[0].files.includes(NOTE) ? readFileSync(join(root, NOTE), "utf8") : "";
const tabled = tabledAllowances(rootNote);
const known = new Set(tree.map((folder) => folder.path));
for (const folder of Object.keys(tabled)) {
  if (!known.has(folder)) say(`${NOTE}: the table names ${folder}/, which is not there`);
}

let checked = 0;
let used = 0;
for (const { path: folder, files } of tree) {
  const name = shown(folder);
  if (files.length > maxFiles) say(`${name} holds ${files.length} files, more than ${maxFiles}`);
  if (!files.includes(NOTE)) {
    say(`${name} has no note (${NOTE})`);
    continue;
  }
  const own = notedAllowance(readFileSync(join(root, folder, NOTE), "utf8"));
  const table = tabled[folder];
  if (own === null || table === null) say(`${name}: its note says in no way that can be read what it may use`);
  if (own && table && !sameAllowance(own, table)) {
    say(`${name}: its note allows ${describe(own)}, the table in ${NOTE} ${describe(table)}`);
  }
  const sources = files.filter((file) => JAVASCRIPT.test(file) || C_FAMILY.test(file));
  const allowed = own ?? table;
  if (!allowed) {
    if (sources.length && own === undefined && table === undefined)
      say(`${name}: its note has no line "It may use: ..."`);
    continue;
  }
  for (const entry of allowed.entries) {
    const path = entry.replace(/\/$/, "");
    if (!existsSync(join(root, path)) && !isPackage(entry))
      say(`${name}: its note allows ${entry}, which is not there`);
  }
  const allows = ({ target, file }) =>
    allowed.everything ||
    (file && posix.dirname(target) === (folder || ".")) ||
    allowed.entries.some((entry) => target === entry || (entry.endsWith("/") && target.startsWith(entry)));
  for (const file of sources) {
    const path = folder ? `${folder}/${file}` : file;
    checked++;
    for (const use of uses(path)) {
      used++;
      const where = `${path}:${use.line}: uses ${use.written}`;
      if (use.missing) say(`${where}, which is not there`);
      else if (!allows(use)) {
        const target = use.target === use.written ? "" : ` (${use.target})`;
        say(`${where}${target}, which its note does not allow: ${describe(allowed)}`);
      }
    }
  }
}

for (const problem of problems) console.log(problem);
if (problems.length) {
  console.log(`${problems.length} ${problems.length === 1 ? "thing breaks" : "things break"} the notes under ${root}`);
  process.exit(1);
}
console.log(`${tree.length} folders under ${root}, ${checked} files, ${used} uses: each within its folder's note`);
