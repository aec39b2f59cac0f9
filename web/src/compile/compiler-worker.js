// The page's compiler, in a Worker of its own so that the page never freezes while it works.
// Clang (compilador/bundle.js, from npm @yowasp/clang) is fetched only when the learner first
// compiles, with its progress told to the page, and stays loaded for the next compiles; its
// files are kept in the browser (compiler-files.js), so that they are fetched once.

import { SITE, siteUrl } from "../site-paths.js";
import { compile, compileForSteps, compileOne, options, STEP_HOOK_OBJECT, STRUCTURE_OPTIONS } from "./compile.js";
import { compilerFetch } from "./compiler-files.js";

let clang = null;
let hook = null;
// The compile that asked for the compiler, which is told how much of it has arrived.
let fetching = 0;
let arrived = 0;

// The bundle takes the global fetch when it is loaded: the compiler's files come through this one.
// Whether a service worker serves the page, as the page says with each compile.
let controlled = false;
const compilerFiles = compilerFetch(
  globalThis.fetch.bind(globalThis),
  (bytes) => {
    arrived += bytes;
    postMessage({ id: fetching, type: "progress", done: arrived });
  },
  () => controlled,
);
globalThis.fetch = compilerFiles.fetch;

// The handler is in place before anything is awaited, so no message is lost.
addEventListener("message", async ({ data }) => {
  // `only` names the one source to compile, a structure test, without the learner's warnings;
  // `debug` compiles for the step-by-step view.
  const { id, files, warnings, only, debug } = data;
  controlled = data.controlled;
  try {
    // The compiler's files are fetched first, on their own, so that the page can follow it.
    clang ??= import(siteUrl(`${SITE.compiler}/bundle.js`).href).then(async (bundle) => {
      fetching = id;
      await bundle.runClang(null, {}, { fetchProgress() {} });
      // Once kept, the page may say that the compiler works offline.
      if (arrived) postMessage({ id, type: "progress", done: arrived, loaded: true });
      if (compilerFiles.kept()) postMessage({ type: "kept" });
      return bundle;
    });
    const { runClang } = await clang;
    let result;
    if (only) {
      result = await compileOne(runClang, files, only, STRUCTURE_OPTIONS);
    } else if (debug) {
      hook ??= fetch(siteUrl(`${SITE.compiler}/${STEP_HOOK_OBJECT}`))
        .then((response) => response.arrayBuffer())
        .then((bytes) => new Uint8Array(bytes));
      result = await compileForSteps(runClang, files, options(warnings), await hook);
    } else {
      result = await compile(runClang, files, options(warnings));
    }
    postMessage({ id, type: "compiled", ...result }, result.wasm ? [result.wasm.buffer] : []);
  } catch (error) {
    postMessage({ id, type: "failed", message: String(error?.message ?? error) });
  }
});
