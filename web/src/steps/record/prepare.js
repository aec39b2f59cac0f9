// Makes a module compiled for the step-by-step view (stepsCommandLine in compile.js: debugging
// information and the step hook's object file) ready to be followed: reads its DWARF for the
// learner's own files and instruments it with calls to the step hook.
import { readDwarf } from "../../wasm/dwarf.js";
import { instrument } from "./instrument.js";

/**
 * `module` is the compiled program's bytes, `fileNames` the learner's files as the editor names
 * them ("filsum.cpp", "motocicleta.h"). Returns { wasm, program, timings }: wasm the
 * instrumented module's bytes; program what a StepRecorder needs, { functions, globals, types,
 * sites, exits } (see readDwarf and instrument); timings the milliseconds spent reading the
 * DWARF and instrumenting, { dwarf, instrument }. Throws when the module has no DWARF 4 or does
 * not import the hook.
 */
export function prepareSteps(module, fileNames) {
  const started = performance.now();
  const learner = new Set(fileNames.map((name) => `/${name.replace(/^\/+/, "")}`));
  const dwarf = readDwarf(module, (path) => learner.has(path));
  const read = performance.now();
  const { wasm, sites, exits } = instrument(module, dwarf);
  const program = { functions: dwarf.functions, globals: dwarf.globals, types: dwarf.types, sites, exits };
  return { wasm, program, timings: { dwarf: read - started, instrument: performance.now() - read } };
}
