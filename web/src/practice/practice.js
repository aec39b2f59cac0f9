// The practice tab of a program's page: the learner edits the program's own files, compiles
// them, runs the result in the page's terminal and checks it against the guide's exercises.
// This module wires the tab's controls to the editors (editors.js), the compiles
// (compile-session.js), the exercises' checks (exercise-check.js) and what their result boxes
// say (check-result.js), the terminal it is handed and the step-by-step view. The editors hold
// the files of the exercise chosen; each check is kept with the learner's progress
// (learner/kept.js), whose last verdicts the result boxes show again on the next visit, and the
// hand-in's form (learner/hand-in-form.js) makes the file of all that. The editors load
// when the tab is first shown, and so does the compiler (compilador/) when the browser keeps it
// already; it is fetched only when the learner first compiles or checks. Stepping through the
// lesson as it stands needs no compiler: the site brings its build (compile/lesson-steps.js).
// "Compartir" makes a link to the page that holds the files held (share/), and a page opened by
// such a link shows its files in this tab, after asking where the learner has work of their own;
// it never runs them. "Tu programa" (own/) wires its own editors, on the learner's own files,
// through the same function.

import { setUpHandIn } from "../learner/hand-in-form.js";
import { learnerProgress } from "../learner/kept.js";
import { runCompiled } from "../runtime/interactive/run-compiled.js";
import { ProgramStopped } from "../runtime/run-errors.js";
import { BadLink, LINK_WORDS, onLinkOpened, sayInto, shareInto } from "../share/share.js";
import { StepSession } from "../steps/session.js";
import { pageFailure, showCheckFailure, showChecking, showKept, showOutcome } from "./check-result.js";
import { CompileSession } from "./compile-session.js";
import { faultExplained } from "./diagnostics.js";
import { Editors } from "./editors.js";
import { ExerciseCheck } from "./exercise-check.js";
import { solutionNote, solutionProgram } from "./solution-run.js";

/**
 * Brings the practice tab `panel` of the program `program` to life. `terminal` resolves to the
 * page's terminal (see terminal.js), in which a compiled program runs. "Tu programa" hands its
 * own `editors` (see Editors), whether the learner has work of their own in them
 * (`ownWork()`) and how a link's files take their place (`replaceFiles(files)`); a lesson's
 * link must hold the lesson's own files.
 */
export function setUpPractice(
  panel,
  program,
  terminal,
  { editors = new Editors(panel, program), ownWork = () => !editors.unchanged(), replaceFiles = null } = {},
) {
  const session = new CompileSession(panel, program, editors);
  const checks = new ExerciseCheck(program, session, editors);
  const progress = learnerProgress();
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
      // The explanation stands also at the faulting step, beside its values.
      fault: async (_names, ended) => {
        const explanation = await session.showFault(editors.texts(), ended);
        return explanation ? faultExplained(explanation, editors) : null;
      },
      leave: () => shown.run(afterSteps),
      args: [program],
    });
    shown.run(steps.program(wasm, files), { again: afterSteps });
  }

  // The editors hold `exercise`'s files: the buttons say which is chosen. A step-by-step run of
  // the files before would mark lines that now hold other code: it starts again on these.
  const showChosen = () => {
    for (const button of panel.querySelectorAll('[data-accion="elegir"]')) {
      button.setAttribute("aria-pressed", String(button.dataset.ejercicio === editors.exercise));
    }
  };
  async function choose(exercise) {
    await editors.ready();
    if (!editors.choose(exercise)) return;
    showChosen();
    if (steps?.shown) await stepByStep();
  }

  // A check always ends with a verdict: when the page itself fails, the result says so too. It
  // checks the exercise's own files, which the editors then hold, and is kept with them.
  async function checkExercise(button) {
    const exercise = button.dataset.ejercicio;
    const result = panel.querySelector(`[data-resultado="${exercise}"]`);
    try {
      showChecking(result);
      await choose(exercise);
      const fuentes = editors.texts();
      const outcome = await checks.run(exercise, (step) => showChecking(result, step));
      showOutcome(result, outcome, checks.limits, editors);
      const estado = outcome && outcome.passed === outcome.results.length ? "bien" : "mal";
      progress.recordCheck(exercise, { programa: program, estado, fuentes });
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
    const exercise = button.dataset.ejercicio;
    shown.run(solutionProgram(program, exercise), { again: own, note: solutionNote(exercise) });
  }

  async function reset() {
    if (!confirm("¿Volver a los archivos originales en este ejercicio? Se pierden tus cambios de este ejercicio."))
      return;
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

  // The files held, and the exercise chosen, in a link to this page.
  const sharing = panel.querySelector("[data-compartir]");
  async function share() {
    await editors.ready();
    await shareInto(sharing, editors.texts(), editors.exercise || undefined);
  }

  // The page opened by a link: this tab shows what it holds. A lesson's link holds its files,
  // and opens its exercise; the learner's own work goes only once the learner says so.
  async function openLink(read) {
    document.getElementById(tabPanel.getAttribute("aria-labelledby"))?.click();
    if (read instanceof BadLink) return sayInto(sharing, read.message);
    await editors.ready();
    const { files, exercise } = read;
    const names = Object.keys(files);
    const lessonFiles = Object.keys(editors.texts());
    if (!replaceFiles && (names.length !== lessonFiles.length || !lessonFiles.every((file) => file in files))) {
      return sayInto(sharing, LINK_WORDS.otherProgram(program));
    }
    if (exercise && panel.querySelector(`[data-accion="elegir"][data-ejercicio="${CSS.escape(exercise)}"]`)) {
      await choose(exercise);
    }
    const same = JSON.stringify(editors.texts()) === JSON.stringify(files);
    if (!same && ownWork() && !confirm(LINK_WORDS.replace)) return sayInto(sharing, LINK_WORDS.kept);
    if (replaceFiles) await replaceFiles(files);
    else editors.write(files);
    sayInto(sharing, LINK_WORDS.opened);
  }

  // A failure of the page itself (not of the learner's program) is said where the learner
  // looks, and goes no further.
  const guarded = (action) => (event) => action(event.currentTarget).catch((error) => session.say(pageFailure(error)));
  // "Tu programa" has no exercises, nor their "Restablecer" and hand-in.
  const on = (action, handler) =>
    panel.querySelector(`[data-accion="${action}"]`)?.addEventListener("click", guarded(handler));
  on("compilar", compileAndRun);
  on("paso-a-paso", stepByStep);
  on("restablecer", reset);
  on("descargar", download);
  on("compartir", share);
  for (const button of panel.querySelectorAll('[data-accion="comprobar"]')) {
    button.addEventListener("click", guarded(checkExercise));
  }
  for (const button of panel.querySelectorAll('[data-accion="probar-solucion"]')) {
    button.addEventListener("click", guarded(trySolution));
  }
  for (const button of panel.querySelectorAll('[data-accion="elegir"]')) {
    button.addEventListener(
      "click",
      guarded((chosen) => choose(chosen.dataset.ejercicio)),
    );
  }
  showChosen();
  for (const result of panel.querySelectorAll("[data-resultado]")) {
    showKept(result, progress.exercise(result.dataset.resultado));
  }
  const handIn = panel.querySelector("[data-entrega]");
  if (handIn) setUpHandIn(handIn);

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
  onLinkOpened((read) => openLink(read).catch((error) => session.say(pageFailure(error))));
  return { editors, session };
}
