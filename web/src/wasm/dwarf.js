// A reader of the DWARF 4 debugging information that `clang -g -gdwarf-4` puts in a WebAssembly
// module's custom sections (.debug_info, .debug_abbrev, .debug_str, .debug_line, .debug_ranges):
// its entries, a tree for each compile unit, each unit's line table, the entries' address ranges,
// and location expressions. Code addresses are offsets in the code section's contents, as in
// binary.js. What the entries say of a program's code and of its types is read from them by
// dwarf-program.js and dwarf-types.js.
import { readSigned, readUnsigned, sections } from "./binary.js";

/** The entries' tags that the readers of this folder look at. */
export const TAG = {
  array: 0x01,
  class: 0x02,
  enumeration: 0x04,
  formalParameter: 0x05,
  lexicalBlock: 0x0b,
  member: 0x0d,
  pointer: 0x0f,
  reference: 0x10,
  compileUnit: 0x11,
  structure: 0x13,
  subroutineType: 0x15,
  typedef: 0x16,
  union: 0x17,
  inheritance: 0x1c,
  subrange: 0x21,
  base: 0x24,
  const: 0x26,
  enumerator: 0x28,
  subprogram: 0x2e,
  variable: 0x34,
  volatile: 0x35,
  restrict: 0x37,
  namespace: 0x39,
  rvalueReference: 0x42,
  atomic: 0x47,
};
/** The attributes that they read. */
export const AT = {
  location: 0x02,
  name: 0x03,
  byteSize: 0x0b,
  bitOffset: 0x0c,
  bitSize: 0x0d,
  stmtList: 0x10,
  lowPc: 0x11,
  highPc: 0x12,
  compDir: 0x1b,
  constValue: 0x1c,
  upperBound: 0x2f,
  abstractOrigin: 0x31,
  artificial: 0x34,
  count: 0x37,
  dataMemberLocation: 0x38,
  declFile: 0x3a,
  declLine: 0x3b,
  declaration: 0x3c,
  encoding: 0x3e,
  external: 0x3f,
  frameBase: 0x40,
  // A definition's link to its declaration (a method defined outside its class, a static member).
  declaredBy: 0x47,
  type: 0x49,
  ranges: 0x55,
  dataBitOffset: 0x6b,
};
const FORM_ADDR = 0x01;

// What the linker writes as the address of a function it left out (an inline method that more
// than one file compiled): such a function has no code.
const TOMBSTONES = new Set([0xffffffff, 0xfffffffe]);

/** Whether `address` is what the linker writes for code or data that it left out. */
export const isTombstone = (address) => TOMBSTONES.has(address);

const decoder = new TextDecoder();

class Reader {
  constructor(bytes, at = 0) {
    this.bytes = bytes;
    this.at = at;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }
  u8() {
    return this.bytes[this.at++];
  }
  u16() {
    this.at += 2;
    return this.view.getUint16(this.at - 2, true);
  }
  u32() {
    this.at += 4;
    return this.view.getUint32(this.at - 4, true);
  }
  u64() {
    this.at += 8;
    return this.view.getBigUint64(this.at - 8, true);
  }
  s8() {
    return this.view.getInt8(this.at++);
  }
  // An unsigned LEB128; past 2^53 a BigInt, so that a double's bits in a constant survive.
  uleb() {
    const start = this.at;
    let value;
    [value, this.at] = readUnsigned(this.bytes, start);
    if (value <= Number.MAX_SAFE_INTEGER) return value;
    let big = 0n;
    for (let i = this.at - 1; i >= start; i--) big = (big << 7n) | BigInt(this.bytes[i] & 0x7f);
    return big;
  }
  sleb() {
    let value;
    [value, this.at] = readSigned(this.bytes, this.at);
    return value;
  }
  cstr() {
    const end = this.bytes.indexOf(0, this.at);
    const text = decoder.decode(this.bytes.subarray(this.at, end));
    this.at = end + 1;
    return text;
  }
  block(length) {
    this.at += length;
    return this.bytes.subarray(this.at - length, this.at);
  }
}

function debugSections(module) {
  const found = {};
  for (const s of sections(module)) {
    if (s.id === 0 && s.name.startsWith(".debug_")) found[s.name] = module.subarray(s.start, s.end);
  }
  return found;
}

function readAbbreviations(bytes, offset) {
  const r = new Reader(bytes, offset);
  const table = new Map();
  for (let code = r.uleb(); code; code = r.uleb()) {
    const tag = r.uleb();
    const children = r.u8() === 1;
    const attributes = [];
    for (;;) {
      const name = r.uleb();
      const form = r.uleb();
      if (!name && !form) break;
      attributes.push({ name, form });
    }
    table.set(code, { tag, children, attributes });
  }
  return table;
}

