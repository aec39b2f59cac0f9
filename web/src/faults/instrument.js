// Sends every read and write of memory of a program compiled with the checks (layout.js) through
// the checks' runtime (runtime.c), in every function but the runtime's own: a load becomes a call
// of the runtime's load of that width, a store a call of its store, memory.copy and memory.fill
// calls of its own, and each move of the stack pointer tells the runtime of the frame taken or
// given back. In the learner's own code, whose places the line table gives, each read, write
// and call also says its place (a site, numbered here), each function says when it starts and
// returns, and each loop says each time round, so that a loop without end is stopped where it
// runs. The module's debugging information is read first, for the places; its code addresses are
// the old ones once the code is rewritten.
import {
  encodeSigned,
  encodeUnsigned,
  functionBodies,
  functionExits,
  functionExports,
  functionImports,
  names,
  nextInstruction,
  readSigned,
  readUnsigned,
  rewriteCode,
} from "../wasm/binary.js";
import { readDebugInfo } from "../wasm/dwarf.js";

const I32_CONST = 0x41;
const CALL = 0x10;
const CALL_INDIRECT = 0x11;
const GLOBAL_GET = 0x23;
const GLOBAL_SET = 0x24;
const I32_STORE = 0x36;
const LOOP = 0x03;
const BULK = 0xfc;
const MEMORY_COPY = 10;
const MEMORY_FILL = 11;

// Each load and store by its opcode, as the runtime's function that does it for the program.
const ACCESS = {
  40: "i32_load",
  41: "i64_load",
  42: "f32_load",
  43: "f64_load",
  44: "i32_load8_s",
  45: "i32_load8_u",
  46: "i32_load16_s",
  47: "i32_load16_u",
  48: "i64_load8_s",
  49: "i64_load8_u",
  50: "i64_load16_s",
  51: "i64_load16_u",
  52: "i64_load32_s",
  53: "i64_load32_u",
  54: "i32_store",
  55: "i64_store",
  56: "f32_store",
  57: "f64_store",
  58: "i32_store8",
  59: "i32_store16",
  60: "i64_store8",
  61: "i64_store16",
  62: "i64_store32",
};

// The words that the compiler's address checks write at a frame's start, into the frame's own
// redzone: their own writes, which the program may not make and the checks let be.
const FRAME_MAGIC = new Set([0x41b58ab3, 0x45e0360e]);

// The runtime's own functions, which are left as they are; and the library's, which are not.
// C++'s operators new and delete are the runtime's too.
const RUNTIME =
  /^(__checks_|checks_|__asan_|__ubsan_|operator new|operator delete)|^(malloc|free|calloc|realloc|aligned_alloc|posix_memalign|malloc_usable_size|__libc_malloc|__libc_free|__libc_calloc)$/;

// The C library calls the learner's main by another name.
const MAIN = new Set(["__original_main", "__main_void", "__main_argc_argv"]);

/** A function's name as a learner reads it: "CargarMatrix" of "CargarMatrix(int (*) [10], int, int)". */
export function shortName(name) {
  if (MAIN.has(name)) return "main";
  let depth = 0;
  for (let i = 0; i < name.length; i++) {
    const c = name[i];
    if (c === "<") depth++;
    else if (c === ">") depth--;
    else if (c === "(" && depth === 0 && i > 0 && !name.startsWith("operator", i - 8)) return name.slice(0, i);
  }
  return name;
}

/**
 * The module's code as its line table places it: { at(address), any(from, to, test) }: the row
 * that holds at a code address (the last that starts at or before it), or null past a sequence's
 * end; whether a row that starts in [from, to) passes `test`.
 */
