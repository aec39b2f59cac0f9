// A small reader and writer of the WebAssembly binary format: enough to list a module's sections,
// find its function imports and function bodies, and put a new code section in place of the old
// one by splicing bytes into the bodies. Nothing is decoded beyond that.
import { concat } from "./bytes.js";

const CUSTOM = 0;
const IMPORT = 2;
const EXPORT = 7;
const CODE = 10;

/** An unsigned LEB128 number at `at`: [value, offset after it]. */
export function readUnsigned(bytes, at) {
  let value = 0;
  let scale = 1;
  let byte;
  do {
    byte = bytes[at++];
    value += (byte & 0x7f) * scale;
    scale *= 128;
  } while (byte & 0x80);
  return [value, at];
}

/** A signed LEB128 number at `at`: [value, offset after it]; past 2^53 a BigInt. */
export function readSigned(bytes, at) {
  // Up to seven bytes (49 bits) in plain numbers; longer ones, rare, through BigInt.
  let small = 0;
  let scale = 1;
  for (let i = at; i < at + 7; i++) {
    const byte = bytes[i];
    small += (byte & 0x7f) * scale;
    scale *= 128;
    if (!(byte & 0x80)) return [byte & 0x40 ? small - scale : small, i + 1];
  }
  let value = 0n;
  let shift = 0n;
  let byte;
  do {
    byte = bytes[at++];
    value |= BigInt(byte & 0x7f) << shift;
    shift += 7n;
  } while (byte & 0x80);
  if (byte & 0x40) value -= 1n << shift;
  const number = Number(value);
  return [Number.isSafeInteger(number) ? number : value, at];
}

/** The unsigned LEB128 bytes of a number. */
export function encodeUnsigned(value) {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value) byte |= 0x80;
    out.push(byte);
  } while (value);
  return out;
}

/** The signed LEB128 bytes of a 32-bit integer. */
export function encodeSigned(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && byte & 0x40)) {
      out.push(byte);
      return out;
    }
    out.push(byte | 0x80);
  }
}

const decoder = new TextDecoder();

function readName(bytes, at) {
  const [length, start] = readUnsigned(bytes, at);
  return [decoder.decode(bytes.subarray(start, start + length)), start + length];
}

/**
 * The sections of a module, in order: { id, name, headerStart, payloadStart, start, end }, where
 * name is a custom section's name (null for the others), start is where its contents begin
 * (after a custom section's name) and end where the section ends.
 */
export function sections(bytes) {
  if (bytes[0] !== 0 || bytes[1] !== 0x61 || bytes[2] !== 0x73 || bytes[3] !== 0x6d) {
    throw new Error("not a WebAssembly module");
  }
  const list = [];
  let at = 8;
  while (at < bytes.length) {
    const headerStart = at;
    const id = bytes[at++];
    let size;
    [size, at] = readUnsigned(bytes, at);
    let name = null;
    let start = at;
    if (id === CUSTOM) [name, start] = readName(bytes, at);
    list.push({ id, name, headerStart, payloadStart: at, start, end: at + size });
    at += size;
  }
  return list;
}

function skipLimits(bytes, at) {
  const flags = bytes[at++];
  [, at] = readUnsigned(bytes, at);
  if (flags & 1) [, at] = readUnsigned(bytes, at);
  return at;
}

/** The function imports of a module, in order: [{ module, name, index }], index being the function's. */
export function functionImports(bytes) {
  const section = sections(bytes).find((s) => s.id === IMPORT);
  if (!section) return [];
  const found = [];
  let [count, at] = readUnsigned(bytes, section.start);
  for (let i = 0; i < count; i++) {
    let module, name;
    [module, at] = readName(bytes, at);
    [name, at] = readName(bytes, at);
    const kind = bytes[at++];
    if (kind === 0) {
      found.push({ module, name, index: found.length });
      [, at] = readUnsigned(bytes, at); // its type
    } else if (kind === 1) {
      at = skipLimits(bytes, at + 1); // a table: its element type, its limits
    } else if (kind === 2) {
      at = skipLimits(bytes, at); // a memory
    } else if (kind === 3) {
      at += 2; // a global: its type, its mutability
    } else if (kind === 4) {
      [, at] = readUnsigned(bytes, at + 1); // a tag: its attribute, its type
    } else {
      throw new Error(`import kind ${kind} is not read`);
    }
  }
  return found;
}

/** The function exports of a module, by name: Map(name → the function's index). */
export function functionExports(bytes) {
  const section = sections(bytes).find((s) => s.id === EXPORT);
  const found = new Map();
  if (!section) return found;
  let [count, at] = readUnsigned(bytes, section.start);
  for (let i = 0; i < count; i++) {
    let name, index;
    [name, at] = readName(bytes, at);
    const kind = bytes[at++];
    [index, at] = readUnsigned(bytes, at);
    if (kind === 0) found.set(name, index);
  }
  return found;
}

/**
 * The names of a module's functions and globals, as its "name" section gives them: { functions,
 * globals }, each a Map(index → name). Empty where the module has no such section.
 */
