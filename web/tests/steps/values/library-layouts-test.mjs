// The C++ library's layouts (src/steps/values/library-layouts.js): which types are shown by their
// contents, and where a std::string's characters and a std::vector's elements are, on memory
// written by hand as the page's library lays them out.
//
//     node --test web/tests/steps/values/library-layouts-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { libraryKind, stringParts, vectorParts } from "../../../src/steps/values/library-layouts.js";
import { Bytes, CHAR, DOUBLE, INT, pointer, record, STRING, vector } from "./made-by-hand.mjs";

const KINDS = [
  { name: "std::string", type: STRING, kind: "string" },
  { name: "std::vector<int>", type: vector(INT), kind: "vector" },
  {
    name: "std::vector<bool>, which packs its bits",
    type: { ...vector(INT), recordName: "vector<bool, std::__2::allocator<bool> >" },
    kind: null,
  },
  { name: "std::basic_string<wchar_t>", type: { ...STRING, recordName: "basic_string<wchar_t>" }, kind: null },
  { name: "a class of the learner's named like the library's", type: record("vectorial", 4, []), kind: null },
  { name: "a class without a name", type: { ...record("(anónimo)", 4, []), recordName: undefined }, kind: null },
  { name: "a pointer", type: pointer(CHAR), kind: null },
];

for (const { name, type, kind } of KINDS) {
  test(`library layouts: ${name} is shown ${kind ? `as a ${kind}` : "as it is"}`, () => {
    assert.equal(libraryKind(type), kind);
  });
}

// Each string at 0x100, its long characters at 0x200.
const STRINGS = [
  { name: "an empty string", write: (b) => b.shortString(0x100, ""), parts: { data: 0x100, size: 0, inside: true } },
  { name: "a short string", write: (b) => b.shortString(0x100, "Ana"), parts: { data: 0x100, size: 3, inside: true } },
  {
    name: "the longest short string",
    write: (b) => b.shortString(0x100, "diez letra"),
    parts: { data: 0x100, size: 10, inside: true },
  },
  {
    name: "a long string",
    write: (b) => b.longString(0x100, 0x200, "Ana Paz de la Torre"),
    parts: { data: 0x200, size: 19, inside: false },
  },
  { name: "a string whose bytes were not kept", write: (b) => b.u8(0x300, 0), parts: null },
  {
    name: "a long string kept only in part",
    write: (b) => b.i32(0x100, 0x200).u8(0x108, 0, 0, 0, 0x80),
    parts: null,
  },
];

for (const { name, write, parts } of STRINGS) {
  test(`library layouts: ${name}`, () => {
    const bytes = new Bytes();
    write(bytes);
    assert.deepEqual(stringParts(bytes.image(), STRING, 0x100), parts);
  });
}

test("library layouts: a string type whose fields are not the library's is not read", () => {
  const other = { ...STRING, fields: [{ name: "datos", type: pointer(CHAR), offset: 0 }] };
  assert.equal(stringParts(new Bytes().shortString(0x100, "Ana").image(), other, 0x100), null);
});

// Each vector at 0x100: its begin, end and capacity, and where its elements are.
const VECTORS = [
  { name: "an empty vector", element: INT, words: [0, 0, 0], parts: { data: 0, count: 0 } },
  { name: "three ints", element: INT, words: [0x200, 0x20c, 0x210], parts: { data: 0x200, count: 3 } },
  { name: "two doubles", element: DOUBLE, words: [0x200, 0x210, 0x210], parts: { data: 0x200, count: 2 } },
  { name: "an end before the beginning", element: INT, words: [0x210, 0x200, 0x210], parts: null },
  { name: "a vector whose pointers were not kept", element: INT, words: [0x200], parts: null },
];

for (const { name, element, words, parts } of VECTORS) {
  test(`library layouts: ${name}`, () => {
    const bytes = new Bytes();
    for (const [i, word] of words.entries()) bytes.i32(0x100 + 4 * i, word);
    const found = vectorParts(bytes.image(), vector(element), 0x100);
    assert.deepEqual(found && { data: found.data, count: found.count }, parts);
    if (found) assert.equal(found.element, element);
  });
}

test("library layouts: a vector of elements without a size is not read", () => {
  const empty = { kind: "record", name: "Vacio", size: 0, bases: [], fields: [] };
  const bytes = new Bytes().i32(0x100, 0x200).i32(0x104, 0x200).i32(0x108, 0x200);
  assert.equal(vectorParts(bytes.image(), vector(empty), 0x100), null);
});
