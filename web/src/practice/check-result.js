// What the practice tab says of a check, in its exercise's result box ([data-resultado], whose
// data-estado is "ejecutando", "bien" or "mal"), and of a failure of the page itself, there and
// on the tab's progress line.

import { CompilerUnfetched } from "../compile/compiler.js";
import { EditorUnloaded } from "./editors.js";

// What the learner can do when the compiler did not arrive: it comes from the site once.
const UNFETCHED = "La primera vez que compilas, hace falta conexión: conéctate y vuelve a intentarlo.";

/** The progress line's words for a failure of the page (not of the learner's program). */
export function pageFailure(error) {
  if (error instanceof CompilerUnfetched) return `No se pudo traer el compilador. ${UNFETCHED}`;
  if (error instanceof EditorUnloaded) return "No se pudo traer el editor: se cortó la conexión. Recarga la página.";
  return `Algo falló en la página: ${error.message}`;
}

/** The result box `result` while its check runs. */
export function showChecking(result) {
  result.dataset.estado = "ejecutando";
  result.textContent = "Comprobando…";
}

/**
 * The result box `result` once its check is over: `outcome` is check's result ({ passed,
 * results }), or null when the program did not build. The failed cases' reports follow the
 * summary, each in a box that a keyboard can scroll.
 */
export function showOutcome(result, outcome) {
  if (!outcome) {
    result.dataset.estado = "mal";
    result.textContent = "Tu programa no compila, así que no se comprueba: mira los mensajes del compilador.";
    return;
  }
  const { passed, results } = outcome;
  const summary = document.createElement("p");
  summary.textContent =
    passed === results.length
      ? `¡Bien! Pasan los ${passed} casos: el ejercicio está resuelto.`
      : `${passed === 1 ? "Pasa" : "Pasan"} ${passed} de ${results.length} casos.`;
  const reports = results
    .filter((each) => !each.ok)
    .map((each) => {
      const report = document.createElement("pre");
      report.tabIndex = 0;
      report.textContent = each.report.join("\n");
      return report;
    });
  result.replaceChildren(summary, ...reports);
  result.dataset.estado = passed === results.length ? "bien" : "mal";
}

/** The result box `result` when the page itself failed in its check: a check always ends with a verdict. */
export function showCheckFailure(result, error) {
  result.dataset.estado = "mal";
  result.textContent =
    error instanceof CompilerUnfetched
      ? `No se pudo comprobar: no se pudo traer el compilador. ${UNFETCHED}`
      : `No se pudo comprobar: algo falló en la página (${error.message}).`;
}
