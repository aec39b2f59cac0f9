// The learner's report of a failed check, worded by the command line's own checker compiled to
// WebAssembly (ejercicios/comprobador.wasm, "comprobador --report"): the page and the command
// line say the same, from the same code.
import { runCase } from "../runtime/run-case.js";
import { SITE, siteUrl } from "../site-paths.js";

const ARGS = (mode) => ["comprobador", mode];

/** The checker's module, as the site serves it, fetched and compiled once. */
let checker = null;
export const checkerModule = () =>
  (checker ??= WebAssembly.compileStreaming(fetch(siteUrl(`${SITE.exercises}/comprobador.wasm`))));

/** How a program ended ({ trap } or { status }), in the words of the checks' reports. */
export async function endingWords(ending, module = undefined) {
  const { stdout } = runCase(module ?? (await checkerModule()), JSON.stringify(ending), { args: ARGS("--ending") });
  return stdout.trim();
}

/** The limits of a case, { seconds, bytes }, as the checker has them. */
export async function caseLimits(module = undefined) {
  return JSON.parse(runCase(module ?? (await checkerModule()), "", { args: ARGS("--limits") }).stdout);
}

/**
 * From the checker's module, a function that words one case: given { title, reads, stdin,
 * expected, obtained, stderr, stopped, status, trap, width }, the report's lines, or none when
 * the case passed. `width` 0 leaves the sentences whole, for a box that wraps them.
 */
export function reporter(checker) {
  return (request) => {
    const { stdout, trap } = runCase(checker, JSON.stringify(request), { args: ARGS("--report") });
    if (trap) throw new Error(`the checker stopped: ${trap}`);
    return stdout ? stdout.replace(/\n$/, "").split("\n") : [];
  };
}

/**
 * From the checker's module, the report of a structure test that did not build, named `title`
 * ("exercise, «case»"), with the compiler's `output` under it: its lines.
 */
export function failedBuildReport(checker, title, output) {
  const { stdout, trap } = runCase(checker, JSON.stringify({ title, output }), { args: ARGS("--failed-build") });
  if (trap) throw new Error(`the checker stopped: ${trap}`);
  return stdout.replace(/\n$/, "").split("\n");
}

/**
 * From the checker's module, what the compiler wrote (`output`) read into its messages, each with
 * its explanation in Spanish, the learner's `files` ({ name: text }) read as a teacher reads
 * them: a list of { header, file, line, column, kind, text, detail, explanation }, where header
 * is the message's first line, file and line are null for a linker's message, detail the lines
 * that follow it, and explanation { rule, file, line, text } (line the line to change) or null.
 * The checker is the one reader of the compiler's output, for the page as for the command line.
 */
export function explainBuild(checker, output, files) {
  const { stdout, trap } = runCase(checker, JSON.stringify({ output, files }), { args: ARGS("--explain") });
  if (trap) throw new Error(`the checker stopped: ${trap}`);
  return JSON.parse(stdout).messages;
}

/**
 * From the checker's module, a fault of the program's checks explained in Spanish, as the
 * command line explains a sanitizer's report: given { fault (the report's text), files, stopped,
 * input } (see runCase), { rule, file, line, text } at the line to change, or null when the
 * checker cannot say what it was.
 */
export function explainFault(checker, { fault, files, stopped = null, input = null }) {
  const request = JSON.stringify({ fault, files, stopped, input });
  const { stdout, trap, status } = runCase(checker, request, { args: ARGS("--explain-fault") });
  if (trap || status !== 0) return null;
  try {
    return JSON.parse(stdout);
  } catch {
    return null;
  }
}
