// The practice tab of a program's page: the learner edits the program's own files, compiles
// them, runs the result in the page's terminal and checks it against the guide's exercises.
// This module wires the tab's controls to the editors (editors.js), the compiler
// (compile/compiler.js), the compiler's messages (diagnostics.js), the terminal it is handed
// and the exercises' checks (check/check-exercise.js). The editors load when the tab is first
// shown, and so does the compiler (compilador/) when the browser keeps it already; it is fetched
// only when the learner first compiles or checks. Stepping through the lesson as it stands
// needs no compiler: the site brings its build (compile/lesson-steps.js).

import { check, checkStructure } from "../check/check-exercise.js";
import { caseLimits, checkerModule, explainBuild, failedBuildReport, reporter } from "../check/learner-report.js";
import { Compiler, CompilerUnfetched } from "../compile/compiler.js";
import { lessonSteps } from "../compile/lesson-steps.js";
import { runCompiled } from "../runtime/run-compiled.js";
import { WorkerRunner } from "../runtime/worker-runner.js";
import { SITE, siteUrl } from "../site-paths.js";
import { StepSession } from "../steps/session.js";
import { moduleOf } from "../wasm/load-module.js";
import { showMessages } from "./diagnostics.js";
import { Editors } from "./editors.js";

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;

const json = (url) => fetch(url).then((response) => response.json());

// What the learner can do when the compiler did not arrive: it comes from the site once.
const UNFETCHED = "La primera vez que compilas, hace falta conexión: conéctate y vuelve a intentarlo.";

/**
 * Brings the practice tab `panel` of the program `program` to life. `terminal` resolves to the
 * page's terminal (see terminal.js), in which a compiled program runs.
 */
