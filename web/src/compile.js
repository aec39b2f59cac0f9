// Compiles a program's sources with Clang and LLD built for WebAssembly (npm @yowasp/clang), in
// the page's Worker or in Node's tests, and reads the compiler's messages back into a list.

/**
 * The compiler's options: the language and the warnings of the learner's own build (Clang's set,
 * with warnings as errors), and no C++ exceptions, which the page's C++ library does not have.
 */
export function options(warnings) {
  return ["-std=c++17", "-fno-exceptions", "-O0", ...warnings, "-Werror"];
}

/** The compiler's command line: every .cpp file of the program, with the options. */
export function commandLine(files, options) {
  const sources = Object.keys(files)
    .filter((name) => name.endsWith(".cpp"))
    .sort();
  return ["clang++", ...options, ...sources, "-o", "programa.wasm"];
}

// A message's first line: "file:line:column: error: text", or a linker's "wasm-ld: error: text".
const HEADER = /^(?:([^\s:][^:]*):(\d+):(\d+)|wasm-ld|clang\+\+|clang): (error|warning|note|fatal error): (.*)$/;

/**
 * The compiler's output as a list of messages: { file, line, column, kind, text, detail }, where
 * detail holds the lines that follow (the code, the caret, a fix). A note belongs to the message
 * before it. A linker's message has no file or line.
 */
export function messages(output) {
  const found = [];
  for (const line of output.split("\n")) {
    const header = HEADER.exec(line);
    if (header && !(header[4] === "note" && found.length)) {
      const [, file = null, row, column, kind, text] = header;
      found.push({
        file,
        line: row ? Number(row) : null,
        column: column ? Number(column) : null,
        kind: kind === "fatal error" ? "error" : kind,
        text,
        detail: [],
      });
    } else if (found.length && !/^\d+ (errors?|warnings?)( and \d+ (errors?|warnings?))? generated\.$/.test(line)) {
      found[found.length - 1].detail.push(line);
    }
  }
  for (const message of found) {
    while (message.detail.length && !message.detail[message.detail.length - 1].trim()) message.detail.pop();
  }
  return found;
}

/** The step hook's object file, in the site's compilador/ folder (from src/step-hook.c). */
export const STEP_HOOK_OBJECT = "paso.o";

/**
 * The command line for the step-by-step view: commandLine's, with DWARF 4 debugging
 * information and the step hook's object file linked in.
 */
export function stepsCommandLine(files, options) {
  const line = commandLine(files, [...options, "-g", "-gdwarf-4"]);
  return [...line.slice(0, -2), STEP_HOOK_OBJECT, ...line.slice(-2)];
}

/**
 * Compiles `files` ({ name: text }) with `runClang` and `options`. Resolves to { wasm, output,
 * messages }, with wasm null when the program does not build. `progress` is told how much of
 * the compiler has been fetched, the first time.
 */
export async function compile(runClang, files, options, progress = undefined) {
  return build(runClang, commandLine(files, options), files, progress);
}

/**
 * As compile, for the step-by-step view (stepsCommandLine); `hook` is the bytes of the step
 * hook's object file.
 */
export async function compileForSteps(runClang, files, options, hook, progress = undefined) {
  return build(runClang, stepsCommandLine(files, options), { ...files, [STEP_HOOK_OBJECT]: hook }, progress);
}

async function build(runClang, command, files, progress) {
  let output = "";
  const decoder = new TextDecoder();
  const collect = (bytes) => {
    if (bytes) output += decoder.decode(bytes, { stream: true });
  };
  let wasm = null;
  try {
    const tree = await runClang(
      command,
      { ...files },
      {
        stdout: collect,
        stderr: collect,
        fetchProgress: progress,
      },
    );
    wasm = tree["programa.wasm"] ?? null;
  } catch (error) {
    // The compiler's own end with a status (an error in the code) is an answer, not a fault.
    if (typeof error?.code !== "number") throw error;
  }
  return { wasm, output, messages: messages(output) };
}

/**
 * The options of an exercise's structure test: the language, and no warnings. The learner's
 * code is judged by its warnings in the program's own build.
 */
export const STRUCTURE_OPTIONS = ["-std=c++17", "-fno-exceptions", "-O0", "-w"];

/**
 * As compile, for one source of `files` only: a structure test, which includes the learner's
 * files that it needs itself.
 */
export async function compileOne(runClang, files, source, options, progress = undefined) {
  return build(runClang, ["clang++", ...options, source, "-o", "programa.wasm"], files, progress);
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
