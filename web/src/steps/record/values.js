// The values of a program's variables as a learner reads them, from its memory and the types of
// its DWARF (describeType): numbers and characters written as in C++ source, arrays as lists
// (a matrix as rows), objects with their base classes' parts, pointers and references named by
// the variable they point at ("main: matriz[1][2]"), std::string and std::vector as their
// contents. Also which parts of a variable hold values the program wrote, and what differs
// between two readings.
//
// A value is one of:
//   a string     a number, character, bool, enumerator or text as C++ source writes it
//                ("96.5", "'c'", "true", "ROJO", "\"Ana\""), or UNREADABLE when its bytes were not
//                kept or its place cannot be read
//   an array     the elements (at most MAX_ITEMS)
//   { type, bases: [record], fields: { name: value } }      an object
//   { pointer: "main: matriz" | "nullptr" | "0x1f2a0", text? }  text: what a char pointer points at
//   { reference: "main: matriz[1][2]" | "0x1f2a0", value }

/** What a value that cannot be read shows, in the learner's words. */
export const UNREADABLE = "no se puede mostrar";

export const MAX_ITEMS = 100; // an array shows at most this many elements
const MAX_TEXT = 256; // a std::string shows at most this many bytes
const MAX_C_STRING = 80; // and a char pointer this many
const MAX_FOLLOWS = 64; // heap parts kept per variable

/** Memory kept from a step: stretches { address, bytes }; find() gives where some bytes are. */
export class MemoryImage {
  constructor(stretches) {
    this.stretches = stretches
      .filter((s) => s.bytes.length)
      .sort((a, b) => a.address - b.address)
      .map((s) => ({ ...s, end: s.address + s.bytes.length, view: null }));
  }

  /** { view, at } for `size` bytes at `address`, or null when they were not kept. */
  find(address, size) {
    for (const s of this.stretches) {
      if (s.address > address) break;
      if (address + size <= s.end) {
        s.view ??= new DataView(s.bytes.buffer, s.bytes.byteOffset, s.bytes.byteLength);
        return { view: s.view, at: address - s.address };
      }
    }
    return null;
  }
}

/** The program's memory itself, with the same find() as a MemoryImage. */
export class LiveMemory {
  constructor(buffer) {
    this.view = new DataView(buffer);
  }
  find(address, size) {
    return address >= 0 && address + size <= this.view.byteLength ? { view: this.view, at: address } : null;
  }
}

const u32 = (memory, address) => {
  const place = memory.find(address, 4);
  return place ? place.view.getUint32(place.at, true) : null;
};

const field = (t, name) => t.fields?.find((f) => f.name === name);

// A bit-field's value (little-endian, unsigned), from the record at `at` in `view`.
function readBits(view, at, f) {
  let value = 0n;
  const first = Math.floor(f.bitOffset / 8);
  const last = Math.floor((f.bitOffset + f.bitSize - 1) / 8);
  for (let i = last; i >= first; i--) value = (value << 8n) | BigInt(view.getUint8(at + i));
  return Number((value >> BigInt(f.bitOffset % 8)) & ((1n << BigInt(f.bitSize)) - 1n));
}

/** Which of the standard library's types `t` is shown by its contents: "string", "vector" or null. */
export function libraryKind(t) {
  if (t.kind !== "record" || !t.recordName) return null;
  if (/^basic_string<char\b/.test(t.recordName)) return "string";
  if (/^vector<(?!bool\b)/.test(t.recordName)) return "vector";
  return null;
}

/**
 * Where a std::string's characters are, from the C++ library's layout as the DWARF gives it:
 * { data, size, inside } (inside: in the string object itself), or null.
 */
