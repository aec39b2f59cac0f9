// "Probar la solución": an exercise's expected program, which the site builds from the lesson and
// the exercise's solution (soluciones/EXERCISE.wasm), run in the terminal as the lesson's own
// program is, its sources nowhere in the page. It is fetched only when first asked for; the
// site's service worker keeps it then, for use offline.

import { runPrebuilt } from "../runtime/interactive/run-prebuilt.js";
import { ProgramStopped } from "../runtime/run-errors.js";
import { SITE, siteUrl } from "../site-paths.js";

/** The words of a terminal in which an exercise's expected program runs. */
export const solutionWords = (exercise) =>
  `Se ejecuta la solución de ${exercise}: así responde el programa esperado. ` +
  "«Compilar y ejecutar» o «Ejecutar de nuevo» vuelven a tu programa.";

/** What the terminal's state says first while an exercise's expected program runs. */
export const solutionNote = (exercise) => `Es la solución de ${exercise}, no tu programa. `;

/** `text` in lines of at most `columns` characters, broken between words (a longer word alone). */
export function wrapped(text, columns) {
  const lines = [];
  let line = "";
  for (const word of text.split(" ")) {
    if (line && line.length + 1 + word.length > columns) {
      lines.push(line);
      line = word;
    } else line = line ? `${line} ${word}` : word;
  }
  return [...lines, line].join("\n");
}

const UNFETCHED = "No se pudo traer la solución. La primera vez hace falta conexión: conéctate y vuelve a intentarlo.";

const modules = new Map(); // exercise -> its compiled module, once fetched

/**
 * A terminal program (see terminal.js) that runs the expected program of `exercise`, a
 * program's exercise, with the program's name `program` as its command line, after a line that
 * says what runs.
 */
export function solutionProgram(program, exercise) {
  return async (console_) => {
    if (!modules.has(exercise)) {
      const fetched = WebAssembly.compileStreaming(fetch(siteUrl(`${SITE.solutions}/${exercise}.wasm`)));
      modules.set(exercise, fetched);
      fetched.catch(() => modules.delete(exercise));
    }
    const module = await modules.get(exercise).catch(() => {
      throw new ProgramStopped(UNFETCHED);
    });
    console_.write(1, `${wrapped(solutionWords(exercise), console_.columns?.() ?? 80)}\n\n`);
    return runPrebuilt(module, console_, { args: [program] });
  };
}
