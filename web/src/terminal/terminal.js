// The terminal of a program's page: xterm.js in the page's box, the keyboard rules, and one run
// of a program at a time with the terminal as its console, with the controls that start it
// again and end its input, and the state that says what the program is doing.
//
// The page does not take the focus on load: a learner comes to read the guide as much as to
// run the program, and a screen reader or a keyboard starts at the top of the page, at the
// title, not inside a terminal. A click or a tap on the terminal, Tab, or "Ejecutar de nuevo"
// puts the keyboard in it; Tab, Shift+Tab and Esc take it out again.
//
// The terminal runs what it is handed, as xterm.js is handed its addons: the page that opens it
// gives it the program to run first and the words for a crash, so that it knows no runner.

import { Cancelled, ProgramStopped, ProgramTrap } from "../runtime/run-errors.js";
import { SITE, siteUrl } from "../site-paths.js";
import { InputQueue, lineDiscipline } from "./line-discipline.js";

// Below this the terminal keeps its columns and scrolls sideways inside its box.
const MIN_COLUMNS = 40;

// Ctrl-D with a hyphen that does not break the line.
const STATUS = {
  running: "El programa está en marcha.",
  waiting:
    "El programa espera tu respuesta: escribe en la terminal y presiona Enter para enviar la línea. " +
    "«Fin de la entrada» (Ctrl\u2011D) termina la entrada y «Ejecutar de nuevo» empieza otra vez.",
  // A program that goes on without asking: what it does is its own, the learner can stop it.
  busy: "El programa sigue en marcha y no pide nada. «Ejecutar de nuevo» lo detiene y empieza otra vez.",
  busyAfterEnd:
    "La entrada terminó, pero el programa sigue en marcha. «Ejecutar de nuevo» lo detiene y empieza otra vez.",
};

// How long a program may go on after an answer, the state still what it said while the program
// waited: the next question mostly comes at once, and the state is read out when it changes.
const BUSY_AFTER_MS = 400;

/** What the state says of a program that exited with `status`. */
export const exitWords = (status) =>
  status === 0
    ? "El programa terminó bien."
    : `El programa terminó, pero devolvió ${status} y no 0: así avisa de que algo salió mal.`;

// What the terminal gets of the keyboard. Tab and Shift+Tab stay with the page, which moves the
// focus; Esc takes it to the first control (`out`), drawn as focused however the terminal got
// the focus (a click, for some browsers, would hide it). A key already held down when the
// terminal took the focus (Enter on "Ejecutar de nuevo") repeats into nothing until it is let go.
function keyboardRules(terminal, out) {
  let held = true;
  terminal.textarea.addEventListener("focus", () => (held = true));
  out.addEventListener("blur", () => delete out.dataset.focoTeclado);
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.key === "Tab") return false;
    if (event.key === "Escape") {
      if (event.type === "keydown") {
        out.dataset.focoTeclado = "";
        out.focus({ focusVisible: true });
      }
      return false;
    }
    if (event.type === "keyup") held = false;
    else if (event.type === "keydown" && !event.repeat) held = false;
    return !held;
  });
}

/**
 * Opens the terminal in `box` (the page's .console) and runs `first` in it. A program is a
 * function of the console { input, write(fd, text), waiting(bool, text?), stopped, columns() }
 * that resolves to its exit status, or rejects with one of the errors of runtime/run-errors.js;
 * waiting(false, text) gives the state's text until the program asks again; columns() is the
 * terminal's width. `crashWords(trap)`
 * resolves to what the state says of a crash. Resolves to the terminal's interface, which the
 * practice tab is handed:
 *   run(program, { again, note }): starts `program`, in place of the run before, and from then
 *     on "Ejecutar de nuevo" starts `again` (`program` itself, when not given: a step-by-step run
 *     is followed by a plain one); the terminal takes the focus. The state's every text begins
 *     with `note` while `program` runs (what runs, when it is not the learner's program).
 *   first: the program that the page started with, `first`.
 */
