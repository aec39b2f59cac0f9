// The practice tab of a program's page: the learner edits the program's own files, compiles
// them, runs the result in the page's terminal and checks it against the guide's exercises.
// This module wires the tab's controls to the editors (editors.js), the compiles
// (compile-session.js), the exercises' checks (exercise-check.js) and what their result boxes
// say (check-result.js), the terminal it is handed and the step-by-step view. The editors load
// when the tab is first shown, and so does the compiler (compilador/) when the browser keeps it
// already; it is fetched only when the learner first compiles or checks. Stepping through the
// lesson as it stands needs no compiler: the site brings its build (compile/lesson-steps.js).

import { runCompiled } from "../runtime/interactive/run-compiled.js";
import { ProgramStopped } from "../runtime/run-errors.js";
import { StepSession } from "../steps/session.js";
import { pageFailure, showCheckFailure, showChecking, showOutcome } from "./check-result.js";
import { CompileSession } from "./compile-session.js";
import { Editors } from "./editors.js";
import { ExerciseCheck } from "./exercise-check.js";
import { solutionProgram } from "./solution-run.js";

/**
 * Brings the practice tab `panel` of the program `program` to life. `terminal` resolves to the
 * page's terminal (see terminal.js), in which a compiled program runs.
 */
export function setUpPractice(panel, program, terminal) {
  const editors = new Editors(panel, program);
  const session = new CompileSession(panel, program, editors);
  const checks = new ExerciseCheck(program, session, editors);
  let steps = null;
  let afterSteps = null; // the plain run that follows a step-by-step one

  // The program as the editors hold it, compiled and run plainly: a terminal program (see
  // terminal.js). A run that its checks stop has its fault explained where the compiler's
  // messages stand.
  async function plainRun(console_) {
    const { module, faults, files } = await session.compile();
    if (!module) throw new ProgramStopped("Tu programa no compila: mira los mensajes del compilador.");
    const fault = (ended) => session.showFault(files, ended);
    return runCompiled(module, console_, { faults, fault, args: [program] });
  }

  async function compileAndRun() {
    const { module } = await session.compile();
    if (!module) return;
    (await terminal).run(plainRun);
  }

  // The program as it stands in the editors, compiled with debugging information, run step by
  // step in the terminal. Then "Ejecutar de nuevo", or "Salir del paso a paso", runs it plainly:
  // the lesson as it stands is the page's own program, which needs no compile.
  async function stepByStep() {
    steps?.hide();
    const { wasm, files } = await session.compile(true);
    if (!wasm) return;
    const shown = await terminal;
    afterSteps = editors.unchanged() ? shown.first : plainRun;
    steps ??= new StepSession(panel.closest("[data-programa]").querySelector("[data-paso]"), editors, {
      fault: (_names, ended) => session.showFault(editors.texts(), ended),
      leave: () => shown.run(afterSteps),
      args: [program],
    });
    shown.run(steps.program(wasm, files), { again: afterSteps });
  }

  // A check always ends with a verdict: when the page itself fails, the result says so too.
  async function checkExercise(button) {
    const result = panel.querySelector(`[data-resultado="${button.dataset.ejercicio}"]`);
    try {
      showChecking(result);
      const outcome = await checks.run(button.dataset.ejercicio, (step) => showChecking(result, step));
      showOutcome(result, outcome, checks.limits);
    } catch (error) {
      showCheckFailure(result, error);
      throw error;
    }
  }

  // An exercise's expected program, in the terminal; then "Ejecutar de nuevo" runs the learner's
  // own program again, as "Compilar y ejecutar" does.
  async function trySolution(button) {
    await editors.ready();
    const shown = await terminal;
    const own = editors.unchanged() ? shown.first : plainRun;
    shown.run(solutionProgram(program, button.dataset.ejercicio), { again: own });
  }

  async function reset() {
    if (!confirm("¿Volver a los archivos originales? Se pierden tus cambios.")) return;
    await editors.ready();
    editors.reset();
    // A step-by-step run of the files before would mark lines that now hold other code: it
    // starts again on the originals.
    if (steps?.shown) await stepByStep();
  }

  async function download() {
    await editors.ready();
    editors.download();
  }

  // A failure of the page itself (not of the learner's program) is said where the learner
  // looks, and goes no further.
  const guarded = (action) => (event) => action(event.currentTarget).catch((error) => session.say(pageFailure(error)));
  const on = (action, handler) =>
    panel.querySelector(`[data-accion="${action}"]`).addEventListener("click", guarded(handler));
  on("compilar", compileAndRun);
  on("paso-a-paso", stepByStep);
  on("restablecer", reset);
  on("descargar", download);
  for (const button of panel.querySelectorAll('[data-accion="comprobar"]')) {
    button.addEventListener("click", guarded(checkExercise));
  }
  for (const button of panel.querySelectorAll('[data-accion="probar-solucion"]')) {
    button.addEventListener("click", guarded(trySolution));
  }

  // The editors appear as soon as the tab is shown.
  const tabPanel = panel.closest('[role="tabpanel"]');
  const showEditors = () => {
    if (!tabPanel.hidden) {
      editors.ready().catch((error) => session.say(pageFailure(error)));
      // A learner who opens the tab is about to compile: the compiler that the browser keeps is
      // made ready meanwhile.
      session.compiler.warm();
    }
  };
  new MutationObserver(showEditors).observe(tabPanel, { attributes: true, attributeFilter: ["hidden"] });
  showEditors();
}
