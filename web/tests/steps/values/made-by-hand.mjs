// Types and memory made by hand for the tests of the step view's values (src/steps/values/):
// types as describeType describes them, std::string and std::vector as the page's C++ library
// lays them out in wasm32 (their fields as its DWARF names them), and memory images written
// value by value.
import { MemoryImage } from "../../../src/steps/values/memory.js";

export const base = (name, size, encoding) => ({ kind: "base", name, size, encoding });
export const INT = base("int", 4, "signed");
export const UNSIGNED = base("unsigned int", 4, "unsigned");
export const CHAR = base("char", 1, "char");
export const DOUBLE = base("double", 8, "float");
export const BOOL = base("bool", 1, "bool");

export const pointer = (target) => ({ kind: "pointer", name: `${target.name} *`, size: 4, target });
export const reference = (target) => ({ kind: "reference", name: `${target.name} &`, size: 4, target });
export const array = (element, count) => ({
  kind: "array",
  name: `${element.name}[${count}]`,
  size: element.size * count,
  element,
  count,
});
/** A class: `fields` as [name, type, offset, more], `bases` as [type, offset]. */
export const record = (name, size, fields, bases = [], more = {}) => ({
  kind: "record",
  name,
  recordName: more.recordName ?? name,
  size,
  bases: bases.map(([type, offset]) => ({ type, offset })),
  fields: fields.map(([field, type, offset, extra = {}]) => ({ name: field, type, offset, ...extra })),
  incomplete: false,
  ...more,
});

const SIZE = base("size_type", 4, "unsigned");
const UCHAR = base("unsigned char", 1, "uchar");

/** std::string: 12 bytes; short, the characters inside it and the size in its last byte's low 7 bits. */
export const STRING = record(
  "std::string",
  12,
  [
    [
      "__rep_",
      record("__rep", 12, [
        [
          "__s",
          record("__short", 12, [
            ["__data_", array(CHAR, 11), 0],
            ["__size_", UCHAR, 11, { bitSize: 7, bitOffset: 88 }],
            ["__is_long_", UCHAR, 11, { bitSize: 1, bitOffset: 95 }],
          ]),
          0,
        ],
        [
          "__l",
          record("__long", 12, [
            ["__data_", pointer(CHAR), 0],
            ["__size_", SIZE, 4],
            ["__cap_", SIZE, 8, { bitSize: 31, bitOffset: 64 }],
            ["__is_long_", SIZE, 11, { bitSize: 1, bitOffset: 95 }],
          ]),
          0,
        ],
      ]),
      0,
    ],
  ],
  [],
  { recordName: "basic_string<char, std::__2::char_traits<char>, std::__2::allocator<char> >" },
);

/** std::vector<T>: begin, end and capacity pointers. */
export const vector = (element) =>
  record(
    `std::vector<${element.name}>`,
    12,
    [
      ["__begin_", pointer(element), 0],
      ["__end_", pointer(element), 4],
      ["__cap_", pointer(element), 8],
    ],
    [],
    { recordName: `vector<${element.name}, std::__2::allocator<${element.name}> >` },
  );

/** Bytes written value by value: i32, u8, f64, text (its bytes, with no terminating zero). */
export class Bytes {
  constructor() {
    this.parts = new Map();
  }
  put(address, bytes) {
    for (const [i, byte] of [...bytes].entries()) this.parts.set(address + i, byte);
    return this;
  }
  i32(address, value) {
    const view = new DataView(new ArrayBuffer(4));
    view.setInt32(0, value, true);
    return this.put(address, [...new Uint8Array(view.buffer)]);
  }
  f64(address, value) {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, value, true);
    return this.put(address, [...new Uint8Array(view.buffer)]);
  }
  u8(address, ...values) {
    return this.put(address, values);
  }
  text(address, text) {
    return this.put(address, [...new TextEncoder().encode(text)]);
  }
  /** A short std::string at `address`: its characters inside it, its size in its last byte. */
  shortString(address, text) {
    const bytes = new TextEncoder().encode(text);
    return this.put(address, [...bytes, ...Array(11 - bytes.length).fill(0), bytes.length]);
  }
  /** A long std::string at `address` whose characters are at `data`. */
  longString(address, data, text) {
    const size = new TextEncoder().encode(text).length;
    return this.i32(address, data)
      .i32(address + 4, size)
      .i32(address + 8, (1 << 31) | (size + 1))
      .text(data, text);
  }
  /** One stretch for each run of bytes written next to each other. */
  image() {
    const addresses = [...this.parts.keys()].sort((a, b) => a - b);
    const stretches = [];
    for (const address of addresses) {
      const last = stretches[stretches.length - 1];
      if (last && last.address + last.values.length === address) last.values.push(this.parts.get(address));
      else stretches.push({ address, values: [this.parts.get(address)] });
    }
    return new MemoryImage(stretches.map(({ address, values }) => ({ address, bytes: Uint8Array.from(values) })));
  }
  /** All of it as the program's memory itself, from address 0 to `size`. */
  buffer(size) {
    const bytes = new Uint8Array(size);
    for (const [address, byte] of this.parts) bytes[address] = byte;
    return bytes.buffer;
  }
}
