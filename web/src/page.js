// A program's page: its guide and sources in tabs, beside a terminal that runs it, with the
// controls that start it again and end its input.
//
// The page does not take the focus on load: a learner comes to read the guide as much as to
// run the program, and a screen reader or a keyboard starts at the top of the page, at the
// title, not inside a terminal. A click or a tap on the terminal, Tab, or "Ejecutar de nuevo"
// puts the keyboard in it; Tab, Shift+Tab and Esc take it out again.
import { Cancelled, InputQueue, lineDiscipline } from "./console.js";
import { run } from "./wasi.js";
import { runCompiled } from "./ejecutar.js";
import { tabs } from "./tabs.js";

// Below this the terminal keeps its columns and scrolls sideways inside its box.
const MIN_COLUMNS = 40;

// Ctrl-D with a hyphen that does not break the line.
const STATUS = {
  running: "El programa está en marcha.",
  waiting:
    "El programa espera tu respuesta: escribe en la terminal y presiona Enter para enviar la línea. " +
    "«Fin de la entrada» (Ctrl\u2011D) termina la entrada y «Ejecutar de nuevo» empieza otra vez.",
};

// What the terminal gets of the keyboard. Tab and Shift+Tab stay with the page, which moves the
// focus; Esc takes it to the first control (`out`). A key already held down when the terminal
// took the focus (Enter on "Ejecutar de nuevo") repeats into nothing until it is let go.
function keyboardRules(terminal, out) {
  let held = true;
  terminal.textarea.addEventListener("focus", () => (held = true));
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.key === "Tab") return false;
    if (event.key === "Escape") {
      if (event.type === "keydown") out.focus();
      return false;
    }
    if (event.type === "keyup") held = false;
    else if (event.type === "keydown" && !event.repeat) held = false;
    return !held;
  });
}

async function start(box, name) {
  // The program downloads (asked for by the page's head) and compiles while the terminal's
  // script loads: the first prompt waits for whichever is slower, not for both in turn.
  const module = WebAssembly.compileStreaming(fetch(`programas/${name}.wasm`));
  const [{ Terminal }, { FitAddon }] = await Promise.all([
    import("./vendor/xterm.mjs"),
    import("./vendor/addon-fit.mjs"),
  ]);
  const status = box.querySelector(".estado");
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

  // What a run runs: the prebuilt program, or the learner's once the practice tab has compiled
  // it (the event "compilado").
  let program = (options) => module.then((prebuilt) => run(prebuilt, options));
  box.addEventListener("compilado", ({ detail }) => {
    program = (options) => runCompiled(detail.module, options);
    once();
    terminal.focus();
  });

  // One run at a time: a new one cancels the one before, whose state and output no longer count.
  let current = null;
  async function once() {
    const input = new InputQueue();
    const me = { input };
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
    const setState = (state, text) =>
      terminal.write("", () => {
        if (current !== me) return;
        if (state === "esperando") box.dataset.esperas = String(++waits);
        box.dataset.estado = state;
        if (status.textContent !== text) status.textContent = text;
      });
    box.dataset.estado = "ejecutando";
    status.textContent = STATUS.running;
    try {
      const exitStatus = await program({
        input,
        stopped: me.stopped,
        write: (fd, text) => current === me && console_.write(text),
        waiting: (yes) => {
          if (yes && !performance.getEntriesByName("primera-espera").length) {
            performance.mark("primera-espera");
          }
          // Once the program has asked, the text stays what it says between its questions: the
          // state region is read out when its text changes, the questions are read out already.
          setState(yes ? "esperando" : "ejecutando", STATUS.waiting);
        },
      });
      setState("terminado", `El programa terminó con el estado ${exitStatus}.`);
    } catch (error) {
      if (error instanceof Cancelled) return;
      setState("terminado", `El programa se detuvo por un error: ${error.message}`);
      throw error;
    } finally {
      console_.stop();
      me.ended = true;
    }
  }

  again.addEventListener("click", () => {
    // A run that nothing was typed into yet is already what a new one would be: the second
    // click of a double click, or another quick one, leaves it as it is.
    if (!current || current.ended || current.console.used) once();
    terminal.focus();
  });
  end.addEventListener("click", () => current?.console.endInput());
  again.disabled = false;
  end.disabled = false;
  await once();
}

// The script comes right after the terminal's box, before the guide: the program starts while
// the rest of the page is read, and the tabs work once it is.
const view = document.querySelector("[data-programa]");
start(view.querySelector(".consola"), view.dataset.programa);
const setUpTabs = () => tabs(view.querySelector('[role="tablist"]'));
if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", setUpTabs);
else setUpTabs();