// One attribute's value; a reference becomes an absolute .debug_info offset, as { ref }.
function readForm(r, form, unit, strings) {
  switch (form) {
    case 0x01:
      return r.u32(); // addr: four bytes in wasm32
    case 0x03:
      return r.block(r.u16());
    case 0x04:
      return r.block(r.u32());
    case 0x05:
      return r.u16();
    case 0x06:
      return r.u32();
    case 0x07:
      return r.u64(); // data8: a BigInt, all 64 bits
    case 0x08:
      return r.cstr();
    case 0x09:
      return r.block(r.uleb());
    case 0x0a:
      return r.block(r.u8());
    case 0x0b:
      return r.u8();
    case 0x0c:
      return r.u8() !== 0;
    case 0x0d:
      return r.sleb();
    case 0x0e:
      return strings(r.u32());
    case 0x0f:
      return r.uleb();
    case 0x10:
      return { ref: r.u32() };
    case 0x11:
      return { ref: unit + r.u8() };
    case 0x12:
      return { ref: unit + r.u16() };
    case 0x13:
      return { ref: unit + r.u32() };
    case 0x14:
      return { ref: unit + Number(r.u64()) };
    case 0x15:
      return { ref: unit + r.uleb() };
    case 0x16:
      return readForm(r, r.uleb(), unit, strings); // indirect
    case 0x17:
      return r.u32(); // sec_offset
    case 0x18:
      return r.block(r.uleb()); // exprloc
    case 0x19:
      return true; // flag_present
    case 0x20:
      return r.u64(); // ref_sig8
    default:
      throw new Error(`DWARF form 0x${form.toString(16)} is not read: compile with -gdwarf-4`);
  }
}

/** Every entry of .debug_info: a tree per compile unit, and a map from offset to entry. */
function readInfo(debug) {
  const info = debug[".debug_info"];
  const str = debug[".debug_str"];
  const cache = new Map();
  const strings = (offset) => {
    let text = cache.get(offset);
    if (text === undefined) {
      text = decoder.decode(str.subarray(offset, str.indexOf(0, offset)));
      cache.set(offset, text);
    }
    return text;
  };
  const byOffset = new Map();
  const units = [];
  const r = new Reader(info);
  while (r.at < info.length) {
    const unit = r.at;
    const end = r.at + 4 + r.u32();
    const version = r.u16();
    if (version !== 4) throw new Error(`DWARF version ${version}: compile with -gdwarf-4`);
    const abbreviations = readAbbreviations(debug[".debug_abbrev"], r.u32());
    r.u8(); // the address size: 4 in wasm32
    const open = [];
    while (r.at < end) {
      const offset = r.at;
      const code = r.uleb();
      if (!code) {
        open.pop();
        continue;
      }
      const abbreviation = abbreviations.get(code);
      const entry = { offset, tag: abbreviation.tag, at: {}, children: [], parent: open[open.length - 1] ?? null };
      for (const { name, form } of abbreviation.attributes) {
        const value = readForm(r, form, unit, strings);
        // A high_pc of a constant form is a length from low_pc; of form addr, an address.
        entry.at[name] = name === AT.highPc && form !== FORM_ADDR ? { length: value } : value;
      }
      byOffset.set(offset, entry);
      if (entry.parent) entry.parent.children.push(entry);
      else units.push(entry);
      if (abbreviation.children) open.push(entry);
    }
    r.at = end;
  }
  return { units, byOffset };
}

// "/./motocicleta.h" and "/a/../b.h" as "/motocicleta.h" and "/b.h".
function normalize(path) {
  const parts = [];
  for (const part of path.split("/")) {
    if (part === "..") parts.pop();
    else if (part && part !== ".") parts.push(part);
  }
  return `/${parts.join("/")}`;
}

