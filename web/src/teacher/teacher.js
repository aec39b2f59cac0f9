// The teacher's page, docente.html: the class's hand-ins, chosen or dropped, read with every
// check that a file from outside needs (hand-in/format.js), each bad one said in one Spanish line
// that names it ([data-error-entrega=FILE]); every exercise of every hand-in checked again
// (class-check.js), its progress said and the checking stoppable; the class's table
// (class-table.js), the same sources marked; and the grades exported as CSV.

import { BadHandIn, readHandIn, tooLarge } from "../hand-in/format.js";
import { gradesCsv } from "../hand-in/grades-csv.js";
import { handInKeys, sameSources } from "../hand-in/similarity.js";
import { SITE, siteUrl } from "../site-paths.js";
import { ClassCheck } from "./class-check.js";
import { ClassTable } from "./class-table.js";
import { droppedFiles, listed } from "./read-files.js";

const main = document.querySelector("[data-docente]");
const input = main.querySelector("input[data-entregas]");
const dropZone = main.querySelector("[data-soltar]");
const progress = main.querySelector("[data-progreso-clase]");
const bar = main.querySelector("progress");
const stopButton = main.querySelector('[data-accion="detener"]');
const exportButton = main.querySelector('[data-accion="exportar"]');
const errors = main.querySelector("[data-errores]");
const programs = main.dataset.programas.split(" ");
const lessonFiles = JSON.parse(main.querySelector("[data-lecciones]").textContent);

let current = null; // { check, table }: the class being checked

// The lesson's own files of each program: handed in unchanged, they say nothing of copying.
const lessons = Promise.all(
  Object.entries(lessonFiles).map(async ([program, files]) => [
    program,
    Object.fromEntries(
      await Promise.all(
        files.map(async (file) => [
          file,
          await fetch(siteUrl(`${SITE.sources}/${program}/${file}`)).then((response) => response.text()),
        ]),
      ),
    ),
  ]),
).then(Object.fromEntries);

// One line under the file input about the file `name`: an error (the file is not checked) or a
// warning (it is, in part or not at all, for the reason given).
function say(name, text, kind = "error") {
  const line = document.createElement("li");
  line.setAttribute(kind === "error" ? "data-error-entrega" : "data-aviso-entrega", name);
  const file = document.createElement("code");
  file.textContent = name;
  line.append(file, `: ${text}`);
  errors.append(line);
}

async function readOne({ file }) {
  // A file over the limit is not even read: its size says enough.
  const large = tooLarge(file.size);
  if (large) throw large;
  return readHandIn(await file.arrayBuffer());
}

// The hand-ins of `files` that can be checked, each bad file said; of two hand-ins of one
// learner, the later one.
async function readAll(files, known) {
  const read = [];
  for (const each of files) {
    let handIn;
    try {
      handIn = await readOne(each);
    } catch (error) {
      say(each.name, error instanceof BadHandIn ? error.message : `no se pudo leer (${error.message}).`);
      continue;
    }
    // What this site has no exercise for, or names another program, is left out and said.
    const unknown = Object.entries(handIn.ejercicios).filter(
      ([exercise, { programa }]) => known.get(exercise)?.program !== programa,
    );
    for (const [exercise] of unknown) delete handIn.ejercicios[exercise];
    if (unknown.length) {
      const names = unknown.map(([exercise]) => exercise).join(", ");
      say(
        each.name,
        `este sitio no tiene ${unknown.length === 1 ? "el ejercicio" : "los ejercicios"} ${names}: no se comprueba${unknown.length === 1 ? "" : "n"}.`,
        "aviso",
      );
    }
    const before = read.findIndex((other) => other.handIn.alumno === handIn.alumno);
    if (before >= 0) {
      const [older, newer] =
        read[before].handIn.hecha <= handIn.hecha
          ? [read[before], { name: each.name, handIn }]
          : [{ name: each.name, handIn }, read[before]];
      say(
        older.name,
        `es otra entrega de ${handIn.alumno}, más vieja que ${newer.name}: se usa la más nueva.`,
        "aviso",
      );
      read[before] = newer;
    } else {
      read.push({ name: each.name, handIn });
    }
  }
  return read.map(({ handIn }) => handIn);
}

function showProgress(done, total) {
  progress.hidden = false;
  progress.dataset.hechos = String(done);
  progress.dataset.total = String(total);
  progress.textContent =
    done < total
      ? `Comprobando: ${done} de ${total} ejercicios.`
      : `Listo: ${total} de ${total} ejercicios comprobados.`;
  bar.hidden = false;
  bar.max = Math.max(total, 1);
  bar.value = done;
}

async function checkClass(files) {
  current?.check.stop();
  errors.replaceChildren();
  exportButton.disabled = true;
  // How many checkers side by side may be given (docente.html?comprobadores=N), for a benchmark.
  const asked = Number(new URLSearchParams(location.search).get("comprobadores"));
  const check = new ClassCheck(programs, asked >= 1 && asked <= 8 ? { workers: asked } : {});
  const exercises = await check.exercises();
  const known = new Map(exercises.map((exercise) => [exercise.name, exercise]));
  const handIns = await readAll(files, known);
  const table = new ClassTable(main.querySelector("[data-clase]"), main.querySelector("[data-informe]"), exercises);
  current = { check, table };
  table.show(handIns);
  // The sources are compared a hand-in at a time, the table drawn first: the page answers
  // meanwhile.
  const lessonSources = await lessons;
  const keys = [];
  for (const handIn of handIns) {
    await new Promise((next) => setTimeout(next));
    keys.push(handInKeys(handIn, lessonSources));
  }
  for (const [index, marked] of sameSources(handIns, lessonSources, keys)) {
    for (const [exercise, others] of marked) table.markSame(index, exercise, others);
  }
  const jobs = handIns.flatMap((handIn, index) =>
    exercises
      .filter(({ name }) => handIn.ejercicios[name])
      .map(({ name }) => ({ index, exercise: name, files: handIn.ejercicios[name].fuentes })),
  );
  let done = 0;
  showProgress(0, jobs.length);
  stopButton.hidden = jobs.length === 0;
  await check.run(jobs, (job, result) => {
    if (current?.check !== check) return;
    table.checked(job.index, job.exercise, result);
    if (result.estado !== "detenido") showProgress(++done, jobs.length);
  });
  if (current?.check !== check) return;
  if (check.stopped) {
    table.stopped();
    progress.textContent = `Detenido: ${done} de ${jobs.length} ejercicios comprobados.`;
  }
  stopButton.hidden = true;
  exportButton.disabled = handIns.length === 0;
}

input.addEventListener("change", () => {
  const files = listed(input.files);
  if (files.length) checkClass(files);
});
dropZone.addEventListener("dragover", (event) => {
  event.preventDefault();
  dropZone.classList.add("over");
});
dropZone.addEventListener("dragleave", () => dropZone.classList.remove("over"));
dropZone.addEventListener("drop", async (event) => {
  event.preventDefault();
  dropZone.classList.remove("over");
  const files = await droppedFiles(event.dataTransfer);
  if (files.length) checkClass(files);
});

stopButton.addEventListener("click", () => {
  current?.check.stop();
  stopButton.hidden = true;
});

exportButton.addEventListener("click", () => {
  if (!current) return;
  const text = gradesCsv(
    current.table.exercises.map(({ name }) => name),
    current.table.states(),
  );
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "text/csv;charset=utf-8" }));
  link.download = "calificaciones.csv";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
});
