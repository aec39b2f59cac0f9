// The page's compiler, in a Worker of its own so that the page never freezes while it works.
// Clang (compilador/bundle.js, from npm @yowasp/clang) is fetched only when the learner first
// compiles, with its progress told to the page, and stays loaded for the next compiles; its
// files are kept in the browser (compiler-files.js), so that they are fetched once. Once kept,
// the page may ask for it to be warmed before the learner compiles ({ warm: true }).

import { instrumentFaults } from "../faults/instrument.js";
import { SITE, siteUrl, WARNINGS_FILE } from "../site-paths.js";
import {
  compile,
  compileForSteps,
  compileOne,
  compileOneKept,
  options,
  STEP_HOOK_OBJECT,
  STRUCTURE_OPTIONS,
} from "./compile.js";
import { compilerFetch } from "./compiler-files.js";

let clang = null;
let hook = null;
// The compile that asked for the compiler, which is told how much of it has arrived.
let fetching = 0;
let arrived = 0;

// Whether the site's service worker has the page in hand, as the page's latest message says.
let controlled = false;
// The bundle takes the global fetch when it is loaded: the compiler's files come through this one.
const compilerFiles = compilerFetch(
  globalThis.fetch.bind(globalThis),
  (bytes) => {
    arrived += bytes;
    postMessage({ id: fetching, type: "progress", done: arrived });
  },
  () => controlled,
);
globalThis.fetch = compilerFiles.fetch;

// What did not arrive is asked for again next time (`forget`): the network may be back.
const orAgain = (promise, forget) =>
  promise.catch((error) => {
    forget();
    throw error;
  });

// The compiler's files are fetched first, on their own, so that the page can follow it; the
// compile `id` is told their progress.
const loaded = (id) =>
  (clang ??= orAgain(
    import(siteUrl(`${SITE.compiler}/bundle.js`).href).then(async (bundle) => {
      fetching = id;
      await bundle.runClang(null, {}, { fetchProgress() {} });
      // Once kept, the page may say that the compiler works offline.
      if (arrived) postMessage({ id, type: "progress", done: arrived, loaded: true });
      compilerFiles.kept().then((kept) => kept && postMessage({ type: "kept" }));
      return bundle;
    }),
    () => (clang = null),
  ));

// Clang's warnings of the learner's own build (the compiler folder's warnings file), asked for
// with the compiler.
let warnings = null;
const warningsOf = () =>
  (warnings ??= orAgain(
    fetch(siteUrl(`${SITE.compiler}/${WARNINGS_FILE}`))
      .then((response) => response.json())
      .then(({ clang }) => clang),
    () => (warnings = null),
  ));

// The step hook's object file, which the step-by-step view's compiles link, asked for once.
const hookOf = () =>
  (hook ??= orAgain(
    fetch(siteUrl(`${SITE.compiler}/${STEP_HOOK_OBJECT}`))
      .then((response) => response.arrayBuffer())
      .then((bytes) => new Uint8Array(bytes)),
    () => (hook = null),
  ));

// What the compiler is run on to warm it: a program as small as the learner's, with <iostream>,
// compiled as the step-by-step view compiles, which goes through all that a plain compile does
// and makes the debugging information too: in WebKit a changed program's "Paso a paso" then
// starts a second sooner, and a plain compile no later.
const WARM_UP = { "a.cpp": "#include <iostream>\nint main() {\n    std::cout << 1;\n}\n" };
let asked = false; // whether the page asked for a compile
// The structure tests' starts precompiled, for the compiles that ask to keep them.
const keptStarts = new Map();

// Loads the compiler that the browser keeps, then runs it once, unless the learner asked for a
// compile meanwhile, which then need not wait for that run.
async function warm() {
  if (clang || !(await compilerFiles.ready())) return;
  const { runClang } = await loaded(0);
  if (!asked) await compileForSteps(runClang, WARM_UP, options(await warningsOf()), await hookOf());
}

// The handler is in place before anything is awaited, so no message is lost.
addEventListener("message", async ({ data }) => {
  // `only` names the one source to compile, a structure test, without the learner's warnings;
  // `debug` compiles for the step-by-step view.
  const { id, files, only, debug, keepStart } = data;
  controlled = data.controlled === true;
  if (data.type === "controlled") return;
  if (data.warm) {
    // A compiler that cannot be warmed is loaded again by the next compile, which says why; a
    // file that did not arrive is asked for again anyway (orAgain).
    warm().catch(() => (clang = null));
    return;
  }
  asked = true;
  let runClang;
  let warned;
  let stepHook;
  try {
    [{ runClang }, warned, stepHook] = await Promise.all([loaded(id), warningsOf(), debug ? hookOf() : null]);
  } catch (error) {
    // A compiler that the browser does not keep yet was to come from the network: the page
    // says so.
    const kept = await compilerFiles.ready().catch(() => false);
    postMessage({ id, type: "failed", message: String(error?.message ?? error), unfetched: !kept });
    return;
  }
  try {
    let result;
    if (only && keepStart) {
      result = await compileOneKept(runClang, files, only, STRUCTURE_OPTIONS, keptStarts);
    } else if (only) {
      result = await compileOne(runClang, files, only, STRUCTURE_OPTIONS);
    } else if (debug) {
      result = await compileForSteps(runClang, files, options(warned), stepHook);
    } else {
      result = await compile(runClang, files, options(warned));
      // Its reads and writes go through the checks; the step view's Worker does the same with
      // the steps' own instrumentation, on the module as compiled.
      if (result.wasm) {
        const { wasm, table } = instrumentFaults(result.wasm, Object.keys(files));
        result = { ...result, wasm, faults: table };
      }
    }
    postMessage({ id, type: "compiled", ...result }, result.wasm ? [result.wasm.buffer] : []);
  } catch (error) {
    postMessage({ id, type: "failed", message: String(error?.message ?? error) });
  }
});
