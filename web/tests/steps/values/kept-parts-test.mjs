// The parts of a value kept beside its own bytes (src/steps/values/kept-parts.js): which parts of
// a type live elsewhere in memory, and the stretches that a step keeps for them, read from a
// program's memory written by hand.
//
//     node --test web/tests/steps/values/kept-parts-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { followParts, followPlan } from "../../../src/steps/values/kept-parts.js";
import { LiveMemory } from "../../../src/steps/values/memory.js";
import { MAX_C_STRING, MAX_TEXT } from "../../../src/steps/values/value-reader.js";
import { array, Bytes, CHAR, INT, pointer, record, STRING, vector } from "./made-by-hand.mjs";

const PERSON = record("persona", 24, [
  ["edad", INT, 0],
  ["nombre", STRING, 4],
  ["apodo", pointer(CHAR), 16],
  ["_vptr$persona", pointer(CHAR), 20, { artificial: true }],
]);

// What followPlan finds in each type: its parts as "kind@offset".
const PLANS = [
  { name: "an int", type: INT, plan: [] },
  { name: "a pointer to an int", type: pointer(INT), plan: [] },
  { name: "a std::string", type: STRING, plan: ["string@0"] },
  { name: "a char pointer", type: pointer(CHAR), plan: ["cstring@0"] },
  {
    name: "a class with a string and a char pointer, not the compiler's own",
    type: PERSON,
    plan: ["string@4", "cstring@16"],
  },
  {
    name: "a class whose base holds them",
    type: record("alumno", 28, [["nota", INT, 24]], [[PERSON, 0]]),
    plan: ["string@4", "cstring@16"],
  },
  { name: "an array of strings", type: array(STRING, 3), plan: ["string@0", "string@12", "string@24"] },
  {
    name: "a vector of strings: the vector, its elements followed when kept",
    type: vector(STRING),
    plan: ["vector@0"],
  },
  { name: "a class only declared", type: { ...PERSON, incomplete: true }, plan: [] },
];

for (const { name, type, plan } of PLANS) {
  test(`kept parts: the plan of ${name}`, () => {
    assert.deepEqual(
      followPlan(type).map(({ kind, offset }) => `${kind}@${offset}`),
      plan,
    );
    assert.equal(followPlan(type), followPlan(type), "a plan is made once for each type");
  });
}

test("kept parts: a plan stops at 64 parts", () => {
  assert.equal(followPlan(array(STRING, 100)).length, 64);
});

const MEMORY = 0x2000;
// Each value at 0x100, in a memory of MEMORY bytes, and the stretches kept for it.
const PARTS = [
  {
    name: "a short string: nothing, its characters are inside it",
    type: STRING,
    write: (b) => b.shortString(0x100, "Ana"),
    kept: [],
  },
  {
    name: "a long string: its characters",
    type: STRING,
    write: (b) => b.longString(0x100, 0x400, "de la Torre y Pérez"),
    kept: [[0x400, 20]],
  },
  {
    name: "a string longer than is shown: as much as is shown",
    type: STRING,
    write: (b) => b.longString(0x100, 0x400, "z".repeat(300)),
    kept: [[0x400, MAX_TEXT]],
  },
  {
    name: "a vector of ints: its elements",
    type: vector(INT),
    write: (b) => b.i32(0x100, 0x400).i32(0x104, 0x40c).i32(0x108, 0x410),
    kept: [[0x400, 12]],
  },
  { name: "an empty vector: nothing", type: vector(INT), write: (b) => b.i32(0x100, 0).i32(0x104, 0), kept: [] },
  {
    name: "a vector of strings: its elements, and the long strings' characters",
    type: vector(STRING),
    write: (b) =>
      b
        .i32(0x100, 0x400)
        .i32(0x104, 0x418)
        .shortString(0x400, "Ana")
        .longString(0x40c, 0x800, "Bartolomé de las Casas"),
    kept: [
      [0x400, 24],
      [0x800, 23],
    ],
  },
  {
    name: "a char pointer: the text after it",
    type: pointer(CHAR),
    write: (b) => b.i32(0x100, 0x400),
    kept: [[0x400, MAX_C_STRING]],
  },
  {
    name: "a char pointer near the memory's end: up to it",
    type: pointer(CHAR),
    write: (b) => b.i32(0x100, MEMORY - 10),
    kept: [[MEMORY - 10, 10]],
  },
  { name: "a null char pointer: nothing", type: pointer(CHAR), write: (b) => b.i32(0x100, 0), kept: [] },
  {
    name: "a class: its string's characters and its char pointer's text",
    type: PERSON,
    write: (b) => b.longString(0x104, 0x400, "Ana María López").i32(0x110, 0x600),
    kept: [
      [0x400, 17], // its 15 characters, two of them of two bytes
      [0x600, MAX_C_STRING],
    ],
  },
];

for (const { name, type, write, kept } of PARTS) {
  test(`kept parts: ${name}`, () => {
    const bytes = new Bytes();
    write(bytes);
    const found = [];
    followParts(new LiveMemory(bytes.buffer(MEMORY)), type, 0x100, (address, length) => found.push([address, length]));
    assert.deepEqual(found, kept);
  });
}