export async function openTerminal(box, { first, crashWords }) {
  const [{ Terminal }, { FitAddon }] = await Promise.all([
    import(siteUrl(`${SITE.vendor}/xterm.mjs`).href),
    import(siteUrl(`${SITE.vendor}/addon-fit.mjs`).href),
  ]);
  const status = box.querySelector(".status");
  const again = box.querySelector('[data-accion="reiniciar"]');
  const end = box.querySelector('[data-accion="fin-entrada"]');
  const screen = box.querySelector(".terminal");

  Terminal.strings.promptLabel = "Entrada de la terminal: escribe aquí tus respuestas al programa";
  Terminal.strings.tooMuchOutput = "Hay demasiado texto para leerlo en voz alta: recorre las filas de la terminal.";
  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    screenReaderMode: true,
    fontSize: matchMedia("(max-width: 30rem)").matches ? 13 : 14,
  });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(screen);
  keyboardRules(terminal, again);
  const resize = () => {
    const size = fit.proposeDimensions();
    if (size) terminal.resize(Math.max(size.cols, MIN_COLUMNS), size.rows);
  };
  resize();
  new ResizeObserver(() => requestAnimationFrame(resize)).observe(screen);

  let program = first; // what "Ejecutar de nuevo" starts

  // One run at a time: a new one cancels the one before, whose state and output no longer count.
  let current = null;
  async function once(running = program, note = "") {
    const input = new InputQueue();
    const me = { input, running };
    me.stopped = new Promise((resolve) => (me.stop = resolve));
    current?.input.cancel();
    current?.console.stop();
    current?.stop();
    current = me;
    terminal.write("\x1bc"); // a clean screen, after anything the run before left to show
    const console_ = lineDiscipline(terminal, input);
    me.console = console_;
    // The state is shown once the terminal has taken in everything written before it, so what
    // the state says (the program waits) and what the screen shows belong together.
    let waits = 0;
    box.dataset.esperas = "0";
    let busy = null; // the state's change to STATUS.busy, once the program has gone on a while
    const setState = (state, text) =>
      terminal.write("", () => {
        if (current !== me) return;
        clearTimeout(busy);
        if (state === "esperando") box.dataset.esperas = String(++waits);
        box.dataset.estado = state;
        if (text === null) {
          // The program has its answer: the state says so once it goes on without asking.
          busy = setTimeout(() => {
            if (current === me && box.dataset.estado === "ejecutando") {
              status.textContent = note + (input.ended ? STATUS.busyAfterEnd : STATUS.busy);
            }
          }, BUSY_AFTER_MS);
        } else if (status.textContent !== `${note}${text}`) status.textContent = `${note}${text}`;
      });
    box.dataset.estado = "ejecutando";
    status.textContent = `${note}${STATUS.running}`;
    try {
      const exitStatus = await running({
        input,
        stopped: me.stopped,
        write: (_, text) => current === me && console_.write(text),
        columns: () => terminal.cols,
        waiting: (yes, between = null) => {
          if (yes && !performance.getEntriesByName("first-prompt").length) {
            performance.mark("first-prompt");
          }
          // Once the program has its answer, the text stays what it said while it asked, until
          // the program goes on a while without asking again: the state region is read out when
          // its text changes, and the questions are read out already. A program that stops
          // between its questions (step by step) says at once what moves it on, `between`.
          setState(yes ? "esperando" : "ejecutando", yes ? STATUS.waiting : between);
        },
      });
      setState("terminado", exitWords(exitStatus));
    } catch (error) {
      if (error instanceof Cancelled) return;
      // A crash is said as the exercises' checks say it; any other failure is the page's own.
      let words = `Algo falló en la página: ${error.message}`;
      if (error instanceof ProgramTrap) words = await crashWords(error.trap);
      else if (error instanceof ProgramStopped) words = error.message;
      setState("terminado", words);
    } finally {
      console_.stop();
      me.ended = true;
    }
  }

  again.addEventListener("click", () => {
    // A run of the same program that nothing was typed into yet is already what a new one
    // would be: the second click of a double click, or another quick one, leaves it as it is.
    if (!current || current.ended || current.console.used || current.running !== program) once();
    terminal.focus();
  });
  end.addEventListener("click", () => current?.console.endInput());
  again.disabled = false;
  end.disabled = false;
  once();
  return {
    first,
    run(next, { again: repeated = next, note = "" } = {}) {
      program = repeated;
      once(next, note);
      // Started from below (the practice tab, on a phone), the terminal comes into sight.
      const { top, bottom } = screen.getBoundingClientRect();
      if (bottom < 0 || top > window.innerHeight) screen.scrollIntoView({ block: "start" });
      terminal.focus();
    },
  };
}
