// "Tu programa" (programa.html): the learner's own files, in the practice tab's editors, compiled,
// run in the terminal and stepped through as a lesson's are (practice/practice.js), beside the
// terminal. Nothing runs before the learner asks: the terminal says how to start.
import { tabs } from "../page/tabs.js";
import { Editors } from "../practice/editors.js";
import { setUpPractice } from "../practice/practice.js";
import { ProgramStopped } from "../runtime/run-errors.js";
import { openTerminal } from "../terminal/terminal.js";
import { OwnFiles, ownStorage } from "./files.js";

const view = document.querySelector("[data-programa]");
const program = view.dataset.programa;
const panel = view.querySelector("[data-practica]");

// A crash is said as the exercises' checks say it, by the checker, fetched only then.
const crashWords = (trap) =>
  import("../check/learner-report.js")
    .then(({ endingWords }) => endingWords({ trap }))
    .catch(() => `El programa se detuvo: ${trap}.`);

const terminal = openTerminal(view.querySelector(".console"), {
  first: async () => {
    throw new ProgramStopped(
      "Todavía no hay nada en marcha: «Compilar y ejecutar» compila tu programa y lo ejecuta aquí.",
    );
  },
  crashWords,
});

tabs(view.querySelector('[role="tablist"]'));
const files = new OwnFiles(panel);
const editors = new Editors(panel, program, ownStorage);
let session = null;
files.attach(editors, (error) => session?.say(`Algo falló en la página: ${error.message}`));
({ session } = setUpPractice(panel, program, terminal, {
  editors,
  ownWork: () => files.changed(),
  replaceFiles: (shared) => files.replace(shared),
}));
terminal.finally(() => import("../offline/offline.js"));