function placesOf(module) {
  const rows = readDebugInfo(module).units.flatMap((unit) => unit.lines.rows);
  rows.sort((a, b) => a.address - b.address);
  // The index of the last row that starts at or before `address`, or -1.
  const last = (address) => {
    let low = 0;
    let high = rows.length - 1;
    let found = -1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (rows[middle].address <= address) {
        found = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    return found;
  };
  return {
    at(address) {
      const row = rows[last(address)];
      return row && !row.endSequence ? row : null;
    },
    any(from, to, test) {
      for (let i = Math.max(0, last(from)); i < rows.length && rows[i].address < to; i++) {
        if (!rows[i].endSequence && rows[i].address + 1 > from && test(rows[i])) return true;
      }
      return false;
    },
  };
}

/**
 * The edits that instrument `module` (its bytes, compiled with the checks and its line tables)
 * for the checks, the learner's files being `fileNames` as the editor names them ("filsum.cpp").
 * Returns { edit, table }: `edit(body)` the edits of a body of functionBodies, for rewriteCode
 * (several instrumenters' edits may be put together); `table` what the page needs to name a
 * fault: { sites, functions }, sites[n] { file, line, column, fn } for the site n (from 1), fn
 * the index of the learner's function in `functions` (names as a learner reads them).
 */
export function faultEdits(module, fileNames) {
  const learner = new Set(fileNames.map((name) => `/${name.replace(/^\/+/, "")}`));
  const exported = functionExports(module);
  const helper = (name) => {
    const index = exported.get(`__checks_${name}`);
    if (index === undefined) throw new Error(`the module has no __checks_${name}: link the checks' runtime`);
    return index;
  };
  const { functions: functionNames, globals: globalNames } = names(module);
  const stackPointer = [...globalNames].find(([, name]) => name === "__stack_pointer")?.[0];
  if (stackPointer === undefined) throw new Error("the module names no __stack_pointer");
  const imported = functionImports(module).length;
  const place = placesOf(module);
  const { section } = functionBodies(module);
  const base = section.payloadStart;
  const bodies = functionBodies(module).bodies;
  const indexOf = new Map(bodies.map((body, i) => [body.start, imported + i]));

  const sites = [null];
  const functions = [];
  const call = (index) => [CALL, ...encodeUnsigned(index)];
  const constant = (value) => [I32_CONST, ...encodeSigned(value | 0)];
  const calls = {};
  for (const name of new Set(Object.values(ACCESS))) calls[name] = call(helper(name));
  for (const name of ["copy", "fill", "stack_moved", "enter", "leave", "at", "round"]) calls[name] = call(helper(name));
  const learnerRow = (address) => {
    const row = place.at(address);
    return row && learner.has(row.file) ? row : null;
  };
  // A library's access, the same each time for the same width and offset.
  const plain = new Map();
  const libraryAccess = (op, offset) => {
    const key = op * 2 ** 32 + offset;
    if (!plain.has(key)) plain.set(key, Uint8Array.from([...constant(offset), ...constant(0), ...calls[ACCESS[op]]]));
    return plain.get(key);
  };
  const bulk = { copy: Uint8Array.from(calls.copy), fill: Uint8Array.from(calls.fill) };
  const stackMoved = Uint8Array.from([GLOBAL_GET, ...encodeUnsigned(stackPointer), ...calls.stack_moved]);
  const siteAt = (address, fn) => {
    const row = learnerRow(address);
    if (!row) return 0;
    sites.push({ file: row.file.replace(/^\//, ""), line: row.line, column: row.column, fn });
    return sites.length - 1;
  };

  const edit = (body) => {
    const index = indexOf.get(body.start);
    const name = functionNames.get(index) ?? "";
    if (RUNTIME.test(name)) return null;
    const edits = [];
    const end = base + body.end;
    // A function of the learner's: its code is placed in the learner's files.
    const own = place.any(body.code, body.end, (row) => learner.has(row.file));
    let fn = -1;
    if (own) {
      fn = functions.push(shortName(name)) - 1;
      edits.push({ at: body.code, bytes: Uint8Array.from([...constant(fn), ...calls.enter]) });
      for (const exit of functionExits(module, base, body) ?? []) {
        edits.push({ at: exit, bytes: Uint8Array.from(calls.leave) });
      }
    }
    let constantBefore = null;
    for (let at = base + body.code; at < end; ) {
      const op = module[at];
      const next = nextInstruction(module, at);
      if (next < 0) throw new Error(`an instruction of ${name} that is not read, at ${at - base}`);
      const address = at - base;
      if (op in ACCESS) {
        const [, afterAlignment] = readUnsigned(module, at + 1);
        const [offset] = readUnsigned(module, afterAlignment);
        if (op === I32_STORE && FRAME_MAGIC.has(constantBefore)) {
          // The compiler's own word in the frame's redzone.
        } else {
          const site = own ? siteAt(address, fn) : 0;
          const bytes = site
            ? Uint8Array.from([...constant(offset), ...constant(site), ...calls[ACCESS[op]]])
            : libraryAccess(op, offset);
          edits.push({ at: address, replace: next - at, bytes });
        }
      } else if (op === BULK && (module[at + 1] === MEMORY_COPY || module[at + 1] === MEMORY_FILL)) {
        const which = module[at + 1] === MEMORY_COPY ? "copy" : "fill";
        edits.push({ at: address, replace: next - at, bytes: bulk[which] });
      } else if (op === GLOBAL_SET && readUnsigned(module, at + 1)[0] === stackPointer) {
        // The frame's new bound, the old one beside it, told to the runtime, which gives it back.
        edits.push({ at: address, bytes: stackMoved });
      } else if (own && (op === CALL || op === CALL_INDIRECT)) {
        const site = siteAt(address, fn);
        if (site) edits.push({ at: address, bytes: Uint8Array.from([...constant(site), ...calls.at]) });
      } else if (own && op === LOOP) {
        const site = siteAt(address, fn);
        if (site) edits.push({ at: next - base, bytes: Uint8Array.from([...constant(site), ...calls.round]) });
      }
      constantBefore = op === I32_CONST ? Number(readSigned(module, at + 1)[0]) >>> 0 : null;
      at = next;
    }
    return edits;
  };
  return { edit, table: { sites, functions } };
}

/** Whether `module` (its bytes) was linked with the checks' runtime, as the page links it. */
export const isChecked = (module) => functionExports(module).has("__checks_i32_load");

/**
 * `module` instrumented for the checks alone (see faultEdits): { wasm, table }, wasm without the
 * debugging information, whose addresses are the old code's.
 */
export function instrumentFaults(module, fileNames) {
  const { edit, table } = faultEdits(module, fileNames);
  const wasm = rewriteCode(module, edit, (name) => name.startsWith(".debug_"));
  return { wasm, table };
}
