// The step-by-step view against a native debugger: each program of a table, built natively with
// clang (-O0 -g) and stepped line by line by gdb (tests/support/debugger_steps.py), and compiled
// by the page's own compiler and recorded by runSteps, as the page does. The two runs are
// aligned on their lines and call stacks (the line tables of x86 and WebAssembly differ at a
// few places: a do-while's "do {", a loop's closing brace), and at every aligned step each
// frame's variables and the globals must agree wherever the program has written them.
//
//     node web/tests/steps/record/debugger-test.mjs --root ROOT --compiler DIR --work DIR
//
// ROOT is the project's root, DIR the site's compiler folder; the native builds and gdb's
// records go to the work folder. Needs gdb and a native clang++ (NATIVE_CLANG, by default
// Debian's clang++-14).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { compileForSteps, options, STEP_HOOK_OBJECT } from "../../../src/compile/compile.js";
import { WARNINGS_FILE } from "../../../src/site-paths.js";
import { prepareSteps } from "../../../src/steps/record/prepare.js";
import { runSteps } from "../../../src/steps/record/run-steps.js";

const { values } = parseArgs({
  options: { root: { type: "string" }, compiler: { type: "string" }, work: { type: "string" } },
});
const here = new URL(".", import.meta.url);
const programs = new URL("../programs/", here);
const debuggerScript = new URL("../../support/debugger_steps.py", here).pathname;
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
const warnings = JSON.parse(readFileSync(join(values.compiler, WARNINGS_FILE), "utf8")).clang;
const hook = readFileSync(join(values.compiler, STEP_HOOK_OBJECT));
mkdirSync(values.work, { recursive: true });
// Debian's clang++-14, unless the build names another.
const nativeCompiler = process.env.NATIVE_CLANG ?? "clang++-14";

// Each program with the input it reads, and the steps of the view that no stop of the debugger
// matches, with why.
const TABLE = [
  { file: "estructuras.cpp", input: "" },
  { file: "globales.cpp", input: "" },
  { file: "bucles.cpp", input: "4 8 15\n" },
  { file: "recursion.cpp", input: "4\n" },
  { file: "punteros.cpp", input: "" },
  { file: "texto.cpp", input: "" },
  {
    file: "variado.cpp",
    input: "",
    // For WebAssembly, Clang makes a class's implicit destructor the very function of its base's:
    // the stack has no frame of Cuadrado's own there, where the native one has.
    unmatched: ["variado.cpp:16 main > Figura::~Figura"],
  },
];

/** gdb's stops in the native program: [{ file, line, stack, globals }] (debugger_steps.py). */
function nativeStops(file, input) {
  const name = file.replace(/\.cpp$/, "");
  const binary = join(values.work, name);
  execFileSync(nativeCompiler, [
    "-std=c++17",
    "-O0",
    "-g",
    ...warnings,
    "-o",
    binary,
    new URL(file, programs).pathname,
  ]);
  writeFileSync(`${binary}.in`, input);
  execFileSync("gdb", ["-batch", "-nx", "-x", debuggerScript, "--args", binary], {
    env: { ...process.env, STEPS_FILES: file, STEPS_INPUT: `${binary}.in`, STEPS_OUTPUT: `${binary}.json` },
    stdio: ["ignore", "ignore", "pipe"],
    timeout: 120_000,
  });
  return JSON.parse(readFileSync(`${binary}.json`, "utf8"));
}

/** The page's steps of the program, decoded. */
async function pageSteps(file, input) {
  const files = { [file]: readFileSync(new URL(file, programs), "utf8") };
  const { wasm, output } = await compileForSteps(runClang, files, options(warnings), hook, () => {});
  assert.ok(wasm, output);
  const run = runSteps(prepareSteps(wasm, [file]), input);
  return Array.from({ length: run.recorder.length }, (_, n) => run.decoder.step(n));
}

// A value as both sides compare it (see debugger_steps.py): `written` as the step gives it, and
// undefined wherever the program has not written yet, which is compared with nothing.
function comparable(value, written = true) {
  if (written === false) return undefined;
  if (Array.isArray(value))
    return value.map((item, i) => comparable(item, Array.isArray(written) ? written[i] : written));
  if (typeof value === "object" && value !== null) {
    // A pointer to an object's base part names the object, as gdb's record does, and that part.
    if ("pointer" in value)
      return { pointer: value.pointer === "nullptr" ? null : value.pointer.replace(/ \(parte \w+\)$/, "") };
    if ("reference" in value) return comparable(value.value, written);
    const fields = {};
    value.bases.forEach((base, i) => {
      Object.assign(fields, comparable(base, written?.bases?.[i] ?? written));
    });
    for (const [name, field] of Object.entries(value.fields)) {
      fields[name] = comparable(field, written?.fields?.[name] ?? (typeof written === "boolean" ? written : true));
    }
    return fields;
  }
  if (/^'.*'$/s.test(value)) {
    const inner = value.slice(1, -1);
    const escaped = { "\\0": "\0", "\\n": "\n", "\\t": "\t", "\\'": "'", "\\\\": "\\" }[inner];
    const hex = /^\\x([0-9a-f]{2})$/.exec(inner);
    return { char: escaped ?? (hex ? String.fromCharCode(Number.parseInt(hex[1], 16)) : inner) };
  }
  if (value.startsWith('"')) return JSON.parse(value.replace(/…$/, ""));
  if (value === "true" || value === "false") return value === "true";
  if (value !== "" && !Number.isNaN(Number(value))) return Number(value);
  return value;
}