export function stringParts(memory, t, address) {
  const rep = field(t, "__rep_");
  const short = rep && field(rep.type, "__s");
  const long = rep && field(rep.type, "__l");
  const isLong = short && field(short.type, "__is_long_");
  if (!isLong || !long) return null;
  const at = address + rep.offset;
  const head = memory.find(at, t.size - rep.offset);
  if (!head) return null;
  if (!readBits(head.view, head.at + short.offset, isLong)) {
    const size = readBits(head.view, head.at + short.offset, field(short.type, "__size_"));
    return { data: at + short.offset + field(short.type, "__data_").offset, size, inside: true };
  }
  const data = u32(memory, at + long.offset + field(long.type, "__data_").offset);
  const size = u32(memory, at + long.offset + field(long.type, "__size_").offset);
  return data === null || size === null ? null : { data, size, inside: false };
}

/** Where a std::vector's elements are: { data, count, element }, or null. */
export function vectorParts(memory, t, address) {
  const begin = field(t, "__begin_");
  const end = field(t, "__end_");
  const element = begin?.type?.target;
  if (!end || !element?.size) return null;
  const from = u32(memory, address + begin.offset);
  const to = u32(memory, address + end.offset);
  if (from === null || to === null || to < from) return null;
  return { data: from, count: Math.floor((to - from) / element.size), element };
}

const isCharacter = (t) => t.kind === "base" && t.size === 1 && (t.encoding === "char" || t.encoding === "uchar");

const plans = new WeakMap();

/**
 * The parts of a value of type `t` that live elsewhere in memory and must be kept with it:
 * [{ offset, kind, type }], kind "string", "vector" or "cstring" (what a char pointer points at).
 */
export function followPlan(t) {
  let plan = plans.get(t);
  if (plan) return plan;
  plan = [];
  const visit = (type, offset, depth) => {
    if (plan.length >= MAX_FOLLOWS || depth > 8) return;
    const kind = libraryKind(type);
    if (kind) plan.push({ offset, kind, type });
    else if (type.kind === "pointer" && isCharacter(type.target)) plan.push({ offset, kind: "cstring", type });
    else if (type.kind === "array" && type.element.size) {
      for (let i = 0; i < Math.min(type.count, MAX_ITEMS) && plan.length < MAX_FOLLOWS; i++) {
        visit(type.element, offset + i * type.element.size, depth + 1);
      }
    } else if (type.kind === "record" && !type.incomplete) {
      for (const b of type.bases) visit(b.type, offset + b.offset, depth + 1);
      for (const f of type.fields) if (!f.artificial && !f.bitSize) visit(f.type, offset + f.offset, depth + 1);
    }
  };
  visit(t, 0, 0);
  plans.set(t, plan);
  return plan;
}

/**
 * The stretches of memory, outside the value itself, that showing the value of type `t` at
 * `address` needs, read from `memory` (a LiveMemory): calls keep(address, length) for each (a
 * long string's characters, a vector's elements and, once more, what those hold; the text a
 * char pointer points at).
 */
export function followParts(memory, t, address, keep, depth = 0) {
  const limit = memory.view.byteLength;
  for (const { offset, kind, type } of followPlan(t)) {
    const at = address + offset;
    if (kind === "string") {
      const parts = stringParts(memory, type, at);
      if (parts && !parts.inside && parts.data) keep(parts.data, Math.min(parts.size, MAX_TEXT, limit - parts.data));
    } else if (kind === "vector") {
      const parts = vectorParts(memory, type, at);
      if (!parts?.data) continue;
      const count = Math.min(parts.count, MAX_ITEMS);
      keep(parts.data, Math.min(count * parts.element.size, limit - parts.data));
      if (depth < 1 && followPlan(parts.element).length) {
        for (let i = 0; i < count; i++) {
          followParts(memory, parts.element, parts.data + i * parts.element.size, keep, depth + 1);
        }
      }
    } else {
      const to = u32(memory, at);
      if (to) keep(to, Math.min(MAX_C_STRING, limit - to));
    }
  }
}

