// The teacher's page, docente.html, given a class's files as a teacher's file input gives them:
// hand-ins made as the learner's page makes them (src/hand-in/format.js) of radimet-pi, the
// quickest exercise to check. The solution comes out "bien"; the lesson unchanged, whose file
// claims "bien", comes out "mal" with data-declarado; the solution handed in by three learners,
// with other comments and spacing, is marked on each with the other two; a program that floods
// its output and one that loops on one case are stopped and "mal", and the class goes on; a name
// with markup shows as the text it is, and nothing of it runs. A file that is no hand-in, one cut
// short, one of a later version and one over 1 MB each get their own Spanish line, and every
// other file is checked. A cell opens the report and the sources; "Exportar" gives a CSV that
// reads back as the table. The hand-in that the practice scenario's "Entregar" downloaded in this
// browser is read with the class: its two exercises get the verdicts that this browser measures,
// and the rest "falta". Once kept, the page checks a hand-in again with the network off.
import { parse } from "csv-parse/sync";
import {
  classTable,
  giveFiles,
  handedIn,
  handIn,
  lessonFiles,
  solvedProgram,
  untilChecked,
} from "../support/hand-ins.mjs";
import { waitOfflineSaid } from "../support/kept-site.mjs";
import { COMPILE_TIMEOUT } from "../support/practice-tab.mjs";

const EXERCISE = "radimet-pi";
const PROGRAM = "radimet";
const MAIN = "radimet.cpp";
// A name that would run a script if it were ever taken for markup.
const MARKUP_NAME = 'Eva <img src="x" onerror="window.markupRan = true"><b>Ruiz</b>';

// Each bad file, with the start of the line that the page must say of it.
function badFiles(good) {
  const later = JSON.parse(good);
  later.version = 2;
  return [
    { name: "notas.txt", text: "Ana: 10\nBeto: 7\n", line: "no es una entrega" },
    { name: "cortada.json", text: good.slice(0, Math.floor(good.length * 0.6)), line: "está incompleta" },
    { name: "futura.json", text: JSON.stringify(later), line: "es de la versión 2 del formato" },
    {
      name: "grande.json",
      text: good.replace(/\n$/, " ".repeat(1_100_000)),
      line: "pesa 1,1 MB, más que el límite de 1 MB",
    },
  ];
}

function classFiles(root) {
  const lesson = lessonFiles(root, PROGRAM);
  const solved = solvedProgram(root, PROGRAM, EXERCISE);
  const main = solved[MAIN];
  const work = (fuentes, estado = "bien") => ({ [EXERCISE]: { programa: PROGRAM, estado, fuentes } });
  const changed = (text) => ({ ...solved, [MAIN]: text });
  const good = handIn("Ana Pérez", work(solved), "ana@escuela.edu");
  return {
    good,
    files: [
      { name: "ana.json", text: good },
      // The lesson as it stands, which fails the check, claimed "bien".
      { name: "beto.json", text: handIn("Beto Gómez", work(lesson, "bien"), "1002") },
      {
        name: "carla.json",
        text: handIn("Carla Díaz", work(changed(`// Mi solución.\n${main.replaceAll("    ", "\t")}`)), "1003"),
      },
      {
        name: "dani.json",
        text: handIn("Dani Sosa", work(changed(main.replaceAll(" = ", "=").replaceAll("\n\n", "\n\n\n"))), "1004"),
      },
      // Its answer printed without end: stopped at the output's limit.
      {
        name: "eva.json",
        text: handIn(
          MARKUP_NAME,
          work(changed(main.replace("int main() {", 'int main() {\n    for (;;) std::cout << "pi";'))),
          "1005",
        ),
      },
      // An endless loop on one case: stopped at the time's limit.
      {
        name: "fede.json",
        text: handIn(
          "Fede Luna",
          work(changed(main.replace("radio = leido;", "radio = leido;\n        while (radio == 1) {\n        }"))),
          "1006",
        ),
      },
      ...badFiles(good),
    ],
  };
}

