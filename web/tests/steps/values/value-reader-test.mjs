// The values of a program's variables as the step view shows them (src/steps/values/
// value-reader.js), read from a memory image written by hand: numbers, arrays and matrices,
// objects with their base classes' parts and bit-fields, strings and vectors, pointers and
// references named after the variable they point into, and what cannot be read.
//
//     node --test web/tests/steps/values/value-reader-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { UNREADABLE } from "../../../src/steps/values/format.js";
import { MAX_ITEMS, UNTERMINATED, ValueReader } from "../../../src/steps/values/value-reader.js";
import {
  array,
  Bytes,
  CHAR,
  DOUBLE,
  INT,
  pointer,
  record,
  reference,
  STRING,
  UNSIGNED,
  vector,
} from "./made-by-hand.mjs";

const MATRIX = array(array(INT, 3), 2);
const VEHICLE = record("vehiculo", 8, [
  ["_vptr$vehiculo", pointer(INT), 0, { artificial: true }],
  ["peso", INT, 4],
]);
const MOPED = record(
  "motocicleta",
  12,
  [
    ["ruedas", UNSIGNED, 8, { bitSize: 3, bitOffset: 64 }],
    ["motor", UNSIGNED, 8, { bitSize: 5, bitOffset: 67 }],
  ],
  [[VEHICLE, 0]],
);
const COLOR = { kind: "enum", name: "Color", size: 4, values: new Map([[5, "VERDE"]]) };
const LONG_TEXT = "de la Torre y Pérez";

// The program's variables: where each is, its type, and the bytes written there.
const VARIABLES = [
  {
    name: "matriz",
    at: 0x100,
    type: MATRIX,
    write: (b) => b.put(0x100, [1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0]),
  },
  {
    name: "moto",
    at: 0x200,
    type: MOPED,
    write: (b) =>
      b
        .i32(0x200, 0x999)
        .i32(0x204, 96)
        .u8(0x208, 2 | (17 << 3), 0, 0, 0),
  },
  { name: "nombre", at: 0x300, type: STRING, write: (b) => b.shortString(0x300, "Ana") },
  { name: "apellido", at: 0x310, type: STRING, write: (b) => b.longString(0x310, 0x400, LONG_TEXT) },
  {
    name: "notas",
    at: 0x320,
    type: vector(INT),
    write: (b) => b.i32(0x320, 0x420).i32(0x324, 0x428).i32(0x328, 0x430).i32(0x420, 7).i32(0x424, 9),
  },
  {
    name: "saludo",
    at: 0x330,
    type: pointer(CHAR),
    write: (b) => b.i32(0x330, 0x440).text(0x440, "hola").u8(0x444, 0),
  },
  { name: "celda", at: 0x334, type: pointer(INT), write: (b) => b.i32(0x334, 0x114) },
  { name: "fila", at: 0x338, type: pointer(INT), write: (b) => b.i32(0x338, 0x100) },
  { name: "filas", at: 0x36c, type: pointer(array(INT, 3)), write: (b) => b.i32(0x36c, 0x100) },
  { name: "segunda", at: 0x33c, type: reference(INT), write: (b) => b.i32(0x33c, 0x104) },
  { name: "nada", at: 0x340, type: pointer(INT), write: (b) => b.i32(0x340, 0) },
  { name: "lejos", at: 0x344, type: pointer(INT), write: (b) => b.i32(0x344, 0x9000) },
  { name: "vehiculo", at: 0x348, type: pointer(VEHICLE), write: (b) => b.i32(0x348, 0x200) },
  { name: "peso", at: 0x34c, type: pointer(INT), write: (b) => b.i32(0x34c, 0x204) },
  { name: "precio", at: 0x350, type: DOUBLE, write: (b) => b.f64(0x350, 96.5) },
  { name: "color", at: 0x358, type: COLOR, write: (b) => b.i32(0x358, 5) },
  { name: "largo", at: 0x360, type: pointer(CHAR), write: (b) => b.i32(0x360, 0x480).text(0x480, "x".repeat(90)) },
  { name: "cortado", at: 0x364, type: pointer(CHAR), write: (b) => b.i32(0x364, 0x4f0).text(0x4f0, "ab") },
  { name: "perdido", at: 0x368, type: pointer(CHAR), write: (b) => b.i32(0x368, 0x7000) },
  { name: "muchos", at: 0x600, type: array(INT, 150), write: (b) => b.put(0x600, Array(600).fill(0)) },
  { name: "olvidado", at: 0x900, type: INT, write: () => {} },
  // C strings in arrays: up to the '\0', or to the array's end and not a byte past it.
  { name: "palabra", at: 0xa00, type: array(CHAR, 8), write: (b) => b.text(0xa00, "Peña").put(0xa05, [0, 0, 0]) },
  { name: "sinFin", at: 0xa10, type: array(CHAR, 3), write: (b) => b.text(0xa10, "abcZ") },
  { name: "tablero", at: 0xa20, type: array(array(CHAR, 2), 2), write: (b) => b.text(0xa20, "xoox") },
  { name: "enPalabra", at: 0xa30, type: pointer(CHAR), write: (b) => b.i32(0xa30, 0xa01) },
  { name: "aMedias", at: 0x910, type: MOPED, write: (b) => b.i32(0x910, 0).i32(0x914, 40) },
  { name: "oculto", at: 0x920, type: { ...VEHICLE, name: "struct oculto", incomplete: true }, write: () => {} },
];
const GLOBAL = { name: "contador", at: 0x500, type: INT, write: (b) => b.i32(0x500, 3) };