// A float as the shortest decimal that reads back as the same float, as source code writes it.
function formatFloat(x, single) {
  if (Number.isNaN(x)) return "nan";
  if (!Number.isFinite(x)) return x < 0 ? "-inf" : "inf";
  if (Object.is(x, -0)) return "-0";
  if (!single) return String(x);
  for (let digits = 1; digits < 9; digits++) {
    const text = x.toPrecision(digits);
    if (Math.fround(Number(text)) === x) return String(Number(text));
  }
  return String(Number(x.toPrecision(9)));
}

// A binary128 long double, as near as a double comes.
function longDouble(view, at) {
  const high = view.getBigUint64(at + 8, true);
  const low = view.getBigUint64(at, true);
  const sign = high >> 63n ? -1 : 1;
  const exponent = Number((high >> 48n) & 0x7fffn);
  const fraction = Number(high & 0xffffffffffffn) / 2 ** 48 + Number(low) / 2 ** 112;
  if (exponent === 0x7fff) return fraction ? NaN : sign * Infinity;
  if (exponent === 0) return sign * fraction * 2 ** -16382;
  return sign * (1 + fraction) * 2 ** (exponent - 16383);
}

const ESCAPES = { 0: "\\0", 9: "\\t", 10: "\\n", 13: "\\r", 39: "\\'", 92: "\\\\" };

/** A character as C++ source writes it: 'c', '\n', '\xe1'. */
export function formatChar(code) {
  const byte = code & 0xff;
  if (ESCAPES[byte]) return `'${ESCAPES[byte]}'`;
  if (byte < 32 || byte >= 127) return `'\\x${byte.toString(16).padStart(2, "0")}'`;
  return `'${String.fromCharCode(byte)}'`;
}

function formatBase(view, at, t) {
  const { size, encoding } = t;
  if (encoding === "float") {
    if (size === 4) return formatFloat(view.getFloat32(at, true), true);
    if (size === 8) return formatFloat(view.getFloat64(at, true), false);
    if (size === 16) return formatFloat(longDouble(view, at), false);
  }
  if (encoding === "bool") return view.getUint8(at) ? "true" : "false";
  if (encoding === "char" || encoding === "uchar") return formatChar(view.getUint8(at));
  if (encoding === "utf" && size <= 4) {
    const code = size === 1 ? view.getUint8(at) : size === 2 ? view.getUint16(at, true) : view.getUint32(at, true);
    return code >= 32 && code < 0x110000 && code !== 127 ? `'${String.fromCodePoint(code)}'` : String(code);
  }
  const signed = encoding === "signed";
  switch (size) {
    case 1:
      return String(signed ? view.getInt8(at) : view.getUint8(at));
    case 2:
      return String(signed ? view.getInt16(at, true) : view.getUint16(at, true));
    case 4:
      return String(signed ? view.getInt32(at, true) : view.getUint32(at, true));
    case 8:
      return String(signed ? view.getBigInt64(at, true) : view.getBigUint64(at, true));
    default:
      return UNREADABLE;
  }
}

function enumName(t, n) {
  return t.values.get(n) ?? String(n);
}

const bare = (name) => name.replace(/^((const|volatile) )+/, "");
const sameType = (a, b) =>
  bare(a.name) === bare(b.name) ||
  (a.kind === b.kind && a.kind !== "array" && a.kind !== "record" && a.size === b.size);

/**
 * Reads values from a memory (a MemoryImage or LiveMemory). `places` are the variables that a
 * pointer can be named after: [{ address, type, name, owner }], owner the function's name (null
 * for a global), in the order to try them.
 */
export class ValueReader {
  constructor(memory, places) {
    this.memory = memory;
    this.places = places;
  }

