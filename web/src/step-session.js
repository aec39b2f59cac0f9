// The step-by-step view of a program compiled in the page: a run in the terminal that stops
// before each step of the learner's code until "Siguiente", can go back over the steps already
// seen ("Anterior") and run on to the end or to the next read ("Seguir"). The program runs in a
// Worker (step-worker.js); this side shows each step (step-view.js), marks its line in the
// editors, says it to a screen reader, and feeds the program what is typed in the terminal.
//
// Where the browser has JavaScript Promise Integration, the program is suspended after each
// step and at each read. Elsewhere, it runs from the start on what has been typed, recording
// every step to the read that wants more, and runs again once more is typed; the terminal
// shows its output as far as the steps seen, so both ways look the same.
import { Cancelled } from "./line-discipline.js";
import { canSuspend } from "./run-compiled.js";
import { StepView } from "./step-view.js";
import { ProgramStopped, ProgramTrap } from "./wasi.js";

export class StepSession {
  /**
   * `root` is the page's [data-paso] element, with its controls; `editors` marks the current
   * line in the code (see practice-editors.js).
   */
  constructor(root, editors) {
    this.root = root;
    this.editors = editors;
    this.view = new StepView(root);
    this.status = root.querySelector(".paso-estado");
    this.control = null;
    const act = (name, action) =>
      root.querySelector(`[data-accion="${name}"]`).addEventListener("click", () => this.control?.[action]());
    act("siguiente", "next");
    act("anterior", "previous");
    act("seguir", "continue");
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
      if (event.target.closest("button, [data-paso]") === null || event.target.closest(".desplazable")) return;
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
    this.root.hidden = false;
    this.say("Preparando el paso a paso…");
    const worker = new Worker(new URL("./step-worker.js", import.meta.url), { type: "module" });
    const suspend = canSuspend;
    const chunks = []; // the output, { fd, bytes, at }, in the order written
    const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
    let shownUpTo = 0; // how much output the terminal shows
    let count = 0; // steps recorded
    let current = -1; // the step shown
    let reading = false; // a suspended program waits for typing
    let wantsMore = false; // a replayed run stopped for more typing
    let end = null; // how the program ended
    let typed = new Uint8Array(0); // what a replayed run is given
    let inputEnded = false;
    let wake = null;
    const news = () => new Promise((resolve) => (wake = resolve));
    const tell = () => wake?.();
    const asked = new Map(); // step index -> its answer's resolve
    let done = null;
    const over = new Promise((resolve, reject) => (done = { resolve, reject }));
    over.catch(() => {});

    // The output as far as `limit` bytes, what the terminal does not show yet.
    const reveal = (limit) => {
      for (const { fd, bytes, at } of chunks) {
        const from = Math.max(shownUpTo - at, 0);
        const to = Math.min(bytes.length, limit - at);
        if (from < to) {
          write(fd, decoders[fd].decode(bytes.subarray(from, to), { stream: true }));
          shownUpTo = at + to;
        }
      }
    };
    const atLast = () => current === count - 1;
    const finish = () => {
      if (end && (count === 0 || atLast())) done.resolve();
    };
    const show = async (index) => {
      const step = await new Promise((resolve) => {
        asked.set(index, resolve);
        worker.postMessage({ type: "get", index });
      });
      // A run whose view was taken away (a new one is being made ready) shows nothing more.
      if (this.active !== token) return;
      current = index;
      // The terminal shows what the program wrote up to the step shown, and all of it once the
      // program waits or has ended there.
      reveal(atLast() && (end || wantsMore || reading) ? Infinity : step.output);
      this.view.show(step);
      this.editors.mark(step.file, step.line);
      this.root.querySelector('[data-accion="anterior"]').disabled = current === 0;
      let last = atLast() && end ? " Es el último: el programa terminó." : "";
      // Walking back does not take back what the terminal shows.
      if (!atLast() && shownUpTo > step.output)
        last += " La terminal muestra lo que el programa escribió después de este paso.";
      this.say(`Paso ${index + 1}: línea ${step.line} de ${step.file}, en ${step.function}.${last}`);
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
        const more = await this.typed(input, waiting);
        if (more === null) return;
        if (more.length) {
          const longer = new Uint8Array(typed.length + more.length);
          longer.set(typed);
          longer.set(more, typed.length);
          typed = longer;
        } else {
          inputEnded = true;
        }
        wantsMore = false;
      }
      worker.postMessage({ type: "start", wasm, files, suspend: false, typed, ended: inputEnded });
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

    worker.onmessage = async ({ data }) => {
      if (data.type === "output") {
        // A replayed run writes again what the run before wrote: each piece is kept once.
        if (data.bytes.length && !chunks.some((chunk) => chunk.at === data.at)) chunks.push(data);
        if (suspend) reveal(Infinity);
      } else if (data.type === "recorded") {
        count = data.count;
      } else if (data.type === "paused" || data.type === "wants-more") {
        wantsMore = data.type === "wants-more";
        tell();
      } else if (data.type === "step") {
        asked.get(data.index)?.(data.step);
        asked.delete(data.index);
      } else if (data.type === "read") {
        // The program waits for typing: the terminal says so; once the answer is there, the
        // program goes on to its next step, which is shown.
        reading = true;
        reveal(Infinity);
        tell();
        const bytes = await this.typed(input, waiting);
        if (bytes === null) return;
        reading = false;
        worker.postMessage({ type: "input", bytes });
        await news();
        await showNew();
      } else if (data.type === "end") {
        end = data;
        reveal(Infinity);
        tell();
        finish();
      } else if (data.type === "failed") {
        done.reject(new Error(data.message));
      }
    };
    // How long a step takes to answer, from the click to the view, for the benchmark.
    const timed = (action) => async () => {
      const start = performance.now();
      const before = current;
      await action();
      if (current !== before) performance.measure("paso", { start });
    };
    const control = {
      next: timed(async () => {
        if (current < count - 1) return show(current + 1);
        if (end) return this.say("El programa terminó: no hay más pasos.");
        if (reading || answering) {
          return this.say("El programa espera tu respuesta: escríbela en la terminal y presiona Enter.");
        }
        if (suspend) worker.postMessage({ type: "next" });
        else await replay();
        await news();
        await showNew();
      }),
      previous: timed(() => (current > 0 ? show(current - 1) : undefined)),
      continue: async () => {
        if (suspend && !end && !reading) {
          worker.postMessage({ type: "continue" });
          await news();
        }
        await showNew(true);
      },
    };
    this.control = control;

    // A new run takes the terminal: this one's view goes, until a step-by-step run comes again.
    const cancelled = stopped.then(() => {
      worker.terminate();
      if (this.active === token) {
        this.control = null;
        this.root.hidden = true;
        this.editors.mark(null);
      }
      throw new Cancelled();
    });
    cancelled.catch(() => {});

    // The first step: the program is made ready and runs to it.
    if (suspend) worker.postMessage({ type: "start", wasm, files, suspend: true });
    else await replay();
    await Promise.race([news(), cancelled, over]);
    if (count > 0) await show(0);
    else this.say("El programa no tiene pasos que mostrar.");
    finish();

    // The run is over once the program has ended and its last step has been shown.
    // The Worker stays, so that the steps can still be gone over, until a new run takes its place.
    await Promise.race([over, cancelled]);
    reveal(Infinity);
    if (end.trap) throw new ProgramTrap(end.trap);
    if (end.stopped) throw new ProgramStopped(`El programa se detuvo: ${end.stopped}.`);
    return end.status;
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
    this.editors.mark(null);
  }

  // What the learner types next, once there is something (the terminal says it waits); null
  // when the run was stopped meanwhile.
  async typed(input, waiting) {
    if (!input.ready()) {
      waiting(true);
      await input.wait().catch(() => {});
      waiting(false, "El programa avanza paso a paso: «Siguiente» o «Seguir» lo llevan adelante.");
    }
    return input.cancelled ? null : input.take(Infinity);
  }

  say(text) {
    if (this.status.textContent !== text) this.status.textContent = text;
  }
}
