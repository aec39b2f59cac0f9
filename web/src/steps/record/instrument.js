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
  loopBranches,
  loopEntry,
  rewriteCode,
} from "../../wasm/binary.js";

/** The hook's import, which the hook's object file (hook.c) keeps in every linked module. */
export const HOOK_MODULE = "steps";
export const HOOK_NAME = "hook";
/** The import that tells the hook where an object passed by value is, before a step. */
export const ADDRESS_NAME = "address";

/**
 * The variables of a function of learnerCode (prepare.js) whose address a WebAssembly local holds (an object
 * passed by value, which the caller passes by its address), in the order of their slots: the
 * instrumented program passes each one's address to the hook's address import before each step.
 */
export function addressedVariables(fn) {
  const found = [];
  const visit = (scope) => {
    for (const v of scope.vars) if (v.location?.local !== undefined && !v.location.value) found.push(v);
    scope.blocks.forEach(visit);
  };
  visit(fn);
  return found;
}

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
 * Instruments `module` with its learner's code as learnerCode (prepare.js) gives it. Returns { wasm, sites, exits },
 * where sites maps a statement's site (its code address) to { fn, line, file, column }, fn
 * being an index in dwarf.functions, and exits holds the functions whose returns were all
 * found and instrumented (of any other, the hook learns of a return only from the steps that
 * follow it). The module's .debug_* sections are left out of the result: their code addresses
 * are the old ones. Throws when the module does not import the hook. `more(body)`, when given,
 * gives another instrumenter's edits of the same body (the checks'), put in with these.
 */
export function instrument(module, dwarf, more = null) {
  const hook = functionImports(module).find((i) => i.module === HOOK_MODULE && i.name === HOOK_NAME);
  if (!hook) {
    throw new Error(`the module does not import ${HOOK_MODULE}.${HOOK_NAME}: link the step hook's object file`);
  }
  const call = [CALL, ...encodeUnsigned(hook.index)];
  const address = functionImports(module).find((i) => i.module === HOOK_MODULE && i.name === ADDRESS_NAME);
  const sites = new Map();
  const exits = new Set();
  const codeStart = functionBodies(module).section.payloadStart;
  const byStart = new Map(dwarf.functions.map((fn, index) => [fn.low, index]));
  const steps = (body) => {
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
    // Before a step, the addresses of the objects passed by value, slot by slot.
    const addresses = (address ? addressedVariables(fn) : []).flatMap((v, slot) => [
      I32_CONST,
      ...encodeSigned(slot),
      LOCAL_GET,
      ...encodeUnsigned(v.location.local),
      CALL,
      ...encodeUnsigned(address.index),
    ]);
    const stepAt = (site) => Uint8Array.from([...addresses, ...callAt(site)]);
    const insertions = [];
    // A while's jump back to its condition is set on the while's line, as the condition is:
    // it is no step of its own, so that a turn stops there once, as a debugger does.
    const backs = loopBranches(module, codeStart, body);
    const lineBefore = (address) => statements.findLast((r) => r.address <= address)?.line;
    for (const r of statements) {
      if (backs.has(r.address) && lineBefore(backs.get(r.address)) === r.line) continue;
      sites.set(r.address, { fn: index, line: r.line, file: r.file, column: r.column });
      // A statement that starts a loop (a do-while's body, while (true)) is a step each time round.
      insertions.push({ at: loopEntry(module, codeStart, r.address), bytes: stepAt(r.address) });
    }
    // After a statement at the same address: its step comes before the return.
    const returns = functionExits(module, codeStart, body);
    if (returns) {
      exits.add(index);
      for (const at of returns) insertions.push({ at, bytes: callAt(exitSite(index)) });
    }
    return insertions;
  };
  const edit = more ? (body) => [...(steps(body) ?? []), ...(more(body) ?? [])] : steps;
  const wasm = rewriteCode(module, edit, (name) => name.startsWith(".debug_"));
  return { wasm, sites, exits };
}
