// The learner's report of a failed check, worded by the command line's own checker compiled to
// WebAssembly (ejercicios/comprobador.wasm, "comprobador --informe"): the page and the command
// line say the same, from the same code.
import { runCase } from "./run-case.js";

const ARGS = (mode) => ["comprobador", mode];

/** The checker's module, as the site serves it, fetched and compiled once. */
let checker = null;
export const checkerModule = () =>
  (checker ??= WebAssembly.compileStreaming(fetch(new URL("./ejercicios/comprobador.wasm", import.meta.url))));

/** How a program ended ({ trap } or { status }), in the words of the checks' reports. */
export async function endingWords(ending, module = undefined) {
  const { stdout } = runCase(module ?? (await checkerModule()), JSON.stringify(ending), { args: ARGS("--final") });
  return stdout.trim();
}

/** The limits of a case, { seconds, bytes }, as the checker has them. */
export async function caseLimits(module = undefined) {
  return JSON.parse(runCase(module ?? (await checkerModule()), "", { args: ARGS("--limites") }).stdout);
}

/**
 * From the checker's module, a function that words one case: given { title, reads, stdin,
 * expected, obtained, stderr, stopped, status, trap, width }, the report's lines, or none when
 * the case passed. `width` 0 leaves the sentences whole, for a box that wraps them.
 */
export function reporter(checker) {
  return (request) => {
    const { stdout, trap } = runCase(checker, JSON.stringify(request), { args: ARGS("--informe") });
    if (trap) throw new Error(`the checker stopped: ${trap}`);
    return stdout ? stdout.replace(/\n$/, "").split("\n") : [];
  };
}