export function setUpPractice(panel, program, terminal) {
  const progress = panel.querySelector(".progress");
  const messages = panel.querySelector("[data-diagnosticos]");
  const editors = new Editors(panel, program);
  let compiler = null;
  let compiled = null; // { key, files, wasm, module, messages } of the latest compile
  let steps = null;
  let runner = null;
  let exercises = null;
  let explainer = null; // the checker, ready to explain the compiler's messages

  // Compiles the files as they stand, unless they were compiled as they are already; with
  // `debug`, for the step-by-step view.
  async function compile(debug = false) {
    await editors.ready();
    const files = editors.texts();
    const key = JSON.stringify({ files, debug });
    if (compiled?.key === key) return compiled;
    // The lesson as it stands was compiled for the step-by-step view with the site.
    const lesson = debug && editors.unchanged() ? await lessonSteps(program) : null;
    if (lesson) {
      compiled = { key, files, wasm: lesson, module: null, messages: [] };
      showMessages(messages, [], true, editors);
      progress.textContent = "Compilado.";
      return compiled;
    }
    compiler ??= new Compiler();
    progress.textContent = "Compilando…";
    // The checker explains the compiler's messages: it is made ready while the compiler works,
    // and explains a small build once, so that an engine that compiles WebAssembly as it first
    // runs it has done so before the learner waits for it. Not fetched, it is tried again.
    explainer ??= checkerModule()
      .then((module) => {
        explainBuild(module, "a.cpp:1:1: error: expected ';' after expression\n", { "a.cpp": "int a\n" });
        return module;
      })
      .catch(() => {
        explainer = null;
        return null;
      });
    const checker = explainer;
    // The compiler arrives in many small pieces: the text follows them ten times a second at
    // most, against the size of the files that the site serves.
    const total = json(siteUrl(`${SITE.compiler}/download.json`)).then(({ bytes }) => bytes);
    let shown = 0;
    const result = await compiler
      .compile(files, {
        debug,
        progress: async (done, loaded) => {
          const all = await total;
          if (!loaded && done < all && performance.now() - shown < 100) return;
          shown = performance.now();
          progress.textContent =
            loaded || done >= all ? "Compilando…" : `Trayendo el compilador: ${megabytes(done)} de ${megabytes(all)}…`;
        },
      })
      .catch((error) => {
        // The messages of a compile before do not belong to these files.
        messages.replaceChildren();
        throw error;
      });
    const compiledAt = performance.now();
    const module = result.wasm ? await moduleOf(result.wasm) : null;
    compiled = { key, files, wasm: result.wasm, module, messages: result.messages };
    const ready = module ? null : await checker;
    const explanations = ready ? explainBuild(ready, result.output, files) : [];
    showMessages(messages, result.messages, module !== null, editors, explanations);
    if (!module) performance.measure("explanations", { start: compiledAt });
    progress.textContent = module ? "Compilado." : "El programa no compila: mira los mensajes del compilador.";
    return compiled;
  }

  async function compileAndRun() {
    const { module } = await compile();
    if (module) (await terminal).run((console_) => runCompiled(module, console_));
  }

  // The program as it stands in the editors, compiled with debugging information, run step by
  // step in the terminal.
  async function stepByStep() {
    steps?.hide();
    const { wasm, files } = await compile(true);
    if (!wasm) return;
    steps ??= new StepSession(panel.closest("[data-programa]").querySelector("[data-paso]"), editors);
    (await terminal).run(steps.program(wasm, files));
  }

  // An exercise's structure test, built with the learner's files, as the command line's is.
  function structureCheck(exercise) {
    return checkStructure(exercise, editors.texts(), {
      source: (file) => fetch(siteUrl(`${SITE.exercises}/estructura/${file}`)).then((response) => response.text()),
      build: (files, only) => compiler.compile(files, { only }),
      run: async (wasm) => runner.run(await moduleOf(wasm), ""),
      failedBuild: async (title, output) => failedBuildReport(await checkerModule(), title, output),
    });
  }

  // A check always ends with a verdict: when the page itself fails, the result says so too.
  async function checkExercise(button) {
    const result = panel.querySelector(`[data-resultado="${button.dataset.ejercicio}"]`);
    try {
      await checkInto(result, button.dataset.ejercicio);
    } catch (error) {
      result.dataset.estado = "mal";
      result.textContent =
        error instanceof CompilerUnfetched
          ? `No se pudo comprobar: no se pudo traer el compilador. ${UNFETCHED}`
          : `No se pudo comprobar: algo falló en la página (${error.message}).`;
      throw error;
    }
  }

  async function checkInto(result, name) {
    result.dataset.estado = "ejecutando";
    result.textContent = "Comprobando…";
    const { module } = await compile();
    if (!module) {
      result.dataset.estado = "mal";
      result.textContent = "Tu programa no compila, así que no se comprueba: mira los mensajes del compilador.";
      return;
    }
    exercises ??= json(siteUrl(`${SITE.exercises}/${program}.json`));
    const [table, checker] = await Promise.all([exercises, checkerModule()]);
    if (!runner) {
      const { seconds, bytes } = await caseLimits(checker);
      runner = new WorkerRunner({ seconds, limit: bytes });
    }
    const exercise = table.exercises.find((each) => each.name === name);
    const run = (stdin) => runner.run(module, stdin);
    const { passed, results } = await check(exercise, table.reads, run, reporter(checker), () =>
      structureCheck(exercise),
    );
    const summary = document.createElement("p");
    summary.textContent =
      passed === results.length
        ? `¡Bien! Pasan los ${passed} casos: el ejercicio está resuelto.`
        : `${passed === 1 ? "Pasa" : "Pasan"} ${passed} de ${results.length} casos.`;
    const reports = results
      .filter((outcome) => !outcome.ok)
      .map((outcome) => {
        const report = document.createElement("pre");
        report.tabIndex = 0;
        report.textContent = outcome.report.join("\n");
        return report;
      });
    result.replaceChildren(summary, ...reports);
    result.dataset.estado = passed === results.length ? "bien" : "mal";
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
  const guarded = (action) => (event) =>
    action(event.currentTarget).catch((error) => {
      progress.textContent =
        error instanceof CompilerUnfetched
          ? `No se pudo traer el compilador. ${UNFETCHED}`
          : `Algo falló en la página: ${error.message}`;
    });
  const on = (action, handler) =>
    panel.querySelector(`[data-accion="${action}"]`).addEventListener("click", guarded(handler));
  on("compilar", compileAndRun);
  on("paso-a-paso", stepByStep);
  on("restablecer", reset);
  on("descargar", download);
  for (const button of panel.querySelectorAll('[data-accion="comprobar"]')) {
    button.addEventListener("click", guarded(checkExercise));
  }

  // The editors appear as soon as the tab is shown.
  const tabPanel = panel.closest('[role="tabpanel"]');
  const showEditors = () => {
    if (!tabPanel.hidden) {
      editors.ready().catch((error) => (progress.textContent = `Algo falló en la página: ${error.message}`));
      // A learner who opens the tab is about to compile: the compiler that the browser keeps is
      // made ready meanwhile.
      compiler ??= new Compiler();
      compiler.warm();
    }
  };
  new MutationObserver(showEditors).observe(tabPanel, { attributes: true, attributeFilter: ["hidden"] });
  showEditors();
}
