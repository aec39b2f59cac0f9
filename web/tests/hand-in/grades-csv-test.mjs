// The class's grades as CSV (src/hand-in/grades-csv.js), read back by a CSV library as a
// gradebook reads it: one row per learner, 1 for "bien" and 0 otherwise, the total, and a name
// with commas, quotes, a line break or a formula's first sign kept as the text it is.
//
//     node --test web/tests/hand-in/grades-csv-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { parse } from "csv-parse/sync";
import { gradesCsv } from "../../src/hand-in/grades-csv.js";

test("the grades read back as the table they come from", () => {
  const exercises = ["radimet-pi", "filsum-doce", "ciclorep-camion"];
  const rows = [
    { alumno: "Ana Pérez", correo: "ana@escuela.edu", estados: { "radimet-pi": "bien", "filsum-doce": "mal" } },
    { alumno: 'Beto "el Rápido", segundo\nde la lista', correo: "", estados: { "ciclorep-camion": "bien" } },
    {
      alumno: '=HYPERLINK("x")',
      correo: "+34 600",
      estados: { "radimet-pi": "bien", "filsum-doce": "bien", "ciclorep-camion": "bien" },
    },
  ];
  const text = gradesCsv(exercises, rows);
  assert.ok(text.startsWith("\uFEFFNombre,"), "UTF-8 with its mark first");
  assert.ok(text.endsWith("\r\n"));
  const read = parse(text, { bom: true, relax_column_count: false });
  assert.deepEqual(read, [
    ["Nombre", "Correo o número", ...exercises, "Total"],
    ["Ana Pérez", "ana@escuela.edu", "1", "0", "0", "1"],
    ['Beto "el Rápido", segundo\nde la lista', "", "0", "0", "1", "1"],
    ['\'=HYPERLINK("x")', "'+34 600", "1", "1", "1", "3"],
  ]);
});