export function names(bytes) {
  const functions = new Map();
  const globals = new Map();
  const section = sections(bytes).find((s) => s.id === CUSTOM && s.name === "name");
  let at = section?.start ?? 0;
  while (section && at < section.end) {
    const kind = bytes[at++];
    let size;
    [size, at] = readUnsigned(bytes, at);
    const end = at + size;
    const map = kind === 1 ? functions : kind === 7 ? globals : null;
    if (map) {
      let count;
      [count, at] = readUnsigned(bytes, at);
      for (let i = 0; i < count; i++) {
        let index, name;
        [index, at] = readUnsigned(bytes, at);
        [name, at] = readName(bytes, at);
        map.set(index, name);
      }
    }
    at = end;
  }
  return { functions, globals };
}

/**
 * The bodies of the code section: { section, bodies }, each body { start, code, end } where
 * start is the offset of its contents (the locals' declarations), code that of its first
 * instruction and end the offset after its final `end`. All three count from the start of the
 * code section's contents, as DWARF gives code addresses in WebAssembly.
 */
export function functionBodies(bytes) {
  const section = sections(bytes).find((s) => s.id === CODE);
  if (!section) throw new Error("the module has no code section");
  const base = section.payloadStart;
  const bodies = [];
  let [count, at] = readUnsigned(bytes, base);
  for (let i = 0; i < count; i++) {
    let size;
    [size, at] = readUnsigned(bytes, at);
    // The instructions come after the locals' groups, each a count and a one-byte type.
    let [groups, code] = readUnsigned(bytes, at);
    for (let g = 0; g < groups; g++) {
      [, code] = readUnsigned(bytes, code);
      code++;
    }
    bodies.push({ start: at - base, code: code - base, end: at + size - base });
    at += size;
  }
  return { section, bodies };
}

function skipNumber(bytes, at) {
  while (bytes[at++] & 0x80);
  return at;
}

// After a block, loop or if instruction's opcode at `at`: past its block type.
function skipBlockType(bytes, at) {
  return bytes[at] === 0x40 || bytes[at] >= 0x6f ? at + 1 : skipNumber(bytes, at);
}

/**
 * Where code put before the instruction at `address` (as in a body of functionBodies) runs each
 * time round a loop that starts there: a branch back to a loop goes to just after its `loop`
 * instruction, so past the `block` and `loop` instructions at `address`, when one of them is a
 * loop; otherwise `address` itself.
 */
export function loopEntry(bytes, base, address) {
  let at = base + address;
  let loop = false;
  while (bytes[at] === 0x02 || bytes[at] === 0x03) {
    loop ||= bytes[at] === 0x03;
    at = skipBlockType(bytes, at + 1);
  }
  return loop ? at - base : address;
}

// Instructions without immediates: unreachable, nop, drop, select, the numeric ones, ref.is_null.
const PLAIN = new Set([0x00, 0x01, 0x05, 0x1a, 0x1b, 0xd1]);
for (let op = 0x45; op <= 0xc4; op++) PLAIN.add(op);

/**
 * Where the instruction at `at` (an offset in `bytes`) in a function body ends: the offset of
 * the one after it, or -1 for an instruction that this reader does not know. It makes nothing,
 * for a reader that walks a whole module.
 */
export function nextInstruction(bytes, at) {
  const op = bytes[at++];
  if (op >= 0x28 && op <= 0x3e) return skipNumber(bytes, skipNumber(bytes, at)); // loads and stores: alignment, offset
  if (op === 0x10 || op === 0xd2 || (op >= 0x20 && op <= 0x26) || op === 0x41 || op === 0x42) {
    return skipNumber(bytes, at); // call, ref.func, locals, globals, tables, i32 and i64 constants
  }
  if (PLAIN.has(op) || op === 0x0b || op === 0x0f) return at; // end, return
  if (op >= 0x02 && op <= 0x04) return skipBlockType(bytes, at); // block, loop, if
  if (op === 0x0c || op === 0x0d) return skipNumber(bytes, at);
  if (op === 0x0e) {
    let count;
    [count, at] = readUnsigned(bytes, at);
    for (let i = 0; i <= count; i++) at = skipNumber(bytes, at);
    return at;
  }
  if (op === 0x11) return skipNumber(bytes, skipNumber(bytes, at)); // call_indirect: a type, a table
  if (op === 0x1c) {
    let count;
    [count, at] = readUnsigned(bytes, at);
    return at + count; // select with its value types
  }
  if (op === 0x3f || op === 0x40 || op === 0xd0) return at + 1; // memory.size, memory.grow: a memory; ref.null: a type
  if (op === 0x43) return at + 4;
  if (op === 0x44) return at + 8;
  if (op === 0xfc) {
    let sub;
    [sub, at] = readUnsigned(bytes, at);
    if (sub === 8) return skipNumber(bytes, at) + 1; // memory.init
    if (sub === 10) return at + 2; // memory.copy
    if (sub === 11) return at + 1; // memory.fill
    if (sub === 12 || sub === 14) return skipNumber(bytes, skipNumber(bytes, at)); // table.init, table.copy
    if (sub === 9 || sub === 13 || (sub >= 15 && sub <= 17)) return skipNumber(bytes, at);
    if (sub <= 7) return at; // saturating conversions, no immediates
  }
  return -1;
}

