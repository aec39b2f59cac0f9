// Prints what the teacher's page costs to check a class again: thirty hand-ins of the nine
// exercises each, every one a file set of its own, two thirds of them solved, given to
// docente.html at once in a new browser with an empty profile; the time from the files given to
// the last verdict (the compiler fetched from localhost first, as on a teacher's first use),
// and how responsive the page stayed meanwhile: the longest and the 95th percentile delay of a
// timer that asks every 50 ms from the files given on, the delay of a click on a cell's button to its report drawn.
//
//   taskset -c 0,1 node web/tools/bench-class.mjs --site build/web/sitio --root . [--runs 1]
//                                                [--engines chromium,firefox] [--learners 30]
//                                                [--checkers N]
//
// taskset gives the browsers two cores, as a teacher's laptop has. With --checkers the page
// checks with that many checkers side by side (docente.html?comprobadores=N), its own choice
// otherwise. Each engine is driven through the page tests' own modules
// (tests/support/browser-page.mjs); WebKit needs an X display (`xvfb-run -a`). Every verdict is
// held to what the hand-in's sources should give, and a wrong one is printed: a quick page that
// says the wrong thing is no figure.
import { parseArgs } from "node:util";
import { launchPage } from "../tests/support/browser-page.mjs";
import {
  allExercises,
  giveFiles,
  handIn,
  lessonFiles,
  solvedProgram,
  untilChecked,
} from "../tests/support/hand-ins.mjs";
import { serveSite } from "../tests/support/site-browser.mjs";

const { values } = parseArgs({
  options: {
    site: { type: "string" },
    root: { type: "string", default: "." },
    runs: { type: "string", default: "1" },
    engines: { type: "string", default: "chromium,firefox" },
    learners: { type: "string", default: "30" },
    checkers: { type: "string" },
  },
});
const PROGRAMS = ["ciclorep", "filsum", "radimet"];
const learners = Number(values.learners);

// The class: learner i solves exercise j unless (i + j) is a multiple of 3, and each file set is
// the learner's own, by a comment that names them first.
function classFiles() {
  const exercises = allExercises(values.root, PROGRAMS);
  const lessons = Object.fromEntries(PROGRAMS.map((program) => [program, lessonFiles(values.root, program)]));
  const solved = Object.fromEntries(
    exercises.map(({ name, program }) => [name, solvedProgram(values.root, program, name)]),
  );
  const expected = {};
  const files = [];
  for (let i = 0; i < learners; i++) {
    const alumno = `Estudiante ${String(i + 1).padStart(2, "0")}`;
    expected[alumno] = {};
    const work = {};
    exercises.forEach(({ name, program }, j) => {
      const solves = (i + j) % 3 !== 0;
      const fuentes = { ...(solves ? solved[name] : lessons[program]) };
      const main = `${program}.cpp`;
      fuentes[main] = `// Trabajo de ${alumno}.\n${fuentes[main]}`;
      work[name] = { programa: program, estado: solves ? "bien" : "mal", fuentes };
      expected[alumno][name] = solves ? "bien" : "mal";
    });
    files.push({ name: `entrega-${i + 1}.json`, text: handIn(alumno, work, `${i + 1000}`) });
  }
  return { files, expected, jobs: learners * exercises.length };
}

// In the page: a timer every 50 ms, each delay past it kept.
const watchDelays = () => {
  window.timerDelays = [];
  window.longDelays = [];
  const start = performance.now();
  let last = start;
  setInterval(() => {
    const now = performance.now();
    window.timerDelays.push(now - last - 50);
    if (now - last - 50 > 100)
      window.longDelays.push(`${((now - start) / 1000).toFixed(1)} s: ${(now - last - 50).toFixed(0)} ms`);
    last = now;
  }, 50);
};

// In the page: the time from a click on a checked cell's button to its report drawn.
const clickDelay = () =>
  new Promise((resolve) => {
    const button = document.querySelector(
      "[data-clase] td[data-estado='bien'] button, [data-clase] td[data-estado='mal'] button",
    );
    if (!button) return resolve(null);
    const start = performance.now();
    button.click();
    requestAnimationFrame(() => resolve(performance.now() - start));
  });

const { files, expected, jobs } = classFiles();
const served = await serveSite(values.site);
const address = values.checkers ? `docente.html?comprobadores=${values.checkers}` : "docente.html";
console.log(`${learners} hand-ins, ${jobs} exercises, ${files.reduce((sum, f) => sum + f.text.length, 0) / 1e6} MB`);
try {
  for (const engine of values.engines.split(",")) {
    for (let run = 0; run < Number(values.runs); run++) {
      const page = await launchPage(engine, served.origin);
      try {
        await page.setViewportSize({ width: 1366, height: 768 });
        await page.goto(address);
        await page.waitForFunction(() => document.querySelector("input[data-entregas]"), null, { timeout: 30000 });
        const started = Date.now();
        await giveFiles(page, files);
        // From the files given on: the benchmark's own making of them in the page is not the page's.
        await page.evaluate(watchDelays);
        // A click on a cell while the class is still being checked.
        await page.waitForFunction(
          () => Number(document.querySelector("[data-progreso-clase]").dataset.hechos) >= 20,
          null,
          { timeout: 600000 },
        );
        const during = await page.evaluate(clickDelay);
        await untilChecked(page, 900000);
        const seconds = (Date.now() - started) / 1000;
        const { delays, long, states } = await page.evaluate(() => ({
          delays: window.timerDelays,
          long: window.longDelays,
          states: [...document.querySelectorAll("[data-clase] tr[data-alumno]")].map((row) => [
            row.dataset.alumno,
            Object.fromEntries(
              [...row.querySelectorAll("[data-ejercicio]")].map((cell) => [
                cell.dataset.ejercicio,
                cell.dataset.estado,
              ]),
            ),
          ]),
        }));
        const wrong = states.flatMap(([alumno, cells]) =>
          Object.entries(cells)
            .filter(([exercise, state]) => expected[alumno]?.[exercise] !== state)
            .map(([exercise, state]) => `${alumno} ${exercise}: ${state}, not ${expected[alumno]?.[exercise]}`),
        );
        const sorted = delays.sort((a, b) => a - b);
        const p95 = sorted[Math.floor(sorted.length * 0.95)] ?? 0;
        console.log(
          `${engine}: ${jobs} exercises checked in ${seconds.toFixed(1)} s; the page's timer late by at most ` +
            `${sorted.at(-1)?.toFixed(0)} ms (95th percentile ${p95.toFixed(0)} ms); a cell's report drawn ` +
            `${during?.toFixed(0)} ms after its click, while checking; wrong verdicts: ${wrong.length}`,
        );
        for (const line of wrong.slice(0, 10)) console.log(`  ${line}`);
        if (long.length) console.log(`  the timer's delays over 100 ms, from the files given: ${long.join(", ")}`);
      } finally {
        await page.close();
      }
    }
  }
} finally {
  served.stop();
}
