// A program's page: its guide and sources in tabs, beside a terminal that runs it, and the
// practice tab, which is handed the terminal. The script comes right after the terminal's box,
// before the guide: the program starts while the rest of the page is read, and the tabs work
// once it is.

import { openTerminal } from "../terminal/terminal.js";
import { tabs } from "./tabs.js";

const view = document.querySelector("[data-programa]");
const program = view.dataset.programa;
const terminal = openTerminal(view.querySelector(".console"), program);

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
