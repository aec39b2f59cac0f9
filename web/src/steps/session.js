// The step-by-step view of a program compiled in the page: a run in the terminal that stops
// before each step of the learner's code until "Siguiente", can go back over the steps already
// seen ("Anterior") and run on to the end or to the next read ("Seguir"). The program runs in a
// Worker (worker.js); this side shows each step (view.js), marks its line in the
// editors, says it to a screen reader, and feeds the program what is typed in the terminal.
//
// Where the browser has JavaScript Promise Integration, the program is suspended after each
// step and at each read. Elsewhere, it runs from the start on what has been typed, recording
// every step to the read that wants more, and runs again once more is typed; the terminal
// shows its output as far as the steps seen, so both ways look the same.

import { COMPUTING_SECONDS, FAULT_LINE } from "../runtime/interactive/run-compiled.js";
import { canSuspend, nextTyped, runInteractive, TypedSoFar } from "../runtime/interactive/suspend-or-replay.js";
import { Cancelled, ProgramStopped, ProgramTrap } from "../runtime/run-errors.js";
import { StepChannel } from "./channel.js";
import { OutputLog } from "./output-log.js";
import { stepSentence } from "./step.js";
import { StepView } from "./view.js";

// What the terminal's state says once the program has its answer.
const RESUMED = "El programa avanza paso a paso: «Siguiente» o «Seguir» lo llevan adelante.";
// What the view says of the last step when a fault stopped the program there.
const FAULT_STEP = "Aquí el programa se detuvo por un error al ejecutarse: lee la explicación debajo.";
// What "Siguiente" says there.
const FAULT_END = "No hay más pasos: el programa se detuvo aquí por un error al ejecutarse. Lee la explicación debajo.";
// What the view says when "Siguiente" finds the program waiting for an answer.
const WAITS = "El programa espera tu respuesta: escríbela en la terminal y presiona Enter.";

export class StepSession {
  /**
   * `root` is the page's [data-paso] element, with its controls; `editors` marks the current
   * line in the code and gives its text (see practice/editors.js); `fault(files, ended)` is told
   * of a fault that stopped the run, its last step the faulting one (ended as runCase gives it),
   * and resolves to the elements that explain it, shown at that step, or null;
   * `leave()`, of "Salir del paso a paso", which runs the program plainly in the terminal. `args`
   * are the program's command line, its name first, as on a console.
   */
  constructor(root, editors, { fault = () => {}, leave = () => {}, args = [] } = {}) {
    this.root = root;
    this.editors = editors;
    this.fault = fault;
    this.args = args;
    this.view = new StepView(root);
    this.status = root.querySelector(".step-status");
    this.line = root.querySelector("[data-linea-actual]");
    this.faultBox = root.querySelector("[data-falla]");
    this.control = null;
    const act = (name, action) =>
      root.querySelector(`[data-accion="${name}"]`).addEventListener("click", () => this.control?.[action]());
    act("siguiente", "next");
    act("anterior", "previous");
    act("seguir", "continue");
    root.querySelector('[data-accion="salir-pasos"]').addEventListener("click", () => leave());
    // The keys, while the focus is in the view: → or ↓ for the next step, ← or ↑ for the one
    // before, End to run on; but in a table's box they scroll the table.
    root.addEventListener("keydown", (event) => {
      const action = {
        ArrowRight: "next",
        ArrowDown: "next",
        ArrowLeft: "previous",
        ArrowUp: "previous",
        End: "continue",
      }[event.key];
      if (!action || event.altKey || event.ctrlKey || event.metaKey || !this.control) return;
      if (event.target.closest("button, [data-paso]") === null || event.target.closest(".scrollable")) return;
      event.preventDefault();
      this.control[action]();
    });
  }

  /**
   * A terminal program (see terminal.js) that runs `wasm`, compiled with debugging information
   * from `files` ({ name: text }), step by step.
   */
  program(wasm, files) {
    return (console_) => this.run(wasm, Object.keys(files), console_);
  }

