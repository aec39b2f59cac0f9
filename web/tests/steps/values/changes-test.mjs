// What changed in a value (src/steps/values/changes.js): which of its parts the program has
// written, from a memory of written bytes made by hand, and the places where two readings of a
// value differ.
//
//     node --test web/tests/steps/values/changes-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { differences, writtenMask } from "../../../src/steps/values/changes.js";
import { MemoryImage } from "../../../src/steps/values/memory.js";
import { array, CHAR, INT, pointer, record, STRING } from "./made-by-hand.mjs";

// The written bytes of a value at 0x100: 1 where the program wrote, from a list of 0s and 1s
// (each covering one byte) or of runs [value, count].
const written = (...runs) => {
  const bytes = runs.flatMap((run) => (Array.isArray(run) ? Array(run[1]).fill(run[0]) : [run]));
  return new MemoryImage([{ address: 0x100, bytes: Uint8Array.from(bytes) }]);
};
const BASE = record("vehiculo", 8, [
  ["_vptr$vehiculo", pointer(INT), 0, { artificial: true }],
  ["peso", INT, 4],
]);
const MOPED = record("moto", 12, [["ruedas", INT, 8]], [[BASE, 0]]);

const MASKS = [
  { name: "an int written", type: INT, bytes: written([1, 4]), mask: true },
  { name: "an int never written", type: INT, bytes: written([0, 4]), mask: false },
  { name: "an int of which one byte was written", type: INT, bytes: written(0, 0, 1, 0), mask: true },
  { name: "an int whose written bytes were not kept: written", type: INT, bytes: new MemoryImage([]), mask: true },
  { name: "an array written all through", type: array(INT, 4), bytes: written([1, 16]), mask: true },
  { name: "an array never written", type: array(INT, 4), bytes: written([0, 16]), mask: false },
  {
    name: "an array written every other cell",
    type: array(INT, 4),
    bytes: written([1, 4], [0, 4], [1, 4], [0, 4]),
    mask: [true, false, true, false],
  },
  {
    name: "a matrix of which one row was written",
    type: array(array(INT, 2), 2),
    bytes: written([1, 8], [0, 8]),
    mask: [true, false],
  },
  {
    name: "an object whose base was written, not its own field",
    type: MOPED,
    bytes: written([0, 4], [1, 4], [0, 4]),
    mask: { bases: [true], fields: { ruedas: false } },
  },
  {
    name: "an object written but for the compiler's vtable pointer",
    type: MOPED,
    bytes: written([0, 4], [1, 8]),
    mask: true,
  },
  { name: "a std::string, one part as a whole", type: STRING, bytes: written([0, 11], 1), mask: true },
  // A char array is shown as one text: written as a whole once any of it is; a row of a char
  // matrix stays a row of cells.
  {
    name: "a char array of which the first chars were written",
    type: array(CHAR, 8),
    bytes: written([1, 3], [0, 5]),
    mask: true,
  },
  { name: "a char array never written", type: array(CHAR, 8), bytes: written([0, 8]), mask: false },
  {
    name: "a char matrix of which one cell was written",
    type: array(array(CHAR, 2), 2),
    bytes: written(1, 0, 0, 0),
    mask: [[true, false], false],
  },
  {
    name: "an array longer than is shown: its first hundred cells",
    type: array(INT, 150),
    bytes: written([1, 400], [0, 200]),
    mask: true,
  },
];

for (const { name, type, bytes, mask } of MASKS) {
  test(`written: ${name}`, () => {
    assert.deepEqual(writtenMask(bytes, type, 0x100), mask);
  });
}

const object = (type, fields, bases = []) => ({ type, bases, fields });
const DIFFERENCES = [
  { name: "the same number", before: "3", after: "3", places: [] },
  { name: "another number", before: "3", after: "4", places: ["v"] },
  { name: "a value that was not there", before: undefined, after: "4", places: ["v"] },
  { name: "an array's cell", before: ["1", "2", "3"], after: ["1", "5", "3"], places: ["v[1]"] },
  {
    name: "a matrix's cells",
    before: [
      ["1", "2"],
      ["3", "4"],
    ],
    after: [
      ["1", "0"],
      ["0", "4"],
    ],
    places: ["v[0][1]", "v[1][0]"],
  },
  { name: "a vector that grew", before: ["7"], after: ["7", "9"], places: ["v[1]"] },
  { name: "a text that became a list", before: "no se puede mostrar", after: ["1"], places: ["v"] },
  {
    name: "an object's field",
    before: object("Punto", { x: "1", y: "2" }),
    after: object("Punto", { x: "1", y: "5" }),
    places: ["v.y"],
  },
  {
    name: "a base class's field, the object's own",
    before: object("moto", { ruedas: "2" }, [object("vehiculo", { peso: "90" })]),
    after: object("moto", { ruedas: "2" }, [object("vehiculo", { peso: "96" })]),
    places: ["v.peso"],
  },
  { name: "an object of another type", before: object("A", { x: "1" }), after: object("B", { x: "1" }), places: ["v"] },
  {
    name: "a reference to another place",
    before: { reference: "main: a", value: "1" },
    after: { reference: "main: b", value: "1" },
    places: ["v"],
  },
  {
    name: "the value that a reference refers to",
    before: { reference: "main: p", value: object("Punto", { x: "1" }) },
    after: { reference: "main: p", value: object("Punto", { x: "2" }) },
    places: ["v.x"],
  },
  { name: "a pointer to another place", before: { pointer: "main: a" }, after: { pointer: "nullptr" }, places: ["v"] },
  {
    name: "the text a char pointer points at",
    before: { pointer: "0x400", text: "hola" },
    after: { pointer: "0x400", text: "hoja" },
    places: ["v"],
  },
  { name: "a pointer to the same place", before: { pointer: "main: a" }, after: { pointer: "main: a" }, places: [] },
  {
    name: "the element that a pointer into an array points at",
    before: { pointer: "main: datos[2]", value: "4" },
    after: { pointer: "main: datos[2]", value: "40" },
    places: ["v"],
  },
];

for (const { name, before, after, places } of DIFFERENCES) {
  test(`differences: ${name}`, () => {
    const out = [];
    differences(before, after, "v", out);
    assert.deepEqual(out, places);
  });
}