const EXPECTED = {
  "Ana Pérez": { estado: "bien", declarado: null, parecido: "Carla Díaz, Dani Sosa" },
  "Beto Gómez": { estado: "mal", declarado: "bien", parecido: null },
  "Carla Díaz": { estado: "bien", declarado: null, parecido: "Ana Pérez, Dani Sosa" },
  "Dani Sosa": { estado: "bien", declarado: null, parecido: "Ana Pérez, Carla Díaz" },
  [MARKUP_NAME]: { estado: "mal", declarado: "bien", parecido: null },
  "Fede Luna": { estado: "mal", declarado: "bien", parecido: null },
};

// The CSV that "Exportar" downloads: the page's object URL of it is read back, and the browser's
// own download left out (Firefox's panel takes the window's focus from the pages after this one).
async function exported(page) {
  await page.evaluate(() => {
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      window.exportedCsv = blob.text();
      return make(blob);
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download) click.call(this);
    };
  });
  await page.click('[data-accion="exportar"]');
  return page.evaluate(() => window.exportedCsv);
}

// The practice scenario's learner, as its hand-in came from the page: radimet-pi last checked on a
// program whose cases stop ("mal"), radimet-diametro solved.
const FROM_THE_PAGE = {
  name: "Lucía Fernández",
  cells: {
    [EXERCISE]: { estado: "mal", declarado: null, parecido: null },
    "radimet-diametro": { estado: "bien", declarado: null, parecido: null },
  },
};

