// Numbers and characters as C++ source writes them (src/steps/values/format.js), from their
// bytes: every size and encoding of a base type, floats as the shortest decimal that reads back
// as the same float, a long double, characters with their escapes, enumerators.
//
//     node --test web/tests/steps/values/format-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { enumName, formatBase, formatChar, isCharacter, UNREADABLE } from "../../../src/steps/values/format.js";
import { base } from "./made-by-hand.mjs";

// The bytes of a value, written little-endian into 16 bytes.
const bytes = (write) => {
  const view = new DataView(new ArrayBuffer(16));
  write(view);
  return view;
};
const i = (size, value) => (view) => view[`setInt${size * 8}`](0, value, true);
const u = (size, value) => (view) => view[`setUint${size * 8}`](0, value, true);
const big = (signed, value) => (view) => view[signed ? "setBigInt64" : "setBigUint64"](0, value, true);
const f32 = (value) => (view) => view.setFloat32(0, value, true);
const f64 = (value) => (view) => view.setFloat64(0, value, true);
// A binary128 long double: its sign, its 15-bit exponent and the top 48 bits of its fraction.
const f128 = (sign, exponent, fraction) => (view) => {
  view.setBigUint64(0, 0n, true);
  view.setBigUint64(8, (BigInt(sign) << 63n) | (BigInt(exponent) << 48n) | BigInt(fraction), true);
};

const BASES = [
  { type: base("int8", 1, "signed"), write: i(1, -128), text: "-128" },
  { type: base("unsigned short", 2, "unsigned"), write: u(2, 65535), text: "65535" },
  { type: base("short", 2, "signed"), write: i(2, -2), text: "-2" },
  { type: base("int", 4, "signed"), write: i(4, -1), text: "-1" },
  { type: base("unsigned int", 4, "unsigned"), write: u(4, 4294967295), text: "4294967295" },
  { type: base("long long", 8, "signed"), write: big(true, -(2n ** 63n)), text: "-9223372036854775808" },
  { type: base("unsigned long long", 8, "unsigned"), write: big(false, 2n ** 64n - 1n), text: "18446744073709551615" },
  { type: base("float", 4, "float"), write: f32(0.1), text: "0.1" },
  { type: base("float", 4, "float"), write: f32(1 / 3), text: "0.33333334" },
  { type: base("float", 4, "float"), write: f32(16777216), text: "16777216" },
  { type: base("float", 4, "float"), write: f32(1e-45), text: "1e-45" },
  { type: base("float", 4, "float"), write: f32(-0), text: "-0" },
  { type: base("double", 8, "float"), write: f64(0.1), text: "0.1" },
  { type: base("double", 8, "float"), write: f64(96.5), text: "96.5" },
  { type: base("double", 8, "float"), write: f64(-Infinity), text: "-inf" },
  { type: base("double", 8, "float"), write: f64(Number.NaN), text: "nan" },
  { type: base("long double", 16, "float"), write: f128(0, 0x3fff, 0x800000000000), text: "1.5" },
  { type: base("long double", 16, "float"), write: f128(1, 0x4000, 0), text: "-2" },
  { type: base("long double", 16, "float"), write: f128(0, 0x7fff, 0), text: "inf" },
  { type: base("long double", 16, "float"), write: f128(0, 0x7fff, 1), text: "nan" },
  { type: base("bool", 1, "bool"), write: u(1, 0), text: "false" },
  { type: base("bool", 1, "bool"), write: u(1, 2), text: "true" },
  { type: base("char", 1, "char"), write: u(1, 0x61), text: "'a'" },
  { type: base("unsigned char", 1, "uchar"), write: u(1, 0xe1), text: "'\\xe1'" },
  { type: base("char16_t", 2, "utf"), write: u(2, 0xf1), text: "'ñ'" },
  { type: base("char32_t", 4, "utf"), write: u(4, 0x1f600), text: "'😀'" },
  { type: base("char32_t", 4, "utf"), write: u(4, 10), text: "10" },
  { type: base("char32_t", 4, "utf"), write: u(4, 0x110000), text: "1114112" },
  { type: base("__int24", 3, "signed"), write: u(4, 1), text: UNREADABLE },
];

for (const { type, write, text } of BASES) {
  test(`format: a ${type.name} of ${type.size} bytes as ${text}`, () => {
    assert.equal(formatBase(bytes(write), 0, type), text);
  });
}

const CHARACTERS = [
  [0x61, "'a'"],
  [0x20, "' '"],
  [0, "'\\0'"],
  [9, "'\\t'"],
  [10, "'\\n'"],
  [13, "'\\r'"],
  [0x27, "'\\''"],
  [0x5c, "'\\\\'"],
  [0x22, "'\"'"],
  [7, "'\\x07'"],
  [0x7f, "'\\x7f'"],
  [-31, "'\\xe1'"], // a signed char's byte
];

for (const [code, text] of CHARACTERS) {
  test(`format: the character ${code} as ${text}`, () => {
    assert.equal(formatChar(code), text);
  });
}

test("format: an enumerator by its name, a value that none has as its number", () => {
  const color = {
    kind: "enum",
    name: "Color",
    size: 4,
    values: new Map([
      [0, "ROJO"],
      [5, "VERDE"],
    ]),
  };
  assert.deepEqual([enumName(color, 5), enumName(color, 0), enumName(color, 3)], ["VERDE", "ROJO", "3"]);
});

test("format: a character type is a one-byte char or unsigned char, and nothing else", () => {
  const types = [
    base("char", 1, "char"),
    base("unsigned char", 1, "uchar"),
    base("int8", 1, "signed"),
    base("char16_t", 2, "utf"),
    base("bool", 1, "bool"),
  ];
  assert.deepEqual(types.map(isCharacter), [true, true, false, false, false]);
});
