// The learner's report of a failed check, worded by the command line's own checker compiled to
// WebAssembly (ejercicios/comprobador.wasm, "comprobador --informe"): the page and the command
// line say the same, from the same code.
import { runCase } from "./caso.js";

/**
 * From the checker's module, a function that words one case: given { title, reads, stdin,
 * expected, obtained, stderr, stopped, status, trap, width }, the report's lines, or none when
 * the case passed. `width` 0 leaves the sentences whole, for a box that wraps them.
 */
export function reporter(checker) {
  return (request) => {
    const { stdout, trap } = runCase(checker, JSON.stringify(request), undefined, ["comprobador", "--informe"]);
    if (trap) throw new Error(`the checker stopped: ${trap}`);
    return stdout ? stdout.replace(/\n$/, "").split("\n") : [];
  };
}
