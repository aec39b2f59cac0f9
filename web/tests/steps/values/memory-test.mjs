// The step view's memory (src/steps/values/memory.js): where a step's kept stretches have some
// bytes, and where the program's memory has them; a 32-bit word and a bit-field read from them.
//
//     node --test web/tests/steps/values/memory-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { LiveMemory, MemoryImage, readBits, readU32 } from "../../../src/steps/values/memory.js";

const stretch = (address, ...bytes) => ({ address, bytes: Uint8Array.from(bytes) });
// Given out of order, with an empty one: 100..103, 104..105 right after it, and 200..201.
const image = new MemoryImage([stretch(200, 7, 8), stretch(104, 5, 6), stretch(150), stretch(100, 1, 2, 3, 4)]);

// Where `size` bytes at `address` are, as the first byte found there; null when not kept.
const FIND = [
  { name: "the start of a stretch", address: 100, size: 4, first: 1 },
  { name: "inside a stretch, to its very end", address: 102, size: 2, first: 3 },
  { name: "the stretch that starts where another ends", address: 104, size: 2, first: 5 },
  { name: "one byte past a stretch's end", address: 103, size: 2, first: null },
  { name: "across two stretches side by side: not one stretch", address: 102, size: 4, first: null },
  { name: "before every stretch", address: 99, size: 1, first: null },
  { name: "between stretches", address: 150, size: 1, first: null },
  { name: "the last stretch", address: 201, size: 1, first: 8 },
  { name: "past the last one", address: 202, size: 1, first: null },
];

for (const { name, address, size, first } of FIND) {
  test(`memory image: ${name}`, () => {
    const place = image.find(address, size);
    assert.equal(place ? place.view.getUint8(place.at) : null, first);
  });
}

const LIVE = [
  { name: "inside the memory", address: 4, size: 4, found: true },
  { name: "to its very end", address: 12, size: 4, found: true },
  { name: "past its end", address: 13, size: 4, found: false },
  { name: "at a negative address", address: -1, size: 2, found: false },
];

for (const { name, address, size, found } of LIVE) {
  test(`live memory: ${name}`, () => {
    const place = new LiveMemory(new ArrayBuffer(16)).find(address, size);
    assert.equal(place !== null, found);
    if (found) assert.equal(place.at, address);
  });
}

test("memory: a 32-bit word is read little-endian, and none where nothing was kept", () => {
  const words = new MemoryImage([stretch(8, 0x78, 0x56, 0x34, 0x12, 0xff, 0xff, 0xff, 0xff)]);
  assert.equal(readU32(words, 8), 0x12345678);
  assert.equal(readU32(words, 12), 0xffffffff);
  assert.equal(readU32(words, 13), null);
});

// A bit-field's bits from the start of its record: little-endian, across bytes too.
const BITS = [
  { name: "the low bits of the first byte", bytes: [0b1010_1101], bitOffset: 0, bitSize: 3, value: 0b101 },
  { name: "the high bit of a byte", bytes: [0b1000_0000], bitOffset: 7, bitSize: 1, value: 1 },
  { name: "bits across two bytes", bytes: [0b1100_0000, 0b0000_0011], bitOffset: 6, bitSize: 4, value: 0b1111 },
  { name: "a field past the first bytes", bytes: [0xff, 0xff, 0b0010_1000], bitOffset: 19, bitSize: 3, value: 0b101 },
  { name: "31 bits of a word", bytes: [0xff, 0xff, 0xff, 0xff], bitOffset: 0, bitSize: 31, value: 0x7fffffff },
];

for (const { name, bytes, bitOffset, bitSize, value } of BITS) {
  test(`memory: a bit-field, ${name}`, () => {
    const view = new DataView(Uint8Array.from([0xee, ...bytes]).buffer);
    assert.equal(readBits(view, 1, { bitOffset, bitSize }), value);
  });
}