/** One unit's line program: { files, rows }, rows { address, file, line, column, isStmt, prologueEnd, endSequence }. */
function readLines(bytes, offset, compDir) {
  const r = new Reader(bytes, offset);
  const end = r.at + 4 + r.u32();
  const version = r.u16();
  if (version !== 4) throw new Error(`line table version ${version}: compile with -gdwarf-4`);
  const headerLength = r.u32();
  const programStart = r.at + headerLength;
  const minimumLength = r.u8();
  r.u8(); // maximum operations per instruction
  const defaultIsStmt = r.u8() !== 0;
  const lineBase = r.s8();
  const lineRange = r.u8();
  const opcodeBase = r.u8();
  const operands = [0];
  for (let i = 1; i < opcodeBase; i++) operands.push(r.u8());
  const folders = [compDir];
  for (let folder = r.cstr(); folder; folder = r.cstr()) folders.push(folder);
  const files = [null];
  for (let file = r.cstr(); file; file = r.cstr()) {
    const folder = folders[r.uleb()];
    r.uleb(); // modification time
    r.uleb(); // length
    const inFolder = folder.startsWith("/") ? folder : `${compDir}/${folder}`;
    files.push(normalize(file.startsWith("/") ? file : `${inFolder}/${file}`));
  }
  r.at = programStart;
  const rows = [];
  let state;
  const reset = () => {
    state = { address: 0, file: 1, line: 1, column: 0, isStmt: defaultIsStmt, prologueEnd: false, endSequence: false };
  };
  const emit = () => {
    rows.push({ ...state, file: files[state.file] ?? null });
    state.prologueEnd = false;
  };
  reset();
  while (r.at < end) {
    const op = r.u8();
    if (op >= opcodeBase) {
      const adjusted = op - opcodeBase;
      state.address += Math.floor(adjusted / lineRange) * minimumLength;
      state.line += lineBase + (adjusted % lineRange);
      emit();
    } else if (op === 0) {
      const length = r.uleb();
      const next = r.at + length;
      const extended = r.u8();
      if (extended === 1) {
        state.endSequence = true;
        emit();
        reset();
      } else if (extended === 2) {
        state.address = r.u32();
      }
      r.at = next;
    } else if (op === 1) emit();
    else if (op === 2) state.address += r.uleb() * minimumLength;
    else if (op === 3) state.line += r.sleb();
    else if (op === 4) state.file = r.uleb();
    else if (op === 5) state.column = r.uleb();
    else if (op === 6) state.isStmt = !state.isStmt;
    else if (op === 8) state.address += Math.floor((255 - opcodeBase) / lineRange) * minimumLength;
    else if (op === 9) state.address += r.u16();
    else if (op === 10) state.prologueEnd = true;
    else for (let i = 0; i < operands[op]; i++) r.uleb(); // basic_block, epilogue_begin, isa, unknown ones
  }
  return { files, rows };
}

function readRanges(bytes, offset, base) {
  const r = new Reader(bytes, offset);
  const list = [];
  for (;;) {
    const begin = r.u32();
    const end = r.u32();
    if (!begin && !end) return list;
    if (begin === 0xffffffff) base = end;
    else list.push([base + begin, base + end]);
  }
}

/**
 * A location expression, from an attribute's bytes: { fbreg }, { addr }, { removed } (an address
 * the linker left out), { local }, { global }, { operand }, { unknown }, or null. A WebAssembly
 * local or global is where the variable's address is ({ local, offset }: an object passed by
 * value, whose address the caller passes), or, with `value`, the variable's value itself
 * (DW_OP_stack_value).
 */
export function readLocation(bytes) {
  if (!(bytes instanceof Uint8Array) || !bytes.length) return null;
  const r = new Reader(bytes);
  const op = r.u8();
  if (op === 0x91) return { fbreg: r.sleb() };
  if (op === 0x03) {
    const addr = r.u32();
    return isTombstone(addr) ? { removed: true } : { addr };
  }
  if (op === 0xed) {
    // DW_OP_WASM_location: a kind (local, global, operand stack, global as a fixed u32) and an index.
    const kind = r.uleb();
    const index = kind === 3 ? r.u32() : r.uleb();
    const found = kind === 0 ? { local: index } : kind === 1 || kind === 3 ? { global: index } : { operand: index };
    // What may follow: an offset from the address, or the mark that the value is the local's.
    while (r.at < bytes.length) {
      const next = r.u8();
      if (next === 0x23)
        found.offset = (found.offset ?? 0) + r.uleb(); // DW_OP_plus_uconst
      else if (next === 0x9f)
        found.value = true; // DW_OP_stack_value
      else return { unknown: next };
    }
    return found;
  }
  return { unknown: op };
}

/**
 * The DWARF of `module` (its bytes): { entries, units }. Throws when it has none, or not of
 * version 4.
 *   entries: every entry by its offset in .debug_info, { offset, tag, at, children, parent }, `at`
 *     the attributes' values by their number (see AT): a reference as { ref: offset }, a
 *     high_pc that is a length from low_pc as { length };
 *   units: one for each compile unit, { entry, lines, ranges }: `lines` its line table,
 *     { files, rows }, rows { address, file, line, column, isStmt, prologueEnd, endSequence }
 *     with the files' paths; `ranges(entry)` an entry's code addresses, [[low, high]].
 */
export function readDebugInfo(module) {
  const debug = debugSections(module);
  if (!debug[".debug_info"]) throw new Error("the module has no DWARF: compile with -g");
  const { units, byOffset } = readInfo(debug);
  return {
    entries: byOffset,
    units: units.map((unit) => {
      const compDir = unit.at[AT.compDir] ?? "/";
      const lines =
        unit.at[AT.stmtList] !== undefined
          ? readLines(debug[".debug_line"], unit.at[AT.stmtList], compDir)
          : { files: [], rows: [] };
      const unitBase = unit.at[AT.lowPc] ?? 0;
      const ranges = (entry) => {
        const low = entry.at[AT.lowPc];
        if (low !== undefined) {
          const high = entry.at[AT.highPc];
          return [[low, typeof high === "object" ? low + high.length : high]];
        }
        if (entry.at[AT.ranges] !== undefined) return readRanges(debug[".debug_ranges"], entry.at[AT.ranges], unitBase);
        return [];
      };
      return { entry: unit, lines, ranges };
    }),
  };
}
