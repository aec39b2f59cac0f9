// Puts calls to the step hook, the import steps.hook(site, frameBase), into a module compiled
// with -g: one before each row of the DWARF line table that starts a statement (is_stmt) in one
// of the learner's files, after the function's prologue, and one before each of the function's
// returns, which tells the hook that the call is over. Each call is `i32.const site; local.get
// fb (or global.get); call hook`: it leaves the operand stack as it found it, so it is valid
// before any instruction, and nothing in the module moves but the code section's bytes.
import {
  encodeSigned,
  encodeUnsigned,
  functionBodies,
  functionExits,
  functionImports,
  loopEntry,
  rewriteCode,
} from "../../wasm/binary.js";

/** The hook's import, which the hook's object file (hook.c) keeps in every linked module. */
export const HOOK_MODULE = "steps";
export const HOOK_NAME = "hook";

const I32_CONST = 0x41;
const LOCAL_GET = 0x20;
const GLOBAL_GET = 0x23;
const CALL = 0x10;

/**
 * The site a function's returns pass to the hook: a negative number, where a statement's site
 * is its code address. -1 is the hook object's own call, which never runs.
 */
export function exitSite(functionIndex) {
  return -2 - functionIndex;
}

/** The index of the function whose return `site` is, or -1 when it is none. */
export function exitedFunction(site) {
  return site <= -2 ? -2 - site : -1;
}

/**
 * Instruments `module` with its DWARF as readDwarf gives it. Returns { wasm, sites, exits },
 * where sites maps a statement's site (its code address) to { fn, line, file, column }, fn
 * being an index in dwarf.functions, and exits holds the functions whose returns were all
 * found and instrumented (of any other, the hook learns of a return only from the steps that
 * follow it). The module's .debug_* sections are left out of the result: their code addresses
 * are the old ones. Throws when the module does not import the hook.
 */
export function instrument(module, dwarf) {
  const hook = functionImports(module).find((i) => i.module === HOOK_MODULE && i.name === HOOK_NAME);
  if (!hook) {
    throw new Error(`the module does not import ${HOOK_MODULE}.${HOOK_NAME}: link the step hook's object file`);
  }
  const call = [CALL, ...encodeUnsigned(hook.index)];
  const sites = new Map();
  const exits = new Set();
  const codeStart = functionBodies(module).section.payloadStart;
  const byStart = new Map(dwarf.functions.map((fn, index) => [fn.low, index]));
  const wasm = rewriteCode(
    module,
    (body) => {
      const index = byStart.get(body.start);
      if (index === undefined) return null;
      const fn = dwarf.functions[index];
      const base = fn.frameBase;
      let frame;
      if (base?.local !== undefined) frame = [LOCAL_GET, ...encodeUnsigned(base.local)];
      else if (base?.global !== undefined) frame = [GLOBAL_GET, ...encodeUnsigned(base.global)];
      else return null;
      const rows = dwarf.rows.filter((r) => r.address >= fn.low && r.address < fn.high && !r.endSequence);
      // A frame base in a local is set by the prologue: nothing is shown before it ends.
      const prologueEnd = rows.find((r) => r.prologueEnd)?.address;
      if (base.local !== undefined && prologueEnd === undefined) return null;
      const from = prologueEnd ?? body.code;
      // Where rows share an address, the last one holds there.
      const byAddress = new Map();
      for (const r of rows) if (r.address >= from) byAddress.set(r.address, r);
      const statements = [...byAddress.values()].filter((r) => r.isStmt && r.line);
      if (!statements.length) return null;
      const callAt = (site) => Uint8Array.from([I32_CONST, ...encodeSigned(site), ...frame, ...call]);
      const insertions = [];
      for (const r of statements) {
        sites.set(r.address, { fn: index, line: r.line, file: r.file, column: r.column });
        // A statement that starts a loop (a do-while's body, while (true)) is a step each time round.
        insertions.push({ at: loopEntry(module, codeStart, r.address), bytes: callAt(r.address) });
      }
      // After a statement at the same address: its step comes before the return.
      const returns = functionExits(module, codeStart, body);
      if (returns) {
        exits.add(index);
        for (const at of returns) insertions.push({ at, bytes: callAt(exitSite(index)) });
      }
      return insertions;
    },
    (name) => name.startsWith(".debug_"),
  );
  return { wasm, sites, exits };
}
