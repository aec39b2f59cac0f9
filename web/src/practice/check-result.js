// What the practice tab says of a check, in its exercise's result box ([data-resultado], whose
// data-estado is "ejecutando", "bien" or "mal"), and of a failure of the page itself, there and
// on the tab's progress line.

import { CompilerUnfetched } from "../compile/compiler.js";
import { faultExplained } from "./diagnostics.js";
import { EditorUnloaded } from "./editors.js";

// What the learner can do when the compiler did not arrive: it comes from the site once.
const UNFETCHED = "La primera vez que compilas, hace falta conexión: conéctate y vuelve a intentarlo.";

/** The progress line's words for a failure of the page (not of the learner's program). */
export function pageFailure(error) {
  if (error instanceof CompilerUnfetched) return `No se pudo traer el compilador. ${UNFETCHED}`;
  if (error instanceof EditorUnloaded) return "No se pudo traer el editor: se cortó la conexión. Recarga la página.";
  return `Algo falló en la página: ${error.message}`;
}

const clock = new Intl.DateTimeFormat("es", { hour: "2-digit", minute: "2-digit", second: "2-digit" });

// Each result box's checks, counted, so that the headline of a new one is seen to be new.
const checks = new WeakMap();

// The headline's start: the check's number in this box and the time it ended.
const when = (result) => `Comprobación ${checks.get(result)}, a las ${clock.format(new Date())}.`;

// A paragraph of `text`.
const paragraph = (text) => Object.assign(document.createElement("p"), { textContent: text });

// How much output stops a case, in the learner's words: "1 MB".
const megabytes = (bytes) => `${Math.round(bytes / 1e6)} MB`;

/**
 * The result box `result` while its check runs: `step` is null while the program compiles, or
 * { number, count, name, seconds } for the case that runs (see ExerciseCheck.run). The box is
 * busy meanwhile: a screen reader reads it once it has its verdict.
 */
export function showChecking(result, step = null) {
  if (result.dataset.estado !== "ejecutando") checks.set(result, (checks.get(result) ?? 0) + 1);
  result.dataset.estado = "ejecutando";
  result.setAttribute("aria-busy", "true");
  result.textContent = step
    ? `Comprobando: caso ${step.number} de ${step.count}, «${step.name}». ` +
      `Un caso que tarda más de ${step.seconds} s se detiene.`
    : "Comprobando: primero se compila el programa…";
}

/**
 * What a case's stop says, in the learner's words: `stopped` is "timeout" or "output", `input`
 * what of the input the program had read ({ ended, left }, either null when not known), `limits`
 * the checker's { seconds, bytes }. Null for a case that was not stopped.
 */
export function stopSentence({ stopped, input }, limits) {
  const why = {
    timeout: `Este caso se detuvo a los ${limits.seconds} s`,
    output: `Este caso se detuvo al pasar de ${megabytes(limits.bytes)} de texto`,
  }[stopped];
  if (!why) return null;
  const doing = stopped === "timeout" ? "seguía en marcha" : "seguía escribiendo";
  if (input?.ended) return `${why}: tu programa ya había leído toda la entrada y ${doing}.`;
  if (input?.left > 0) return `${why}: tu programa ${doing} sin haber leído toda la entrada.`;
  return `${why}: tu programa ${doing}.`;
}

// A case's report: its first line, which names the case ("No pasa: …"), the sentence of its
// stop, the explanation of its fault with a button to its line, and the rest in a box that a
// keyboard can scroll.
function reported(each, limits, editors) {
  const [title, ...rest] = each.report;
  const box = document.createElement("pre");
  box.tabIndex = 0;
  let text = rest.join("\n");
  if (each.explanation) text = text.replace(each.explanation.text, "");
  box.textContent = text.replace(/^\n+/, "").replace(/\n{3,}/g, "\n\n");
  const stop = stopSentence(each, limits);
  const fault = each.explanation && editors ? faultExplained(each.explanation, editors) : [];
  return {
    title,
    parts: [...(stop ? [Object.assign(paragraph(stop), { className: "stopped" })] : []), ...fault, box],
  };
}

/**
 * The result box `result` once its check is over: `outcome` is check's result ({ passed,
 * results }), or null when the program did not build; `limits` the checker's { seconds, bytes };
 * `editors`, those that a fault's explanation takes to its line. The first failed case's report
 * follows the headline, whole; the others are folded, one each.
 */
export function showOutcome(result, outcome, limits, editors = null) {
  result.removeAttribute("aria-busy");
  if (!outcome) {
    result.dataset.estado = "mal";
    result.replaceChildren(
      paragraph(`${when(result)} Tu programa no compila, así que no se comprueba: mira los mensajes del compilador.`),
    );
    return;
  }
  const { passed, results } = outcome;
  const summary = paragraph(
    `${when(result)} ` +
      (passed === results.length
        ? `¡Bien! Pasan los ${passed} casos: el ejercicio está resuelto.`
        : `${passed === 1 ? "Pasa" : "Pasan"} ${passed} de ${results.length} casos.`),
  );
  const [first, ...others] = results.filter((each) => !each.ok).map((each) => reported(each, limits, editors));
  const folded = others.map(({ title, parts }) => {
    const fold = document.createElement("details");
    const summary = document.createElement("summary");
    summary.textContent = title;
    fold.append(summary, ...parts);
    return fold;
  });
  const whole = first ? [Object.assign(paragraph(first.title), { className: "case-title" }), ...first.parts] : [];
  const more =
    others.length === 0
      ? []
      : [paragraph(others.length === 1 ? "Otro caso no pasa:" : `Otros ${others.length} casos no pasan:`)];
  result.replaceChildren(summary, ...whole, ...more, ...folded);
  result.dataset.estado = passed === results.length ? "bien" : "mal";
}

const day = new Intl.DateTimeFormat("es", { day: "numeric", month: "long" });

/**
 * The result box `result` as the learner's last check left it, on a later visit: `kept` is that
 * check as the learner's progress keeps it ({ estado, comprobado, comprobaciones }), or null for
 * none.
 */
export function showKept(result, kept) {
  if (!kept) return;
  // The next check is numbered after the ones kept.
  checks.set(result, kept.comprobaciones ?? 0);
  const at = new Date(kept.comprobado);
  const when = `Tu última comprobación, el ${day.format(at)} a las ${clock.format(at)},`;
  result.dataset.estado = kept.estado;
  result.replaceChildren(
    paragraph(
      kept.estado === "bien"
        ? `${when} salió bien: el ejercicio está resuelto.`
        : `${when} no salió bien. «Comprobar» vuelve a mostrar qué falta.`,
    ),
  );
}

/** The result box `result` when the page itself failed in its check: a check always ends with a verdict. */
export function showCheckFailure(result, error) {
  result.removeAttribute("aria-busy");
  result.dataset.estado = "mal";
  result.textContent =
    error instanceof CompilerUnfetched
      ? `No se pudo comprobar: no se pudo traer el compilador. ${UNFETCHED}`
      : `No se pudo comprobar: algo falló en la página (${error.message}).`;
}
