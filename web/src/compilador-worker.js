// The page's compiler, in a Worker of its own so that the page never freezes while it works.
// Clang (compilador/bundle.js, from npm @yowasp/clang) is fetched only when the learner first
// compiles, and stays loaded for the next compiles.
import { STRUCTURE_OPTIONS, compile, compileOne, options } from "./compilar.js";

let clang = null;

// The handler is in place before anything is awaited, so no message is lost.
addEventListener("message", async ({ data }) => {
  // `only` names the one source to compile, a structure test, without the learner's warnings.
  const { id, files, warnings, only } = data;
  try {
    clang ??= import("./compilador/bundle.js");
    const { runClang } = await clang;
    const progress = ({ doneLength, totalLength }) =>
      postMessage({ id, type: "progreso", done: doneLength, total: totalLength });
    const result = only
      ? await compileOne(runClang, files, only, STRUCTURE_OPTIONS, progress)
      : await compile(runClang, files, options(warnings), progress);
    postMessage({ id, type: "compilado", ...result }, result.wasm ? [result.wasm.buffer] : []);
  } catch (error) {
    postMessage({ id, type: "fallo", message: String(error?.message ?? error) });
  }
});
