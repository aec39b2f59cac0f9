// A program's page: its guide and sources in tabs, beside a terminal that runs it, and the
// practice tab, which is handed the terminal. The script comes right after the terminal's box,
// before the guide: the program starts while the rest of the page is read, and the tabs work
// once it is. The terminal is handed the prebuilt program's run and the words for a crash.

import { runPrebuilt } from "../runtime/interactive/run-prebuilt.js";
import { SITE, siteUrl } from "../site-paths.js";
import { openTerminal } from "../terminal/terminal.js";
import { tabs } from "./tabs.js";

const view = document.querySelector("[data-programa]");
const program = view.dataset.programa;

// The program downloads (asked for by the page's head) and compiles while the terminal's script
// loads: the first prompt waits for whichever is slower, not for both in turn.
const prebuilt = WebAssembly.compileStreaming(fetch(siteUrl(`${SITE.programs}/${program}.wasm`)));
prebuilt.catch(() => {}); // a failed fetch (the page left before it came) is the first run's to say

// A crash is said as the exercises' checks say it, by the checker, fetched only then.
const crashWords = (trap) =>
  import("../check/learner-report.js")
    .then(({ endingWords }) => endingWords({ trap }))
    .catch(() => `El programa se detuvo: ${trap}.`);

const terminal = openTerminal(view.querySelector(".console"), {
  // As on a console, the program's command line is its name alone (argv[0]).
  first: (console_) => prebuilt.then((module) => runPrebuilt(module, console_, { args: [program] })),
  crashWords,
});

// The site kept offline is seen to once the terminal is open: a plain static server answers a
// few requests at a time, and the first prompt's come first.
const rest = () => {
  tabs(view.querySelector('[role="tablist"]'));
  const panel = view.querySelector("[data-practica]");
  if (panel) import("../practice/practice.js").then(({ setUpPractice }) => setUpPractice(panel, program, terminal));
  terminal.finally(() => import("../offline/offline.js"));
};
if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", rest);
else rest();