  /**
   * What `address` is, said with the variables: "main: matriz[1][2]", "calcular1.radio",
   * "main: ciclomotor (parte vehiculo)"; null when it is in none. A pointer (`decay`) to an
   * array's first element is named after the array, as the code that passed the array wrote it.
   */
  name(address, target, decay) {
    for (const place of this.places) {
      if (address < place.address || address >= place.address + Math.max(place.type.size, 1)) continue;
      let t = place.type;
      let offset = address - place.address;
      let path = place.name;
      let part = null; // a base class's part, when the walk ends in one
      for (;;) {
        if (offset === 0 && (!target.size || sameType(t, target))) break;
        if (decay && offset === 0 && t.kind === "array" && sameType(t.element, target)) break;
        if (t.kind === "array" && t.element.size) {
          const i = Math.floor(offset / t.element.size);
          path += `[${i}]`;
          offset -= i * t.element.size;
          t = t.element;
          part = null;
        } else if (t.kind === "record") {
          const base = t.bases.find((b) => offset >= b.offset && offset < b.offset + Math.max(b.type.size, 1));
          const holds = (f) => !f.artificial && offset >= f.offset && offset < f.offset + Math.max(f.type.size, 1);
          const member = base ? null : t.fields.find(holds);
          if (base) {
            offset -= base.offset;
            t = base.type;
            part = t.name;
          } else if (member) {
            path += `.${member.name}`;
            offset -= member.offset;
            t = member.type;
            part = null;
          } else break;
        } else break;
      }
      if (part) path += ` (parte ${part})`;
      return place.owner ? `${place.owner}: ${path}` : path;
    }
    return null;
  }

  /** The value of type `t` at `address`, as described at the top of this file. */
  value(t, address, depth = 0) {
    const place = this.memory.find(address, Math.max(t.size, 1));
    if (!place && t.kind !== "array" && t.kind !== "record") return UNREADABLE;
    switch (t.kind) {
      case "base":
        return formatBase(place.view, place.at, t);
      case "enum": {
        const { view, at } = place;
        const n = t.size === 1 ? view.getInt8(at) : t.size === 2 ? view.getInt16(at, true) : view.getInt32(at, true);
        return enumName(t, n);
      }
      case "pointer": {
        const to = place.view.getUint32(place.at, true);
        if (!to) return { pointer: "nullptr" };
        const node = { pointer: this.name(to, t.target, true) ?? `0x${to.toString(16)}` };
        if (isCharacter(t.target)) {
          const text = this.cString(to);
          if (text !== null) node.text = text;
        }
        return node;
      }
      case "reference": {
        const to = place.view.getUint32(place.at, true);
        const value = depth < 2 ? this.value(t.target, to, depth + 1) : UNREADABLE;
        return { reference: this.name(to, t.target, false) ?? `0x${to.toString(16)}`, value };
      }
      case "array": {
        const items = [];
        for (let i = 0; i < Math.min(t.count, MAX_ITEMS); i++) {
          items.push(this.value(t.element, address + i * t.element.size, depth));
        }
        return items;
      }
      case "record":
        return this.record(t, address, depth);
      default:
        return UNREADABLE;
    }
  }

  record(t, address, depth) {
    const kind = libraryKind(t);
    if (kind === "string") {
      const parts = stringParts(this.memory, t, address);
      const text = parts && this.memory.find(parts.data, Math.min(parts.size, MAX_TEXT));
      if (text) {
        const bytes = new Uint8Array(text.view.buffer, text.view.byteOffset + text.at, Math.min(parts.size, MAX_TEXT));
        return JSON.stringify(new TextDecoder().decode(bytes)) + (parts.size > MAX_TEXT ? "…" : "");
      }
      if (parts) return UNREADABLE;
    } else if (kind === "vector") {
      const parts = vectorParts(this.memory, t, address);
      if (parts) {
        const items = [];
        for (let i = 0; i < Math.min(parts.count, MAX_ITEMS); i++) {
          items.push(this.value(parts.element, parts.data + i * parts.element.size, depth));
        }
        return items;
      }
    }
    const node = { type: t.name, bases: [], fields: {} };
    if (t.incomplete) return node;
    for (const b of t.bases) node.bases.push(this.record(b.type, address + b.offset, depth));
    for (const f of t.fields) {
      if (f.artificial) continue;
      if (f.bitSize) {
        const place = this.memory.find(address, Math.max(t.size, 1));
        node.fields[f.name] = place ? String(readBits(place.view, place.at, f)) : UNREADABLE;
      } else {
        node.fields[f.name] = this.value(f.type, address + f.offset, depth);
      }
    }
    return node;
  }