const bytes = new Bytes();
for (const v of [...VARIABLES, GLOBAL]) v.write(bytes);
const places = [
  ...VARIABLES.map(({ name, at, type }) => ({ address: at, type, name, owner: "main" })),
  { address: GLOBAL.at, type: GLOBAL.type, name: GLOBAL.name, owner: null },
];
const reader = new ValueReader(bytes.image(), places);
const valueAt = (name) => {
  const v = [...VARIABLES, GLOBAL].find((each) => each.name === name);
  return reader.value(v.type, v.at);
};

const VALUES = [
  {
    of: "matriz",
    value: [
      ["1", "2", "3"],
      ["4", "5", "6"],
    ],
  },
  {
    of: "moto",
    value: {
      type: "motocicleta",
      bases: [{ type: "vehiculo", bases: [], fields: { peso: "96" } }],
      fields: { ruedas: "2", motor: "17" },
    },
  },
  { of: "nombre", value: '"Ana"' },
  { of: "apellido", value: JSON.stringify(LONG_TEXT) },
  { of: "notas", value: ["7", "9"] },
  { of: "saludo", value: { pointer: "0x440", text: "hola" } },
  // A pointer into an array shows the element it points at; to a field, no value.
  { of: "celda", value: { pointer: "main: matriz[1][2]", value: "6" } },
  // A pointer to a row's first int is the row, decayed; a pointer to a row, the matrix.
  { of: "fila", value: { pointer: "main: matriz[0]", value: "1" } },
  { of: "filas", value: { pointer: "main: matriz" } },
  { of: "segunda", value: { reference: "main: matriz[0][1]", value: "2" } },
  { of: "nada", value: { pointer: "nullptr" } },
  { of: "lejos", value: { pointer: "0x9000" } },
  { of: "vehiculo", value: { pointer: "main: moto (parte vehiculo)" } },
  { of: "peso", value: { pointer: "main: moto.peso" } },
  { of: "precio", value: "96.5" },
  { of: "color", value: "VERDE" },
  { of: "largo", value: { pointer: "0x480", text: `${"x".repeat(80)}…` } },
  { of: "cortado", value: { pointer: "0x4f0", text: "ab…" } },
  { of: "perdido", value: { pointer: "0x7000" } },
  { of: "muchos", value: Array(MAX_ITEMS).fill("0") },
  { of: "contador", value: "3" },
  { of: "olvidado", value: UNREADABLE },
  { of: "palabra", value: '"Peña"' },
  { of: "sinFin", value: `"abc"${UNTERMINATED}` },
  {
    of: "tablero",
    value: [
      ["'x'", "'o'"],
      ["'o'", "'x'"],
    ],
  },
  { of: "enPalabra", value: { pointer: "main: palabra[1]", text: "eña" } },
  {
    of: "aMedias",
    value: {
      type: "motocicleta",
      bases: [{ type: "vehiculo", bases: [], fields: { peso: "40" } }],
      fields: { ruedas: UNREADABLE, motor: UNREADABLE },
    },
  },
  { of: "oculto", value: { type: "struct oculto", bases: [], fields: {} } },
];

for (const { of, value } of VALUES) {
  test(`value reader: ${of}`, () => {
    assert.deepEqual(valueAt(of), value);
  });
}

test("value reader: a string longer than it shows is cut, and marked so", () => {
  const text = "y".repeat(300);
  const long = new Bytes().longString(0x100, 0x1000, text);
  assert.equal(new ValueReader(long.image(), []).value(STRING, 0x100), `"${"y".repeat(256)}"…`);
});

test("value reader: an address is named by the first variable that holds it, or by none", () => {
  assert.equal(reader.name(0x108, INT, false), "main: matriz[0][2]");
  assert.equal(reader.name(0x10c, array(INT, 3), false), "main: matriz[1]");
  assert.equal(reader.name(0x500, INT, false), "contador");
  assert.equal(reader.name(0x8000, INT, false), null);
  // The moto's vtable pointer is the compiler's: an address inside it names the object itself.
  assert.equal(reader.name(0x200, INT, false), "main: moto (parte vehiculo)");
});

// A constant's value as the DWARF gives it, its bits meaning what its type says.
const CONSTANTS = [
  { name: "an int", value: 5, type: INT, text: "5" },
  { name: "a negative int, as its 64 bits", value: 2n ** 64n - 3n, type: INT, text: "-3" },
  { name: "a double, as its bits", value: 0x4058200000000000n, type: DOUBLE, text: "96.5" },
  { name: "an enumerator", value: 5, type: COLOR, text: "VERDE" },
  { name: "a character", value: 97, type: CHAR, text: "'a'" },
  { name: "bytes that are no number", value: Uint8Array.of(1, 2), type: INT, text: UNREADABLE },
];

for (const { name, value, type, text } of CONSTANTS) {
  test(`value reader: a constant, ${name}`, () => {
    assert.equal(reader.constant(value, type), text);
  });
}
