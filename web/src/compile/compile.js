// Compiles a program's sources with Clang and LLD built for WebAssembly (npm @yowasp/clang), in
// the page's Worker or in Node's tests. What the compiler says is read by the checker, which
// explains it (check/learner-report.js): here it is only kept.
import { CHECK_LINK_OPTIONS, CHECK_OPTIONS, STEP_CHECK_OPTIONS } from "../faults/layout.js";

/** The language that every compile of the page's compiler is in, the site's own build included. */
export const LANGUAGE = ["-std=c++17", "-fno-exceptions"];

/**
 * The compiler's options: the language and the warnings of the learner's own build (Clang's set,
 * with warnings as errors), no C++ exceptions, which the page's C++ library does not have, and
 * the checks that stop a program at a fault of memory or arithmetic (faults/layout.js).
 */
export function options(warnings) {
  return [...LANGUAGE, "-O0", ...warnings, "-Werror", ...CHECK_OPTIONS];
}

/** The file that a compile writes: the program, as a WebAssembly module. */
export const OUTPUT = "program.wasm";

/**
 * The checks' runtime (faults/runtime.c), compiled with the site and kept with the compiler's own
 * files (cut-compiler.mjs): every program is linked with it, with its memory laid out for it.
 */
export const CHECKS_RUNTIME = { path: "share/checks/checks.o" };
const LINKED = [`/usr/${CHECKS_RUNTIME.path}`, ...CHECK_LINK_OPTIONS];

/**
 * The compiler's command line: every .cpp file of the program, with the options, and the object
 * files `objects` linked with them and with the checks' runtime.
 */
export function commandLine(files, options, objects = []) {
  return ["clang++", ...options, ...sourcesOf(files), ...objects, ...LINKED, "-o", OUTPUT];
}

/** The program's .cpp files, in the order in which they are compiled. */
const sourcesOf = (files) =>
  Object.keys(files)
    .filter((name) => name.endsWith(".cpp"))
    .sort();

/** The step hook's object file, in the site's compiler folder (from src/steps/record/hook.c). */
export const STEP_HOOK_OBJECT = "step-hook.o";

/**
 * The options of the step-by-step view's compile, beside the page's: DWARF 4 debugging
 * information, every global and static local kept, even one that the program never uses, so
 * that the view shows the value it starts with, and the frames laid out as the view reads them.
 */
export const STEP_OPTIONS = ["-g", "-gdwarf-4", "-fkeep-persistent-storage-variables", ...STEP_CHECK_OPTIONS];

/** The command line for the step-by-step view: commandLine's, with the step hook's object file. */
export function stepsCommandLine(files, options) {
  return commandLine(files, [...options, ...STEP_OPTIONS], [STEP_HOOK_OBJECT]);
}

// A precompiled header: <iostream>, read and saved by the site's own compiler with the page's
// options when the site is built (cut-compiler.mjs), which spares Clang most of its work on a
// small program. It is used only where it changes nothing: for a source whose first line of
// code is `#include <iostream>`. Clang then starts that source with the header already read,
// as it would be one line later, and the include finds it done; the rest of the source is read
// exactly as without it. Any other source is compiled as it is, so a source that does not
// include <iostream> never gets it.
export const PRECOMPILED_HEADER = "iostream";
const PRECOMPILED_FOLDER = "share/precompilado";

/** The header file that the precompiled header is made from, in the compiler's /usr. */
export const PRECOMPILED_SOURCE = {
  path: `${PRECOMPILED_FOLDER}/${PRECOMPILED_HEADER}.h`,
  text: `#include <${PRECOMPILED_HEADER}>\n`,
};

/**
 * Where the precompiled header for `options` stands in the compiler's /usr: named after the
 * options, since Clang does not check that a precompiled header's warnings are the compile's.
 */
export function precompiledPath(options) {
  // FNV-1a over the options' text: a name, not a safeguard.
  let hash = 0x811c9dc5;
  for (const char of JSON.stringify(options)) hash = Math.imul(hash ^ char.charCodeAt(0), 0x01000193) >>> 0;
  return `${PRECOMPILED_FOLDER}/${PRECOMPILED_HEADER}-${hash.toString(16).padStart(8, "0")}.pch`;
}

/** The command that makes the precompiled header for `options`, written to `output`. */
export function precompileCommandLine(options, output) {
  // No timestamps: the headers are checked by their size, as the page's copies keep no dates.
  return [
    "clang++",
    ...options,
    "-x",
    "c++-header",
    `/usr/${PRECOMPILED_SOURCE.path}`,
    "-Xclang",
    "-fno-pch-timestamp",
    "-o",
    output,
  ];
}

/**
 * The header that `text` includes on its first line of code, `#include <name>` with at most a
 * // comment after it, where only blank lines and // comments come before; otherwise null. A
 * start that needs more reading (a block comment, a line continued by a backslash, a trigraph)
 * counts as another start: null.
 */