// Where `page` (what the step view shows) and `native` (gdb's) differ: [path, page, native].
function differences(page, native, path, found) {
  // What the program has not written yet, and what the debugger cannot read, is not compared.
  if (page === undefined || native === null) return found;
  if (typeof page === "number" && typeof native === "number") {
    const scale = Math.max(Math.abs(page), Math.abs(native), 1e-30);
    if (Math.abs(page - native) / scale > 1e-6) found.push([path, page, native]);
  } else if (Array.isArray(page) && Array.isArray(native)) {
    if (page.length !== native.length) found.push([`${path} (length)`, page.length, native.length]);
    page.forEach((item, i) => {
      differences(item, native[i], `${path}[${i}]`, found);
    });
  } else if (typeof page === "object" && page !== null && typeof native === "object" && native !== null) {
    if ("pointer" in page && page.pointer !== native.pointer && native.pointer !== "?") {
      found.push([path, page.pointer, native.pointer]);
    } else if (!("pointer" in page)) {
      for (const [name, field] of Object.entries(page)) differences(field, native[name], `${path}.${name}`, found);
    }
  } else if (JSON.stringify(page) !== JSON.stringify(native)) {
    found.push([path, page, native]);
  }
  return found;
}

/** Where a step (the view's) or a stop (gdb's) is: its file, line and call stack. */
const stepKey = ({ file, line, stack }) => `${file}:${line} ${stack.map((frame) => frame.function).join(" > ")}`;

/** The longest common subsequence of two lists of keys, as pairs of indexes. */
function align(a, b) {
  const lengths = Array.from({ length: a.length + 1 }, () => new Uint16Array(b.length + 1));
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      lengths[i][j] = a[i] === b[j] ? lengths[i + 1][j + 1] + 1 : Math.max(lengths[i + 1][j], lengths[i][j + 1]);
    }
  }
  const pairs = [];
  for (let i = 0, j = 0; i < a.length && j < b.length; ) {
    if (a[i] === b[j]) pairs.push([i++, j++]);
    else if (lengths[i + 1][j] >= lengths[i][j + 1]) i++;
    else j++;
  }
  return pairs;
}

for (const { file, input, unmatched = [] } of TABLE) {
  test(`${file}: every aligned step shows what the native program holds`, { timeout: 240_000 }, async () => {
    const page = await pageSteps(file, input);
    const pageKeys = page.map((step) => stepKey(step));
    // gdb stops again on a line it has not left where the native code of the line is in pieces
    // (after a call into the library): the first of such stops is the line's, as in the view.
    const native = [];
    const nativeKeys = [];
    for (const stop of nativeStops(file, input)) {
      if (stepKey(stop) === nativeKeys[nativeKeys.length - 1]) continue;
      native.push(stop);
      nativeKeys.push(stepKey(stop));
    }
    const pairs = align(pageKeys, nativeKeys);

    // Every step of the view is a stop of the debugger: the native program may stop where the
    // view does not (a line table's pieces, a constructor that the compiler wrote), not the other
    // way round, so that a loop's turn, say, is never two steps where the debugger makes one.
    const lonely = pageKeys.filter((_, i) => !pairs.some(([p]) => p === i));
    assert.deepEqual(lonely, unmatched, `page: ${pageKeys.join(" | ")}\nnative: ${nativeKeys.join(" | ")}`);
    const found = [];
    for (const [p, n] of pairs) {
      const step = page[p];
      const stop = native[n];
      step.stack.forEach((frame, depth) => {
        const variables = stop.stack[depth].variables;
        for (const v of frame.locals) {
          if (!(v.name in variables)) continue;
          differences(
            comparable(v.value, v.written),
            variables[v.name],
            `step ${p + 1}, ${frame.function}: ${v.name}`,
            found,
          );
        }
        // A parameter is there from the first step of its call.
        for (const name of Object.keys(variables)) {
          if (stop.stack[depth].parameters?.includes(name) && !frame.locals.some((v) => v.name === name)) {
            found.push([`step ${p + 1}, ${frame.function}: ${name}`, "(missing)", variables[name]]);
          }
        }
      });
      const globals = [
        ...step.globals,
        ...step.stack.flatMap((frame) => frame.statics.map((v) => ({ ...v, name: `${frame.function}: ${v.name}` }))),
      ];
      for (const v of globals) {
        if (v.name in stop.globals)
          differences(comparable(v.value), stop.globals[v.name], `step ${p + 1}, ${v.name}`, found);
      }
    }
    const said = found
      .slice(0, 20)
      .map(([where, shown, held]) => `${where}: ${JSON.stringify(shown)}, not ${JSON.stringify(held)}`);
    assert.deepEqual(said, [], `${found.length} values differ from the debugger's`);
  });
}
