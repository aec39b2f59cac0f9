// Makes a module compiled for the step-by-step view (stepsCommandLine in compile.js: debugging
// information and the step hook's object file) ready to be followed: takes from its DWARF the
// learner's own code, and instruments it with calls to the step hook.
import { faultEdits, isChecked } from "../../faults/instrument.js";
import { readProgram } from "../../wasm/dwarf-program.js";
import { instrument } from "./instrument.js";
import { qualifiedName } from "./names.js";

// What stands in the library's namespaces is none of the learner's code, whatever file holds it.
const LIBRARY_NAMESPACE = /^(std|__)/;

/**
 * The learner's own code in `module`, whose files are `fileNames` as the editor names them
 * ("filsum.cpp", "motocicleta.h"): what readProgram reads of the functions, globals and rows of
 * those files, outside the library's namespaces, named as code names them (names.js), each
 * function once. Returns { functions, globals, rows, types }: functions [{ name, file, line,
 * low, high, frameBase, ranges, vars, blocks, statics }], globals as readProgram's variables.
 */
export function learnerCode(module, fileNames) {
  const learner = new Set(fileNames.map((name) => `/${name.replace(/^\/+/, "")}`));
  const learners = ({ file, namespaces }) =>
    Boolean(file) && learner.has(file) && !namespaces.some((name) => LIBRARY_NAMESPACE.test(name ?? ""));
  const program = readProgram(module);
  const functions = [];
  const seen = new Set();
  for (const fn of program.functions.filter(learners)) {
    if (seen.has(fn.low)) continue;
    seen.add(fn.low);
    const { file, line, low, high, frameBase } = fn;
    functions.push({ name: qualifiedName(fn), file, line, low, high, frameBase, ...fn.body() });
  }
  const globals = program.globals
    .filter(learners)
    .map(({ scope, namespaces, file, ...v }) => ({ ...v, name: qualifiedName({ name: v.name, scope }) }));
  const rows = program.rows.filter((row) => row.file && learner.has(row.file));
  return { functions, globals, rows, types: program.types };
}

/**
 * `module` is the compiled program's bytes, `fileNames` the learner's files as the editor names
 * them. Returns { wasm, program, timings }: wasm the instrumented module's bytes, its reads and
 * writes sent through the checks as well (faults/instrument.js); program what a StepRecorder
 * needs, { functions, globals, types, sites, exits, faults } (see learnerCode and instrument;
 * faults the places of the checks, for a fault's report); timings the milliseconds spent reading
 * the DWARF and instrumenting, { dwarf, instrument }. Throws when the module has no DWARF 4 or
 * does not import the hook.
 */
export function prepareSteps(module, fileNames) {
  const started = performance.now();
  const dwarf = learnerCode(module, fileNames);
  const read = performance.now();
  // A module linked without the checks' runtime (made elsewhere than the page) runs without them.
  const checks = isChecked(module) ? faultEdits(module, fileNames) : { edit: null, table: null };
  const { wasm, sites, exits } = instrument(module, dwarf, checks.edit);
  const program = {
    functions: dwarf.functions,
    globals: dwarf.globals,
    types: dwarf.types,
    sites,
    exits,
    faults: checks.table,
  };
  return { wasm, program, timings: { dwarf: read - started, instrument: performance.now() - read } };
}
