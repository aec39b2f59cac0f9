// The values of a program's variables as a learner reads them, from its memory (memory.js) and
// the types of its DWARF (describeType): numbers and characters written as in C++ source
// (format.js), arrays as lists (a matrix as rows), a char array as its text, objects with their
// base classes' parts, pointers and references named by the variable they point at
// ("main: matriz[1][2]"), std::string and std::vector as their contents (library-layouts.js).
//
// A value is one of:
//   a string     a number, character, bool, enumerator or text as C++ source writes it
//                ("96.5", "'c'", "true", "ROJO", "\"Ana\""), or UNREADABLE when its bytes were not
//                kept or its place cannot be read. A char array is its text up to its '\0', or
//                its whole bounds followed by UNTERMINATED when it has none; a char array that
//                is a row of another array stays a row of characters (a board, a grid).
//   an array     the elements (at most MAX_ITEMS)
//   { type, bases: [record], fields: { name: value } }      an object
//   { pointer: "main: matriz" | "nullptr" | "0x1f2a0", text?, value? }  text: what a char pointer
//                points at; value: the element that a pointer into an array points at, when it
//                is a number, character, bool or enumerator
//   { reference: "main: matriz[1][2]" | "0x1f2a0", value }
import { enumName, formatBase, isCharacter, UNREADABLE } from "./format.js";
import { libraryKind, stringParts, vectorParts } from "./library-layouts.js";
import { readBits } from "./memory.js";

export const MAX_ITEMS = 100; // an array shows at most this many elements
export const MAX_TEXT = 256; // a std::string shows at most this many bytes
export const MAX_C_STRING = 80; // and a char pointer this many

/** What follows a char array's text when no '\0' ends it within its bounds. */
export const UNTERMINATED = " (sin '\\0' final)";

// Bytes as text, read as the UTF-8 that the learner's source was written in.
const decoded = (bytes) => new TextDecoder().decode(bytes);
const isScalar = (t) => t.kind === "base" || t.kind === "enum";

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
    return this.locate(address, target, decay)?.name ?? null;
  }

  /** name()'s answer, { name, inArray }, inArray when `address` is an element of an array. */
  locate(address, target, decay) {
    for (const place of this.places) {
      if (address < place.address || address >= place.address + Math.max(place.type.size, 1)) continue;
      let t = place.type;
      let offset = address - place.address;
      let path = place.name;
      let part = null; // a base class's part, when the walk ends in one
      let inArray = false; // the walk ends at an element of an array
      for (;;) {
        if (offset === 0 && (!target.size || sameType(t, target))) break;
        if (decay && offset === 0 && t.kind === "array" && sameType(t.element, target)) {
          inArray = true;
          break;
        }
        if (t.kind === "array" && t.element.size) {
          const i = Math.floor(offset / t.element.size);
          path += `[${i}]`;
          offset -= i * t.element.size;
          t = t.element;
          part = null;
          inArray = true;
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
          inArray = false;
        } else break;
      }
      if (part) path += ` (parte ${part})`;
      return { name: place.owner ? `${place.owner}: ${path}` : path, inArray };
    }
    return null;
  }

  /**
   * The value of type `t` at `address`, as described at the top of this file; `row` when it is
   * an element of an array.
   */
  value(t, address, depth = 0, row = false) {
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
        const where = this.locate(to, t.target, true);
        const node = { pointer: where?.name ?? `0x${to.toString(16)}` };
        if (isCharacter(t.target)) {
          const text = this.cString(to);
          if (text !== null) node.text = text;
        } else if (where?.inArray && isScalar(t.target) && depth < 2) {
          node.value = this.value(t.target, to, depth + 1);
        }
        return node;
      }
      case "reference": {
        const to = place.view.getUint32(place.at, true);
        const value = depth < 2 ? this.value(t.target, to, depth + 1) : UNREADABLE;
        return { reference: this.name(to, t.target, false) ?? `0x${to.toString(16)}`, value };
      }
      case "array": {
        if (!row && isCharacter(t.element)) return this.charArray(t, address);
        const items = [];
        for (let i = 0; i < Math.min(t.count, MAX_ITEMS); i++) {
          items.push(this.value(t.element, address + i * t.element.size, depth, true));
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

  // A char array's text, read within its bounds only: up to its '\0', or all of it.
  charArray(t, address) {
    const length = Math.min(t.count, MAX_TEXT);
    const place = this.memory.find(address, Math.max(length, 1));
    if (!place) return UNREADABLE;
    const bytes = new Uint8Array(place.view.buffer, place.view.byteOffset + place.at, length);
    const end = bytes.indexOf(0);
    if (end >= 0) return JSON.stringify(decoded(bytes.subarray(0, end)));
    return JSON.stringify(decoded(bytes)) + (t.count > MAX_TEXT ? "…" : UNTERMINATED);
  }

  cString(address) {
    const bytes = [];
    for (let i = 0; i < MAX_C_STRING; i++) {
      const place = this.memory.find(address + i, 1);
      if (!place) return i ? `${decoded(new Uint8Array(bytes))}…` : null;
      const code = place.view.getUint8(place.at);
      if (!code) return decoded(new Uint8Array(bytes));
      bytes.push(code);
    }
    return `${decoded(new Uint8Array(bytes))}…`;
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
