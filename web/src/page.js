// The page: with ?programa=NAME it shows that program's guide and sources beside a terminal
// that runs it; without, it lets the visitor choose a program.
import { InputQueue, lineDiscipline } from "./console.js";
import { run } from "./wasi.js";

const STATUS = {
  running: "El programa está en marcha.",
  waiting: "El programa espera tu respuesta: Intro envía la línea y Ctrl-D termina la entrada.",
};

function showTabs(view) {
  const tabs = [...view.querySelectorAll('[role="tab"]')];
  for (const tab of tabs) {
    tab.addEventListener("click", () => {
      for (const other of tabs) {
        other.setAttribute("aria-selected", String(other === tab));
        document.getElementById(other.getAttribute("aria-controls")).hidden = other !== tab;
      }
    });
  }
}

async function start(view, name) {
  // The program downloads and compiles while the terminal's script loads and the terminal is
  // set up: the first prompt waits for whichever is slower, not for both in turn.
  const module = WebAssembly.compileStreaming(fetch(`programas/${name}.wasm`));
  const { Terminal } = await import("./vendor/xterm.mjs");
  const box = view.querySelector(".consola");
  const status = box.querySelector(".estado");
  const again = box.querySelector(".de-nuevo");
  const terminal = new Terminal({ rows: 30, cols: 80, convertEol: true, cursorBlink: true });
  terminal.open(box.querySelector(".terminal"));

  // The state is shown once the terminal has taken in everything written before it, so what
  // the state says (the program waits) and what the screen shows belong together.
  let waits = 0;
  const setState = (state, text) =>
    terminal.write("", () => {
      if (state === "esperando") box.dataset.esperas = String(++waits);
      box.dataset.estado = state;
      status.textContent = text;
    });

  async function once() {
    again.hidden = true;
    terminal.reset();
    terminal.focus();
    const input = new InputQueue();
    const keyboard = lineDiscipline(terminal, input);
    setState("ejecutando", STATUS.running);
    try {
      const exitStatus = await run(await module, {
        input,
        write: (fd, text) => terminal.write(text),
        waiting: (yes) => {
          if (yes && !performance.getEntriesByName("primera-espera").length) {
            performance.mark("primera-espera");
          }
          setState(yes ? "esperando" : "ejecutando", yes ? STATUS.waiting : STATUS.running);
        },
      });
      setState("terminado", `El programa terminó con el estado ${exitStatus}.`);
    } catch (error) {
      setState("terminado", `El programa se detuvo por un error: ${error.message}`);
      throw error;
    } finally {
      keyboard.stop();
      again.hidden = false;
    }
  }

  again.addEventListener("click", once);
  await once();
}

const name = new URLSearchParams(location.search).get("programa");
const view = name && document.getElementById(`programa-${name}`);
if (view) {
  document.getElementById("eleccion").hidden = true;
  view.hidden = false;
  document.title = `${name}: ${document.title}`;
  showTabs(view);
  start(view, name);
}
