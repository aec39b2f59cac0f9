// The hand-in file (src/hand-in/format.js): what makeHandIn writes reads back as it was, and
// readHandIn refuses each kind of bad file with its own Spanish line, on files made here.
//
//     node --test web/tests/hand-in/format-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { BadHandIn, FORMAT, MAX_BYTES, makeHandIn, readHandIn } from "../../src/hand-in/format.js";

const bytes = (text) => new TextEncoder().encode(text);

const WORK = {
  alumno: "  Ana Pérez <b>  ",
  correo: "ana@escuela.edu",
  sitio: "31f5fc25cb2b263b",
  at: new Date("2027-01-02T09:05:00.250Z"),
  exercises: {
    "radimet-pi": {
      programa: "radimet",
      estado: "bien",
      comprobado: new Date("2027-01-02T08:51:12Z"),
      comprobaciones: 3,
      fuentes: { "radimet.cpp": "int main() {}\n", "circulo.h": "// ñ «» \u0000\n" },
    },
  },
};

test("a hand-in made reads back with the learner's words as typed, trimmed, and the times in UTC", () => {
  const handIn = readHandIn(bytes(makeHandIn(WORK)));
  assert.equal(handIn.formato, FORMAT);
  assert.equal(handIn.version, 1);
  assert.equal(handIn.alumno, "Ana Pérez <b>");
  assert.equal(handIn.correo, "ana@escuela.edu");
  assert.equal(handIn.hecha, "2027-01-02T09:05:00Z");
  assert.equal(handIn.origen, "pagina");
  assert.deepEqual(handIn.ejercicios["radimet-pi"], {
    programa: "radimet",
    estado: "bien",
    comprobado: "2027-01-02T08:51:12Z",
    comprobaciones: 3,
    fuentes: WORK.exercises["radimet-pi"].fuentes,
  });
});

test("a hand-in that could not be read back is not made", () => {
  assert.throws(() => makeHandIn({ ...WORK, alumno: "   " }), /not a hand-in/);
  const badFile = { ...WORK.exercises["radimet-pi"], fuentes: { "../x.cpp": "" } };
  assert.throws(() => makeHandIn({ ...WORK, exercises: { "radimet-pi": badFile } }), /not a hand-in/);
});

// A good hand-in's object, changed by `change`, as a file.
function changed(change) {
  const value = JSON.parse(makeHandIn(WORK));
  change(value);
  return JSON.stringify(value);
}
const made = makeHandIn(WORK);

const BAD = [
  {
    name: "over the size limit",
    file: `${made}${" ".repeat(MAX_BYTES)}`,
    kind: "grande",
    line: /^pesa 1,\d MB, más que el límite de 1 MB/,
  },
  {
    name: "not text",
    file: new Uint8Array([0x7b, 0xff, 0xfe, 0x7d]),
    kind: "no-entrega",
    line: /no es un archivo de texto/,
  },
  { name: "some other JSON", file: '{"name": "x"}', kind: "no-entrega", line: /^no es una entrega/ },
  { name: "a list", file: "[1, 2]", kind: "no-entrega", line: /^no es una entrega/ },
  {
    name: "a C++ source",
    file: "#include <iostream>\nint main() {}\n",
    kind: "no-entrega",
    line: /^no es una entrega/,
  },
  { name: "empty", file: "", kind: "no-entrega", line: /^no es una entrega/ },
  { name: "cut short", file: made.slice(0, made.length / 2), kind: "cortada", line: /^está incompleta/ },
  { name: "a later version", file: changed((v) => (v.version = 2)), kind: "version", line: /versión 2 del formato/ },
  { name: "no version", file: changed((v) => delete v.version), kind: "version", line: /una versión del formato/ },
  { name: "no name", file: changed((v) => (v.alumno = "")), kind: "danada", line: /falta el nombre/ },
  {
    name: "a name of 201 characters",
    file: changed((v) => (v.alumno = "a".repeat(201))),
    kind: "danada",
    line: /nombre/,
  },
  { name: "a number for the e-mail", file: changed((v) => (v.correo = 5)), kind: "danada", line: /correo/ },
  { name: "no time", file: changed((v) => (v.hecha = "ayer")), kind: "danada", line: /fecha/ },
  { name: "another origin", file: changed((v) => (v.origen = "otro")), kind: "danada", line: /dónde/ },
  {
    name: "exercises as a list",
    file: changed((v) => (v.ejercicios = [])),
    kind: "danada",
    line: /lista de ejercicios/,
  },
  {
    name: "an exercise's name with markup",
    file: changed((v) => (v.ejercicios["<img src=x>"] = v.ejercicios["radimet-pi"])),
    kind: "danada",
    line: /nombre que no se entiende/,
  },
  {
    name: "an unknown program",
    file: changed((v) => (v.ejercicios["radimet-pi"].programa = "otro")),
    kind: "danada",
    line: /programa/,
  },
  {
    name: "a verdict other than bien or mal",
    file: changed((v) => (v.ejercicios["radimet-pi"].estado = "falta")),
    kind: "danada",
    line: /bien o mal/,
  },
  {
    name: "no check time",
    file: changed((v) => delete v.ejercicios["radimet-pi"].comprobado),
    kind: "danada",
    line: /cuándo/,
  },
  {
    name: "zero checks",
    file: changed((v) => (v.ejercicios["radimet-pi"].comprobaciones = 0)),
    kind: "danada",
    line: /comprobaciones/,
  },
  {
    name: "no files",
    file: changed((v) => (v.ejercicios["radimet-pi"].fuentes = {})),
    kind: "danada",
    line: /archivos/,
  },
  {
    name: "a file's name with a path",
    file: changed((v) => (v.ejercicios["radimet-pi"].fuentes = { "../../etc/passwd.h": "" })),
    kind: "danada",
    line: /nombre que no es el de un archivo/,
  },
  {
    name: "a file that is no source",
    file: changed((v) => (v.ejercicios["radimet-pi"].fuentes = { "datos.txt": "" })),
    kind: "danada",
    line: /nombre que no es el de un archivo/,
  },
  {
    name: "a file's text that is not text",
    file: changed((v) => (v.ejercicios["radimet-pi"].fuentes = { "a.cpp": { x: 1 } })),
    kind: "danada",
    line: /no tiene su texto/,
  },
];

for (const { name, file, kind, line } of BAD) {
  test(`refused: ${name}`, () => {
    const read = () => readHandIn(typeof file === "string" ? bytes(file) : file);
    assert.throws(read, (error) => {
      assert.ok(error instanceof BadHandIn, `${error}`);
      assert.equal(error.kind, kind);
      assert.match(error.message, line);
      return true;
    });
  });
}

test("a file just under the limit, and one with a byte order mark, are read", () => {
  const padded = made.replace(/\n$/, " ".repeat(MAX_BYTES - bytes(made).length + 1));
  assert.equal(bytes(padded).length, MAX_BYTES);
  assert.equal(readHandIn(bytes(padded)).alumno, "Ana Pérez <b>");
  assert.equal(readHandIn(bytes(`\uFEFF${made}`)).alumno, "Ana Pérez <b>");
});