export async function run({ engine, page, root, served, fail, shot, seconds }) {
  const { good, files: made } = classFiles(root);
  const fromPage = handedIn.get(engine);
  if (!fromPage) fail("the practice scenario handed nothing in through the page's «Entregar»");
  const files = fromPage ? [...made, { name: "entrega-lucia-fernandez.json", text: fromPage }] : made;
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.goto("docente.html");
  await page.waitForFunction(() => document.querySelector("input[data-entregas]"), null, { timeout: 30000 });
  const started = Date.now();
  await giveFiles(page, files);
  await untilChecked(page, COMPILE_TIMEOUT);
  console.log(`${engine}: teacher: ${files.length} files checked in ${seconds(started)} s`);
  await shot(page, "docente");

  // Each bad file, its own line, naming it; no line for a good one.
  const lines = await page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll("[data-error-entrega]")].map((line) => [
        line.dataset.errorEntrega,
        line.textContent,
      ]),
    ),
  );
  for (const { name, line } of badFiles(good)) {
    if (!lines[name]?.startsWith(`${name}: ${line}`))
      fail(`the line about ${name} says ${JSON.stringify(lines[name])}`);
  }
  if (Object.keys(lines).length !== 4) fail(`lines about bad files: ${JSON.stringify(lines)}`);

  const table = await classTable(page);
  for (const [learner, expected] of Object.entries(EXPECTED)) {
    const cell = table[learner]?.cells[EXERCISE];
    if (JSON.stringify(cell) !== JSON.stringify(expected)) {
      fail(`${learner}'s ${EXERCISE}: ${JSON.stringify(cell)}, not ${JSON.stringify(expected)}`);
    }
    const others = Object.entries(table[learner]?.cells ?? {}).filter(
      ([name, { estado }]) => name !== EXERCISE && estado !== "falta",
    );
    if (others.length) fail(`${learner}'s exercises not handed in: ${JSON.stringify(others)}`);
  }
  const rows = Object.keys(EXPECTED).length + (fromPage ? 1 : 0);
  if (Object.keys(table).length !== rows) fail(`the table's rows: ${Object.keys(table)}`);
  if (fromPage) {
    const { name, cells } = FROM_THE_PAGE;
    for (const [exercise, cell] of Object.entries(table[name]?.cells ?? {})) {
      const wanted = cells[exercise] ?? { estado: "falta", declarado: null, parecido: null };
      if (JSON.stringify(cell) !== JSON.stringify(wanted)) {
        fail(
          `${name}'s ${exercise}, handed in through the page: ${JSON.stringify(cell)}, not ${JSON.stringify(wanted)}`,
        );
      }
    }
    if (!table[name]) fail(`the hand-in made through the page has no row: ${Object.keys(table)}`);
  }

  // The name with markup is the text it is, and nothing of it ran.
  const markup = await page.evaluate(() => ({
    ran: window.markupRan === true,
    elements: document.querySelectorAll("[data-clase] img, [data-clase] b").length,
  }));
  if (table[MARKUP_NAME]?.name !== MARKUP_NAME)
    fail(`the name with markup shows as ${JSON.stringify(table[MARKUP_NAME]?.name)}`);
  if (markup.ran || markup.elements) fail(`the name's markup took effect: ${JSON.stringify(markup)}`);

  // A cell opens the report that the learner would have seen, and the sources as handed in.
  await page.click(`tr[data-alumno="Beto Gómez"] [data-ejercicio="${EXERCISE}"] button`);
  const opened = await page.evaluate(() => ({
    report: document.querySelector("[data-informe-texto]")?.textContent ?? "",
    source: document.querySelector('[data-fuente="radimet.cpp"]')?.textContent ?? "",
    said: document.querySelector("[data-informe]").textContent,
  }));
  if (!opened.report.includes(`${EXERCISE}, «`) || !opened.report.startsWith("Pasan 1 de 4 casos.")) {
    fail(`Beto's report: ${opened.report.slice(0, 300)}`);
  }
  if (opened.source !== lessonFiles(root, PROGRAM)[MAIN]) fail("Beto's radimet.cpp is not shown as handed in");
  if (!opened.said.includes("La entrega decía: bien"))
    fail(`Beto's report does not say what the file claimed: ${opened.said.slice(0, 300)}`);
  await page.click(`tr[data-alumno="Fede Luna"] [data-ejercicio="${EXERCISE}"] button`);
  const stopped = await page.evaluate(() => document.querySelector("[data-informe-texto]")?.textContent ?? "");
  if (!stopped.startsWith("Pasan 3 de 4 casos.")) fail(`Fede's report: ${stopped.slice(0, 300)}`);

  // "Exportar": the CSV holds the table.
  const csv = parse(await exported(page), { bom: true });
  const exercises = csv[0].slice(2, -1);
  if (
    csv[0][0] !== "Nombre" ||
    csv[0][1] !== "Correo o número" ||
    csv[0].at(-1) !== "Total" ||
    exercises.length !== 9
  ) {
    fail(`the CSV's header: ${csv[0]}`);
  }
  for (const row of csv.slice(1)) {
    const [name, , ...marks] = row;
    const shown = table[name];
    const expected = exercises.map((exercise) => (shown?.cells[exercise].estado === "bien" ? "1" : "0"));
    if (JSON.stringify(marks) !== JSON.stringify([...expected, shown?.total]))
      fail(`the CSV's row ${row} against the table`);
  }
  if (csv.length !== 1 + rows) fail(`the CSV has ${csv.length - 1} rows`);

  // Kept by the browser, the page checks with the network off: a hand-in given again.
  await page.goto("docente.html");
  await waitOfflineSaid(page, fail, "todo", "the teacher's page, before going offline");
  served.online(false);
  try {
    await page.goto("docente.html");
    await page.waitForFunction(() => document.querySelector("input[data-entregas]"), null, { timeout: 30000 });
    await giveFiles(page, [{ name: "ana.json", text: good }]);
    await untilChecked(page, COMPILE_TIMEOUT);
    const offline = await classTable(page);
    if (offline["Ana Pérez"]?.cells[EXERCISE].estado !== "bien")
      fail(`offline, Ana's check: ${JSON.stringify(offline)}`);
  } finally {
    served.online(true);
  }
}