/**
 * The instruction at `at` (an offset in `bytes`) in a function body: { op, next, labels }, next
 * where the one after it starts, labels the branch labels of br, br_if and br_table. Null for an
 * instruction that this reader does not know.
 */
export function instructionAt(bytes, at) {
  const op = bytes[at];
  let labels = null;
  if (op === 0x0c || op === 0x0d || op === 0x0e) {
    let count = 1;
    let from = at + 1;
    if (op === 0x0e) {
      [count, from] = readUnsigned(bytes, from);
      count++;
    }
    labels = [];
    for (let i = 0; i < count; i++) {
      let label;
      [label, from] = readUnsigned(bytes, from);
      labels.push(label);
    }
  }
  const next = nextInstruction(bytes, at);
  return next < 0 ? null : { op, next, labels };
}

/**
 * The instructions of a function body of functionBodies, in order: { op, at, labels, open },
 * at its code address (as in the body), open the blocks open around it, innermost last, each
 * { loop, at }. Null when the body holds an instruction that this reader does not know.
 */
function instructions(bytes, base, body) {
  const found = [];
  const open = [];
  let at = base + body.code;
  const end = base + body.end;
  while (at < end) {
    const instruction = instructionAt(bytes, at);
    if (!instruction) return null;
    const { op, next, labels } = instruction;
    found.push({ op, at: at - base, labels, open: open.slice() });
    if (op >= 0x02 && op <= 0x04) open.push({ loop: op === 0x03, at: at - base });
    else if (op === 0x0b) open.pop();
    at = next;
  }
  return found;
}

/**
 * Where a function body of functionBodies returns: the code addresses (as in the body) of its
 * `return` instructions, of unconditional branches out of the function, and of its final
 * `end`. Null when the body holds an instruction this reader does not know or a conditional
 * branch out of the function, so that its returns cannot all be found.
 */
export function functionExits(bytes, base, body) {
  const list = instructions(bytes, base, body);
  if (!list) return null;
  const exits = [];
  for (const { op, at, labels, open } of list) {
    // A label as deep as the blocks open is the function's own: a branch out of it.
    if (op === 0x0b && !open.length) exits.push(at);
    else if (op === 0x0f || (op === 0x0c && labels[0] === open.length)) exits.push(at);
    else if ((op === 0x0d || op === 0x0e) && labels.includes(open.length)) return null;
  }
  return exits;
}

/**
 * The unconditional branches back to a loop in a function body of functionBodies: a Map from
 * the code address of each such `br` to that of the `loop` it goes back to. Empty when the body
 * holds an instruction that this reader does not know.
 */
export function loopBranches(bytes, base, body) {
  const found = new Map();
  for (const { op, at, labels, open } of instructions(bytes, base, body) ?? []) {
    const target = op === 0x0c ? open[open.length - 1 - labels[0]] : null;
    if (target?.loop) found.set(at, target.at);
  }
  return found;
}

/**
 * The module with its code section rewritten: `edit(body)` returns, for a body of
 * functionBodies, a list of { at, bytes, replace } to put in place of the `replace` bytes (0
 * when not given: bytes put before it) at the code address `at`, or nothing. Edits at the same
 * address keep their order, insertions before a replacement. Custom sections for which
 * `dropCustom(name)` is true are left out (debugging information whose addresses the new code
 * section no longer matches).
 */
export function rewriteCode(bytes, edit, dropCustom = () => false) {
  const { section, bodies } = functionBodies(bytes);
  const base = section.payloadStart;
  const parts = [Uint8Array.from(encodeUnsigned(bodies.length))];
  for (const body of bodies) {
    const edits = [...(edit(body) ?? [])].sort((a, b) => a.at - b.at || (a.replace ?? 0) - (b.replace ?? 0));
    const pieces = [];
    let from = body.start;
    for (const { at, bytes: extra, replace = 0 } of edits) {
      if (at < body.code || at >= body.end) throw new Error(`an edit at ${at} is outside its body`);
      if (at < from) throw new Error(`an edit at ${at} overlaps the one before`);
      pieces.push(bytes.subarray(base + from, base + at), extra);
      from = at + replace;
    }
    pieces.push(bytes.subarray(base + from, base + body.end));
    const content = concat(pieces);
    parts.push(Uint8Array.from(encodeUnsigned(content.length)), content);
  }
  const payload = concat(parts);
  const out = [];
  let copied = 0;
  for (const s of sections(bytes)) {
    if (s.id === CODE) {
      out.push(bytes.subarray(copied, s.headerStart), Uint8Array.of(CODE, ...encodeUnsigned(payload.length)), payload);
      copied = s.end;
    } else if (s.id === CUSTOM && dropCustom(s.name)) {
      out.push(bytes.subarray(copied, s.headerStart));
      copied = s.end;
    }
  }
  out.push(bytes.subarray(copied));
  return concat(out);
}