  async run(wasm, files, { input, write, waiting, stopped }) {
    const token = {};
    this.active = token;
    this.unmarkFault();
    this.root.hidden = false;
    this.say("Preparando el paso a paso…");
    const suspend = canSuspend;
    const log = new OutputLog(write);
    let count = 0; // steps recorded
    let current = -1; // the step shown
    let reading = false; // a suspended program waits for typing
    let wantsMore = false; // a replayed run stopped for more typing
    let end = null; // how the program ended
    const typed = new TypedSoFar(); // what a replayed run is given
    let wake = null;
    const news = () => new Promise((resolve) => (wake = resolve));
    const tell = () => wake?.();
    let done = null;
    const over = new Promise((resolve, reject) => (done = { resolve, reject }));
    over.catch(() => {});

    const atLast = () => current === count - 1;
    const finish = () => {
      if (end && (count === 0 || atLast())) done.resolve();
    };
    const show = async (index) => {
      const step = await channel.step(index);
      // A run whose view was taken away (a new one is being made ready) shows nothing more.
      if (this.active !== token) return;
      current = index;
      // The terminal shows what the program wrote up to the step shown, and all of it once the
      // program waits or has ended there.
      log.reveal(atLast() && (end || wantsMore || reading) ? Infinity : step.output);
      this.view.show(step);
      this.showLine(step);
      this.editors.mark(step.file, step.line);
      this.root.querySelector('[data-accion="anterior"]').disabled = current === 0;
      const faulted = Boolean(atLast() && end?.fault);
      const sentence = stepSentence(step, {
        last: atLast() && end && !faulted,
        terminalAhead: !atLast() && log.shown > step.output,
      });
      this.say(faulted ? `${sentence} ${FAULT_STEP}` : sentence);
      this.root.toggleAttribute("data-en-falla", faulted);
      finish();
      // A replayed run that stopped for typing waits for it once its last step is shown, as a
      // suspended one does at its read.
      if (!suspend && atLast() && wantsMore && !end) answerThenGoOn();
    };
    // The step after the one shown, once the program has recorded it; all steps up to the last
    // recorded, with `last`.
    const showNew = (last = false) => (current < count - 1 ? show(last ? count - 1 : current + 1) : undefined);

    // A replayed run from the start on what has been typed, with more typed first when the run
    // before stopped for it.
    const replay = async () => {
      if (wantsMore) {
        const more = await nextTyped(input, waiting, RESUMED);
        if (more === null) return;
        typed.add(more);
        wantsMore = false;
      }
      channel.start(wasm, files, {
        suspend: false,
        typed: typed.bytes,
        ended: typed.ended,
        seconds: COMPUTING_SECONDS,
      });
    };

    // The answer that a replayed run stopped for; once it is typed, the run from the start goes
    // on to the step after the read, which is shown.
    let answering = null;
    const answerThenGoOn = () => {
      answering ??= (async () => {
        await replay();
        await news();
        answering = null;
        await showNew();
      })();
      return answering;
    };

    const heard = async (data) => {
      if (data.type === "output") {
        log.add(data);
        if (suspend) log.reveal();
      } else if (data.type === "recorded") {
        count = data.count;
      } else if (data.type === "paused" || data.type === "wants-more") {
        wantsMore = data.type === "wants-more";
        tell();
      } else if (data.type === "read") {
        // The program waits for typing: the terminal says so; once the answer is there, the
        // program goes on to its next step, which is shown.
        reading = true;
        log.reveal();
        tell();
        const bytes = await nextTyped(input, waiting, RESUMED);
        if (bytes === null) return;
        reading = false;
        channel.input(bytes);
        await news();
        await showNew();
      } else if (data.type === "end") {
        end = data;
        log.reveal();
        tell();
        finish();
      } else if (data.type === "failed") {
        done.reject(new Error(data.message));
      }
    };
    const channel = new StepChannel(heard, this.args);
    // How long a step takes to answer, from the click to the view, for the benchmark.
    const timed = (action) => async () => {
      const start = performance.now();
      const before = current;
      await action();
      if (current !== before) performance.measure("step", { start });
    };
    const control = {
      next: timed(async () => {
        if (current < count - 1) return show(current + 1);
        if (end?.fault) return this.say(FAULT_END);
        if (end) return this.say("El programa terminó: no hay más pasos.");
        if (!reading && !answering) {
          if (suspend) channel.next();
          else await replay();
          await news();
          if (current < count - 1) return showNew();
        }
        // A program that reads before its next step shows none until it has its answer.
        if (reading || answering) this.say(WAITS);
      }),
      previous: timed(() => (current > 0 ? show(current - 1) : undefined)),
      continue: async () => {
        if (suspend && !end && !reading) {
          channel.next(true);
          await news();
        }
        await showNew(true);
      },
    };
    this.control = control;

    // A new run takes the terminal: this one's view goes, until a step-by-step run comes again.
    const cancelled = stopped.then(() => {
      channel.terminate();
      if (this.active === token) {
        this.control = null;
        this.root.hidden = true;
        this.editors.mark(null);
      }
      throw new Cancelled();
    });
    cancelled.catch(() => {});

    // The first step: the program is made ready and runs to it.
    await runInteractive({
      suspended: () => channel.start(wasm, files, { suspend: true, seconds: COMPUTING_SECONDS }),
      replayed: replay,
    });
    await Promise.race([news(), cancelled, over]);
    if (count > 0) await show(0);
    else this.say("El programa no tiene pasos que mostrar.");
    // The program stops before each step: the terminal says so until it asks for an answer.
    if (!reading && !end) waiting(false, RESUMED);
    finish();

    // The run is over once the program has ended and its last step has been shown.
    // The Worker stays, so that the steps can still be gone over, until a new run takes its place.
    await Promise.race([over, cancelled]);
    log.reveal();
    if (end.fault) {
      // The last step is the faulting one: marked, with its explanation beside its values.
      this.root.dataset.pasoFallido = String(count - 1);
      if (current === count - 1 && count > 0) {
        this.say(`${stepSentence(await channel.step(current))} ${FAULT_STEP}`);
        this.root.toggleAttribute("data-en-falla", true);
      }
      const shown = await this.fault(files, end);
      if (this.active === token && shown) this.faultBox.replaceChildren(...shown);
      this.faultBox.hidden = this.active !== token || !shown;
      throw new ProgramStopped(FAULT_LINE);
    }
    if (end.trap) throw new ProgramTrap(end.trap);
    if (end.stopped) throw new ProgramStopped(`El programa se detuvo: ${end.stopped}.`);
    return end.status;
  }

  /** Whether the view shows a run's steps. */
  get shown() {
    return !this.root.hidden;
  }

  /**
   * Takes the view away while a new step-by-step run is compiled: the steps shown, the line
   * marked and the controls go, so that nothing acts on the run before.
   */
  hide() {
    this.active = null;
    this.control = null;
    this.root.hidden = true;
    this.root.dataset.paso = "";
    this.unmarkFault();
    this.line.replaceChildren();
    this.editors.mark(null);
  }

  unmarkFault() {
    delete this.root.dataset.pasoFallido;
    this.root.removeAttribute("data-en-falla");
    this.faultBox.hidden = true;
    this.faultBox.replaceChildren();
  }

  say(text) {
    if (this.status.textContent !== text) this.status.textContent = text;
  }

  // The code of the step's line, beside the controls: on a phone, the editors are far below.
  showLine(step) {
    const where = document.createElement("span");
    where.textContent = `${step.file}, línea ${step.line}: `;
    const code = document.createElement("code");
    code.textContent = this.editors.lineText(step.file, step.line)?.trim() ?? "";
    this.line.replaceChildren(where, code);
  }
}