export function firstInclude(text) {
  for (const raw of text.replace(/^\uFEFF/, "").split("\n")) {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    if (line.includes("\r") || line.includes("??/")) return null;
    if (/\\[ \t\f\v]*$/.test(line)) return null;
    if (/^[ \t\f\v]*(\/\/.*)?$/.test(line)) continue;
    const include = /^[ \t]*#[ \t]*include[ \t]*<([^<>]+)>[ \t]*(\/\/.*)?$/.exec(line);
    return include ? include[1] : null;
  }
  return null;
}

// Precompiled headers that failed to load in this compiler (missing, or made for other headers):
// not tried again.
const unusable = new Set();

/**
 * Compiles `files` ({ name: text }) with `runClang` and `options`. Resolves to { wasm, output },
 * with wasm null when the program does not build and output all that the compiler wrote. `progress` is told how much of
 * the compiler has been fetched, the first time. The sources that start by including
 * <iostream> are compiled with the precompiled header, when the compiler has one for `options`.
 */
export async function compile(runClang, files, options, progress = undefined) {
  return compileProgram(runClang, files, options, { extra: [], objects: [] }, progress);
}

/**
 * As compile, for the step-by-step view (stepsCommandLine); `hook` is the bytes of the step
 * hook's object file. The precompiled header made with `options` serves here too: debugging
 * information is made from what Clang has read, whether from the header or from the sources.
 */
export async function compileForSteps(runClang, files, options, hook, progress = undefined) {
  const steps = { extra: STEP_OPTIONS, objects: [STEP_HOOK_OBJECT] };
  return compileProgram(runClang, { ...files, [STEP_HOOK_OBJECT]: hook }, options, steps, progress);
}

/**
 * Compiles `files` with `options` and then `extra`, linked with the object files `objects`: in
 * one command, with the precompiled header for `options` given to the sources that allow it.
 */
async function compileProgram(runClang, files, options, { extra, objects }, progress) {
  const all = [...options, ...extra];
  const plain = () => build(runClang, commandLine(files, all, objects), files, progress);
  const pch = `/usr/${precompiledPath(options)}`;
  const sources = sourcesOf(files);
  const ready = sources.filter((name) => firstInclude(files[name]) === PRECOMPILED_HEADER);
  if (unusable.has(pch) || !ready.length) return plain();
  const withHeader = ["-include-pch", pch];
  const result =
    ready.length === sources.length
      ? await build(runClang, commandLine(files, [...all, ...withHeader], objects), files, progress)
      : await buildEach(runClang, files, all, objects, (source) => (ready.includes(source) ? withHeader : []));
  // Clang names the precompiled header only when that file itself fails it: then the program is
  // compiled without it, and so are the next ones.
  if (result.wasm || !result.output.includes(pch)) return result;
  unusable.add(pch);
  return plain();
}

/**
 * As compileProgram, each source on its own, with `options` and its own `extra(source)`, then
 * linked with `objects`: the steps of one command for all, which stops at the first source that
 * does not compile. The object files are named after their sources.
 */
async function buildEach(runClang, files, options, objects, extra) {
  const sources = sourcesOf(files);
  let tree = { ...files };
  let output = "";
  const compiled = [];
  for (const source of sources) {
    const object = source.replace(/\.cpp$/, ".o");
    const step = await run(runClang, ["clang++", ...options, ...extra(source), "-c", source, "-o", object], tree);
    output += step.output;
    if (!step.tree) return { wasm: null, output };
    tree = step.tree;
    compiled.push(object);
  }
  // Linked as build links, so that a program without main is refused here too.
  const linked = await build(
    runClang,
    ["clang++", ...linkOptions(options), ...compiled, ...objects, ...LINKED, "-o", OUTPUT],
    tree,
  );
  output += linked.output;
  return { wasm: linked.wasm, output };
}

// The options that a link alone takes: those for the compiler proper, which a link leaves unused
// (and a warning made an error would say so), left out.
function linkOptions(options) {
  return options.filter((option, i) => option !== "-mllvm" && options[i - 1] !== "-mllvm");
}

async function build(runClang, command, files, progress) {
  const { tree, output } = await run(runClang, command, files, progress);
  const wasm = tree?.[OUTPUT] ?? null;
  if (wasm && hasNoMain(wasm)) {
    return { wasm: null, output: `${output}${NO_MAIN_MESSAGE}\n` };
  }
  return { wasm, output };
}

// WASI's C library calls main weakly, so a program without main links, and stops at its first
// instruction. The linker names what it puts in main's place: such a program is refused with
// the message that a linker gives for any function that is used and not defined.
const NO_MAIN_STUB = "undefined_weak:main";
export const NO_MAIN_MESSAGE = "wasm-ld: error: undefined symbol: main";

function hasNoMain(wasm) {
  const text = new TextDecoder("latin1").decode(wasm);
  return text.includes(NO_MAIN_STUB);
}

/** Runs one command: { tree, output }, the files after it (null when it fails) and its output. */
async function run(runClang, command, files, progress = undefined) {
  let output = "";
  const decoder = new TextDecoder();
  const collect = (bytes) => {
    if (bytes) output += decoder.decode(bytes, { stream: true });
  };
  let tree = null;
  try {
    tree = await runClang(
      command,
      { ...files },
      {
        stdout: collect,
        stderr: collect,
        fetchProgress: progress,
      },
    );
  } catch (error) {
    // The compiler's own end with a status (an error in the code) is an answer, not a fault.
    if (typeof error?.code !== "number") throw error;
  }
  return { tree, output };
}

