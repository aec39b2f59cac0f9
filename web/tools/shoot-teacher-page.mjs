// Makes the picture of the teacher's page that the README's teachers' section shows
// (web/docente.png): a small class of hand-ins, made as the learner's page makes them, checked
// again in docente.html in Chromium, the table and its lines in one picture.
//
//   node web/tools/shoot-teacher-page.mjs --site build/web/sitio --root . --out web/docente.png
import { parseArgs } from "node:util";
import { launchPage } from "../tests/support/browser-page.mjs";
import { giveFiles, handIn, lessonFiles, solvedProgram, untilChecked } from "../tests/support/hand-ins.mjs";
import { serveSite } from "../tests/support/site-browser.mjs";

const { values } = parseArgs({
  options: { site: { type: "string" }, root: { type: "string" }, out: { type: "string" } },
});
const { root } = values;
const solved = (program, exercise, estado = "bien") => ({
  [exercise]: { programa: program, estado, fuentes: solvedProgram(root, program, exercise) },
});
const lesson = (program, exercise, estado = "mal") => ({
  [exercise]: { programa: program, estado, fuentes: lessonFiles(root, program) },
});
const spaced = (program, exercise) => {
  const fuentes = solvedProgram(root, program, exercise);
  fuentes[`${program}.cpp`] = `// Lo hice yo.\n${fuentes[`${program}.cpp`].replaceAll("    ", "  ")}`;
  return { [exercise]: { programa: program, estado: "bien", fuentes } };
};
const files = [
  [
    "ana.json",
    handIn("Ana Pérez", { ...solved("radimet", "radimet-pi"), ...solved("filsum", "filsum-doce") }, "ana@escuela.edu"),
  ],
  [
    "beto.json",
    handIn(
      "Beto Gómez",
      { ...lesson("radimet", "radimet-pi", "bien"), ...solved("filsum", "filsum-doce") },
      "beto@escuela.edu",
    ),
  ],
  [
    "carla.json",
    handIn(
      "Carla Díaz",
      { ...spaced("radimet", "radimet-pi"), ...lesson("filsum", "filsum-doce") },
      "carla@escuela.edu",
    ),
  ],
  [
    "dani.json",
    handIn(
      "Dani Sosa",
      { ...solved("ciclorep", "ciclorep-mediana"), ...solved("radimet", "radimet-diametro") },
      "dani@escuela.edu",
    ),
  ],
  ["notas.txt", "Ana: 10\n"],
].map(([name, text]) => ({ name, text }));

const served = await serveSite(values.site);
const page = await launchPage("chromium", served.origin);
try {
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.goto("docente.html");
  await page.waitForFunction(() => document.querySelector("input[data-entregas]"), null, { timeout: 30000 });
  await giveFiles(page, files);
  await untilChecked(page, 300000);
  await page.playwright.locator("main").screenshot({ path: values.out });
  console.log(`the teacher's page drawn in ${values.out}`);
} finally {
  await page.close();
  served.stop();
}
