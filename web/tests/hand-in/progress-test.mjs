// What the page keeps of a learner's work (src/hand-in/progress.js), in a Storage made here: the
// learner given once, each exercise's last check with how many were made, the hand-in made of it
// and read back, a learner's work forgotten for the next, and an entry that cannot be read.
//
//     node --test web/tests/hand-in/progress-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { readHandIn } from "../../src/hand-in/format.js";
import { PROGRESS_KEY, Progress } from "../../src/hand-in/progress.js";

// A Storage as localStorage is one: texts by key.
function storage(entries = {}) {
  const kept = new Map(Object.entries(entries));
  return {
    getItem: (key) => (kept.has(key) ? kept.get(key) : null),
    setItem: (key, value) => kept.set(key, String(value)),
    removeItem: (key) => kept.delete(key),
    kept,
  };
}

const FILES = { "radimet.cpp": "int main() {}\n" };

test("each exercise keeps its last check and counts them; the hand-in holds them as kept", () => {
  const progress = new Progress(storage());
  progress.setLearner({ alumno: "Ana Pérez", correo: "ana@escuela.edu" });
  progress.recordCheck("radimet-pi", {
    programa: "radimet",
    estado: "mal",
    fuentes: FILES,
    at: new Date("2027-01-02T08:00:00Z"),
  });
  const solved = { "radimet.cpp": "// pi\nint main() {}\n" };
  progress.recordCheck("radimet-pi", {
    programa: "radimet",
    estado: "bien",
    fuentes: solved,
    at: new Date("2027-01-02T08:10:00Z"),
  });
  progress.recordCheck("filsum-doce", {
    programa: "filsum",
    estado: "mal",
    fuentes: { "filsum.cpp": "" },
    at: new Date("2027-01-02T08:20:00Z"),
  });
  assert.deepEqual(progress.exercise("radimet-pi"), {
    programa: "radimet",
    estado: "bien",
    comprobado: "2027-01-02T08:10:00Z",
    comprobaciones: 2,
    fuentes: solved,
  });
  assert.equal(progress.exercise("radimet-diametro"), null);
  const handIn = readHandIn(
    new TextEncoder().encode(progress.handIn({ sitio: "abc", at: new Date("2027-01-02T09:00:00Z") })),
  );
  assert.equal(handIn.alumno, "Ana Pérez");
  assert.equal(handIn.correo, "ana@escuela.edu");
  assert.equal(handIn.sitio, "abc");
  assert.deepEqual(Object.keys(handIn.ejercicios).sort(), ["filsum-doce", "radimet-pi"]);
  assert.equal(handIn.ejercicios["radimet-pi"].comprobaciones, 2);
});

test("the work survives a new Progress on the same storage, as a reload, and is gone once cleared", () => {
  const kept = storage();
  new Progress(kept).setLearner({ alumno: "Beto" });
  new Progress(kept).recordCheck("radimet-pi", { programa: "radimet", estado: "bien", fuentes: FILES });
  const again = new Progress(kept);
  assert.deepEqual(again.learner(), { alumno: "Beto", correo: "" });
  assert.equal(again.exercise("radimet-pi").estado, "bien");
  again.clear();
  assert.equal(kept.kept.has(PROGRESS_KEY), false);
  assert.deepEqual(new Progress(kept).learner(), { alumno: "", correo: "" });
  assert.deepEqual(new Progress(kept).exercises(), {});
});

test("an entry that cannot be read is nothing kept, and a hand-in with no name is not made", () => {
  for (const broken of ["{", "null", "[]", '{"ejercicios": 3}']) {
    const progress = new Progress(storage({ [PROGRESS_KEY]: broken }));
    assert.deepEqual(progress.exercises(), {}, broken);
    progress.recordCheck("radimet-pi", { programa: "radimet", estado: "mal", fuentes: FILES });
    assert.equal(progress.exercise("radimet-pi").comprobaciones, 1);
    assert.throws(() => progress.handIn(), /not a hand-in/);
  }
});