/**
 * The options of an exercise's structure test: the language, and no warnings. The learner's
 * code is judged by its warnings in the program's own build.
 */
export const STRUCTURE_OPTIONS = [...LANGUAGE, "-O0", "-w"];

/**
 * As compile, for one source of `files` only: a structure test, which includes the learner's
 * files that it needs itself.
 */
export async function compileOne(runClang, files, source, options, progress = undefined) {
  return build(runClang, ["clang++", ...options, source, "-o", OUTPUT], files, progress);
}

/**
 * The standard headers that `text` starts by including, `#include <name>` lines one after the
 * other, where only blank lines and // comments come before and between them (as firstInclude
 * reads a line): a header made of those lines, included first, is what the source itself does
 * first, and changes nothing. An empty list where the source starts otherwise.
 */
export function leadingIncludes(text) {
  const names = [];
  for (const raw of text.replace(/^\uFEFF/, "").split("\n")) {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    if (line.includes("\r") || line.includes("??/") || /\\[ \t\f\v]*$/.test(line)) return names;
    if (/^[ \t\f\v]*(\/\/.*)?$/.test(line)) continue;
    const include = /^[ \t]*#[ \t]*include[ \t]*<([^<>]+)>[ \t]*(\/\/.*)?$/.exec(line);
    if (!include) return names;
    names.push(include[1]);
  }
  return names;
}

// Where a structure test's precompiled start stands among its files: a folder, which no
// learner's file can be.
const KEPT_START = { folder: "precompilado", header: "inicio.h", pch: "inicio.pch" };

/**
 * As compileOne, for a page that compiles many structure tests (the teacher's): the standard
 * headers that `source` starts by including (leadingIncludes) are read once, precompiled with
 * `options`, and kept in `kept` (a Map from those headers' text to the precompiled header's
 * bytes, or to null where it could not be made or loaded), then given to Clang first. Where
 * there is none, it compiles as compileOne does.
 */
export async function compileOneKept(runClang, files, source, options, kept, progress = undefined) {
  const names = leadingIncludes(files[source] ?? "");
  if (!names.length) return compileOne(runClang, files, source, options, progress);
  const header = names.map((name) => `#include <${name}>\n`).join("");
  const { folder, header: headerFile, pch: pchFile } = KEPT_START;
  if (!kept.has(header)) {
    const made = await run(
      runClang,
      [
        "clang++",
        ...options,
        "-x",
        "c++-header",
        `${folder}/${headerFile}`,
        "-Xclang",
        "-fno-pch-timestamp",
        "-o",
        `${folder}/${pchFile}`,
      ],
      { [folder]: { [headerFile]: header } },
      progress,
    );
    kept.set(header, made.tree?.[folder]?.[pchFile] ?? null);
  }
  const pch = kept.get(header);
  if (!pch) return compileOne(runClang, files, source, options, progress);
  const tree = { ...files, [folder]: { [headerFile]: header, [pchFile]: pch } };
  const result = await build(
    runClang,
    ["clang++", ...options, "-include-pch", `${folder}/${pchFile}`, source, "-o", OUTPUT],
    tree,
  );
  // A precompiled header that Clang names did not load: it is left aside from now on.
  if (result.wasm || !result.output.includes(pchFile)) return result;
  kept.set(header, null);
  return compileOne(runClang, files, source, options, progress);
}

// The C++17 standard library's headers that a program compiled for WASI can include: the ones
// that need threads, signals or setjmp do not build there.
export const HEADERS = [
  "algorithm",
  "any",
  "array",
  "bitset",
  "cassert",
  "cctype",
  "cerrno",
  "cfenv",
  "cfloat",
  "charconv",
  "chrono",
  "cinttypes",
  "climits",
  "clocale",
  "cmath",
  "codecvt",
  "complex",
  "cstdarg",
  "cstddef",
  "cstdint",
  "cstdio",
  "cstdlib",
  "cstring",
  "ctime",
  "cuchar",
  "cwchar",
  "cwctype",
  "deque",
  "exception",
  "forward_list",
  "fstream",
  "functional",
  "initializer_list",
  "iomanip",
  "ios",
  "iosfwd",
  "iostream",
  "istream",
  "iterator",
  "limits",
  "list",
  "locale",
  "map",
  "memory",
  "new",
  "numeric",
  "optional",
  "ostream",
  "queue",
  "random",
  "ratio",
  "regex",
  "set",
  "sstream",
  "stack",
  "stdexcept",
  "streambuf",
  "string",
  "string_view",
  "system_error",
  "tuple",
  "type_traits",
  "typeindex",
  "typeinfo",
  "unordered_map",
  "unordered_set",
  "utility",
  "valarray",
  "variant",
  "vector",
];
/** A program that includes every one of them: what the compiler must always be able to build. */
export const EVERY_HEADER = `${HEADERS.map((name) => `#include <${name}>\n`).join("")}int main() {}\n`;
