// Hand-ins made as a learner's page makes them (src/hand-in/format.js), from the repository's
// lessons and their solutions, for the teacher's page's tests and its benchmark; and the teacher's
// page given files, as a teacher's choice in its file input gives them.
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { makeHandIn } from "../../src/hand-in/format.js";

/** A lesson's own files, as the editors start with them: { name: text }. */
export function lessonFiles(root, program) {
  return Object.fromEntries(
    readdirSync(join(root, program))
      .filter((file) => /\.(cpp|h)$/.test(file))
      .map((file) => [file, readFileSync(join(root, program, file), "utf8")]),
  );
}

/** A program's files with an exercise's solution applied (PROGRAM/soluciones/EXERCISE.patch). */
export function solvedProgram(root, program, exercise) {
  const scratch = mkdtempSync(join(tmpdir(), "hand-in-"));
  try {
    cpSync(join(root, program), join(scratch, program), { recursive: true });
    execFileSync("git", ["apply", resolve(root, program, "soluciones", `${exercise}.patch`)], { cwd: scratch });
    return lessonFiles(scratch, program);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

/** Every exercise of the repository: [{ name, program }], in the programs' order. */
export function allExercises(root, programs) {
  return programs.flatMap((program) =>
    JSON.parse(readFileSync(join(root, "ejercicios", `${program}.json`), "utf8")).exercises.map(({ name }) => ({
      name,
      program,
    })),
  );
}

/**
 * One hand-in's text: `alumno` (and `correo`) handed in `work`, { exercise: { programa, estado,
 * fuentes } }, as the page writes it.
 */
export const handIn = (alumno, work, correo = "") =>
  makeHandIn({
    alumno,
    correo,
    sitio: "pruebas",
    at: new Date("2027-01-02T10:00:00Z"),
    exercises: Object.fromEntries(
      Object.entries(work).map(([name, each]) => [name, { comprobado: new Date("2027-01-02T09:30:00Z"), ...each }]),
    ),
  });

/**
 * Gives the teacher's page `files` ([{ name, text }], text a string or an array of bytes) through
 * its file input, as a teacher's choice of files does: the input's files set, and its change
 * event fired. The same in every engine, where the drivers' own ways to choose files differ.
 */
export const giveFiles = (page, files) =>
  page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const { name, text } of files) {
      const body = typeof text === "string" ? text : new Uint8Array(text);
      transfer.items.add(new File([body], name, { type: "application/json" }));
    }
    const input = document.querySelector("input[data-entregas]");
    input.files = transfer.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  }, files);

/** Waits until the teacher's page has checked every exercise of the class, or was stopped. */
export const untilChecked = (page, timeout) =>
  page.waitForFunction(
    () => {
      const said = document.querySelector("[data-progreso-clase]");
      return (
        !said.hidden &&
        said.dataset.hechos === said.dataset.total &&
        document.querySelector('[data-accion="detener"]').hidden &&
        !document.querySelector('[data-accion="exportar"]').disabled
      );
    },
    null,
    { timeout },
  );

/** The class's table as the page shows it: { learner: { exercise: { estado, declarado, parecido } }, total }. */
export const classTable = (page) =>
  page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll("[data-clase] tr[data-alumno]")].map((row) => [
        row.dataset.alumno,
        {
          cells: Object.fromEntries(
            [...row.querySelectorAll("[data-ejercicio]")].map((cell) => [
              cell.dataset.ejercicio,
              {
                estado: cell.dataset.estado,
                declarado: cell.dataset.declarado ?? null,
                parecido: cell.dataset.parecido ?? null,
              },
            ]),
          ),
          name: row.querySelector("th").textContent,
          total: row.querySelector("[data-total]").dataset.total,
        },
      ]),
    ),
  );

/**
 * The hand-ins that a learner's page downloaded in this run, by engine: the practice scenario's
 * "Entregar", read back by the teacher's scenario, which comes later in the same session.
 */
export const handedIn = new Map();

/**
 * Clicks `selector` ("Entregar") and resolves to the file that the page downloaded then, {
 * name, text }, or null when it downloaded none: the page's object URL and its link, read back.
 */
export async function downloaded(page, selector) {
  await page.evaluate(() => {
    window.downloadedFile = null;
    for (const said of document.querySelectorAll("[data-entrega-dice]")) said.textContent = "";
    window.testDownloads ??= { make: URL.createObjectURL, click: HTMLAnchorElement.prototype.click };
    const { make, click } = window.testDownloads;
    let blob = null;
    URL.createObjectURL = (made) => {
      blob = made;
      return make(made);
    };
    // The file is taken as the page gives it; the browser's own download is left out: Firefox's
    // shows a panel that takes the window's focus from the page, and the terminal then draws no
    // cursor for the scenarios after this one.
    HTMLAnchorElement.prototype.click = function () {
      if (!blob || !this.download) return click.call(this);
      window.downloadedFile = blob.text().then((text) => ({ name: this.download, text }));
    };
  });
  await page.click(selector);
  // The page says what it did once it has: the site's build is read first.
  await page.waitForFunction(
    () => [...document.querySelectorAll("[data-entrega-dice]")].some((said) => said.textContent),
    null,
    { timeout: 10000 },
  );
  return page.evaluate(() => window.downloadedFile);
}