  cString(address) {
    let text = "";
    for (let i = 0; i < MAX_C_STRING; i++) {
      const place = this.memory.find(address + i, 1);
      if (!place) return i ? `${text}…` : null;
      const code = place.view.getUint8(place.at);
      if (!code) return text;
      text += String.fromCharCode(code);
    }
    return `${text}…`;
  }

  /** A value from the DWARF's DW_AT_const_value, whose bits mean what the type says. */
  constant(value, t) {
    if (typeof value !== "number" && typeof value !== "bigint") return UNREADABLE;
    const bits = BigInt.asUintN(64, BigInt(value));
    const view = new DataView(new ArrayBuffer(16));
    view.setBigUint64(0, bits, true);
    if (t.kind === "enum") return enumName(t, Number(BigInt.asIntN(32, bits)));
    if (t.kind === "base") return formatBase(view, 0, t);
    return String(value);
  }
}

/**
 * Which parts of the value of type `t` at `address` the program has written, from `written`,
 * a memory whose bytes are 1 where the program wrote: the value's shape with true or false for
 * each element or field, and true or false alone for a part that is all one or all the other.
 */
export function writtenMask(written, t, address) {
  const leaf = (start, size) => {
    const place = written.find(start, Math.max(size, 1));
    if (!place) return true;
    for (let i = 0; i < size; i++) if (place.view.getUint8(place.at + i)) return true;
    return false;
  };
  const collapse = (parts) => (parts.every((p) => p === true) ? true : parts.every((p) => p === false) ? false : null);
  const visit = (type, at) => {
    if (type.kind === "array" && type.element.size) {
      const items = [];
      for (let i = 0; i < Math.min(type.count, MAX_ITEMS); i++) {
        items.push(visit(type.element, at + i * type.element.size));
      }
      return collapse(items) ?? items;
    }
    if (type.kind === "record" && !type.incomplete && !libraryKind(type)) {
      const bases = type.bases.map((b) => visit(b.type, at + b.offset));
      const fields = {};
      for (const f of type.fields) if (!f.artificial) fields[f.name] = visit(f.type, at + f.offset);
      return collapse([...bases, ...Object.values(fields)]) ?? { bases, fields };
    }
    return leaf(at, type.size);
  };
  return visit(t, address);
}

/**
 * The places where two values differ, added to `out` as `path` followed by the element or
 * field ("main: matriz[1][2]", "main: ciclomotor.peso": a base class's fields are the
 * object's).
 */
export function differences(before, after, path, out) {
  if (typeof before === "string" || typeof after === "string") {
    if (before !== after) out.push(path);
  } else if (Array.isArray(before) || Array.isArray(after)) {
    if (!Array.isArray(before) || !Array.isArray(after)) out.push(path);
    else {
      for (let i = 0; i < Math.max(before.length, after.length); i++) {
        differences(before[i], after[i], `${path}[${i}]`, out);
      }
    }
  } else if (before?.fields && after?.fields) {
    if (before.type !== after.type) return void out.push(path);
    for (let i = 0; i < Math.max(before.bases.length, after.bases.length); i++) {
      differences(before.bases[i], after.bases[i], path, out);
    }
    for (const name of new Set([...Object.keys(before.fields), ...Object.keys(after.fields)])) {
      differences(before.fields[name], after.fields[name], `${path}.${name}`, out);
    }
  } else if (before && after && "reference" in before && "reference" in after) {
    if (before.reference !== after.reference) out.push(path);
    else differences(before.value, after.value, path, out);
  } else if (before && after && "pointer" in before && "pointer" in after) {
    if (before.pointer !== after.pointer || before.text !== after.text) out.push(path);
  } else if (before !== after) {
    out.push(path);
  }
}
