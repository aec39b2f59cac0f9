// What a JavaScript module imports, read from its text: its static imports (`import ... from`,
// `import "..."`, `export ... from`), its dynamic imports of a literal path (`import("...")`),
// and the modules it starts by their address (`new URL("...", import.meta.url)`, a Worker's
// script). An import of a computed path is not seen. For the site's build, which asks for a
// page's modules at once, and for the test that holds each folder of the page's code to its note.
import { readFileSync } from "node:fs";
import { dirname, join, normalize } from "node:path";

// Where a `/` starts a regular expression rather than a division: after these characters...
const BEFORE_REGEX = new Set([..."(,=:[!&|?{};+-*%<>~^"]);
// ...and after these words.
const WORDS_BEFORE_REGEX = new Set([
  "return",
  "typeof",
  "case",
  "do",
  "else",
  "in",
  "of",
  "new",
  "delete",
  "void",
  "throw",
  "instanceof",
  "yield",
  "await",
]);

/** `text` with its comments blanked out (line breaks kept), its strings and code as they are. */
export function withoutComments(text) {
  let out = "";
  let i = 0;
  let last = ""; // the last character of code before `i`, blanks left out
  let word = ""; // the word that `last` ends, if it ends one
  const braces = [0]; // open braces of each code level: a template's ${ starts a level
  const blank = (from, to) => {
    out += text.slice(from, to).replace(/[^\n]/g, " ");
    i = to;
  };
  const keep = (to) => {
    out += text.slice(i, to);
    i = to;
  };
  const quoteEnd = (from, quote) => {
    let at = from + 1;
    while (at < text.length && text[at] !== quote && text[at] !== "\n") at += text[at] === "\\" ? 2 : 1;
    return Math.min(at + 1, text.length);
  };
  // The rest of a template literal from `from`: where it ends, or where a ${ opens inside it.
  const templateRun = (from) => {
    let at = from;
    while (at < text.length && text[at] !== "`" && !(text[at] === "$" && text[at + 1] === "{")) {
      at += text[at] === "\\" ? 2 : 1;
    }
    if (text[at] === "`") return { to: at + 1, opens: false };
    return { to: Math.min(at + 2, text.length), opens: at < text.length };
  };
  const template = (from) => {
    const { to, opens } = templateRun(from);
    keep(to);
    if (opens) braces.push(0);
    last = opens ? "{" : "`";
    word = "";
  };
  const regexCanStart = () => last === "" || BEFORE_REGEX.has(last) || WORDS_BEFORE_REGEX.has(word);
  const regexEnd = (from) => {
    let at = from + 1;
    let inClass = false;
    while (at < text.length && text[at] !== "\n") {
      if (text[at] === "\\") at++;
      else if (text[at] === "[") inClass = true;
      else if (text[at] === "]") inClass = false;
      else if (text[at] === "/" && !inClass) break;
      at++;
    }
    return Math.min(at + 1, text.length);
  };
  while (i < text.length) {
    const c = text[i];
    const next = text[i + 1];
    if (c === "/" && next === "/") {
      const end = text.indexOf("\n", i);
      blank(i, end < 0 ? text.length : end);
    } else if (c === "/" && next === "*") {
      const end = text.indexOf("*/", i + 2);
      blank(i, end < 0 ? text.length : end + 2);
    } else if (c === '"' || c === "'") {
      keep(quoteEnd(i, c));
      last = c;
      word = "";
    } else if (c === "`") {
      template(i + 1);
    } else if (c === "/" && regexCanStart()) {
      keep(regexEnd(i));
      last = "/";
      word = "";
    } else if (c === "}" && braces.length > 1 && braces[braces.length - 1] === 0) {
      braces.pop();
      out += c;
      template(i + 1);
    } else {
      if (c === "{") braces[braces.length - 1]++;
      else if (c === "}") braces[braces.length - 1]--;
      if (/[\w$]/.test(c)) word = /[\w$]/.test(text[i - 1] ?? "") ? word + c : c;
      else if (!/\s/.test(c)) word = "";
      out += c;
      i++;
      if (!/\s/.test(c)) last = c;
    }
  }
  return out;
}

const STATIC = /^[ \t]*(?:import|export)\b(?:[\s\w$*{},]*?\bfrom)?\s*(["'])([^"'\n]+)\1/gm;
const DYNAMIC = /(?<![\w$.])import\s*\(\s*(["'`])([^"'`$\n]+)\1\s*[,)]/g;
const ADDRESS = /\bnew\s+URL\s*\(\s*(["'`])([^"'`$\n]+)\1\s*,\s*import\.meta\.url\s*\)/g;

/**
 * What the module `text` imports: [{ specifier, kind, line }], kind "static", "dynamic" or
 * "address", line where the specifier stands (from 1), in the order they come.
 */
export function moduleImports(text) {
  const code = withoutComments(text);
  const found = [];
  for (const [kind, pattern] of [
    ["static", STATIC],
    ["dynamic", DYNAMIC],
    ["address", ADDRESS],
  ]) {
    for (const match of code.matchAll(pattern)) {
      const at = match.index + match[0].lastIndexOf(match[2]);
      found.push({ specifier: match[2], kind, line: code.slice(0, at).split("\n").length, at });
    }
  }
  return found.sort((a, b) => a.at - b.at).map(({ specifier, kind, line }) => ({ specifier, kind, line }));
}

/** Whether `specifier` names a file by its path (./, ../ or /), not a package of the import map. */
export const isPath = (specifier) => /^\.{0,2}\//.test(specifier);

/**
 * The modules below `folder` that the modules `entries` (paths below it) load as they are
 * loaded: themselves and their static imports, and theirs, depth first in the order written,
 * each once. Packages of the import map are not followed.
 */
export function staticClosure(folder, entries) {
  const seen = new Set();
  const visit = (path) => {
    if (seen.has(path)) return;
    seen.add(path);
    const text = readFileSync(join(folder, path), "utf8");
    for (const { specifier, kind } of moduleImports(text)) {
      if (kind === "static" && isPath(specifier)) visit(normalize(join(dirname(path), specifier)));
    }
  };
  entries.forEach(visit);
  return [...seen];
}
