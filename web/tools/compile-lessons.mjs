// Compiles each lesson's program, its files as they stand, for the step-by-step view, with the
// page's own compiler and options, as the page would (compileForSteps in compile.js), and writes
// it gzipped into the site's steps folder. A learner who follows the guide and steps through the
// program as it is then needs no compiler, even on a first visit or offline.
//
//   node web/tools/compile-lessons.mjs --compiler COMPILER --root REPOSITORY --out SITE/pasos PROGRAM...
//
// COMPILER is the page's compiler as cut-compiler.mjs writes it, with the learner's warnings.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { compileForSteps, options, STEP_HOOK_OBJECT } from "../src/compile/compile.js";
import { WARNINGS_FILE } from "../src/site-paths.js";
import { programSources } from "./program-sources.mjs";

const { values, positionals: programs } = parseArgs({
  options: { compiler: { type: "string" }, root: { type: "string" }, out: { type: "string" } },
  allowPositionals: true,
});
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
const flags = options(JSON.parse(readFileSync(join(values.compiler, WARNINGS_FILE), "utf8")).clang);
const hook = new Uint8Array(readFileSync(join(values.compiler, STEP_HOOK_OBJECT)));

mkdirSync(values.out, { recursive: true });
for (const program of programs) {
  const { wasm, output } = await compileForSteps(runClang, programSources(join(values.root, program)), flags, hook);
  // The page shows a lesson's build as one without a single message: it must be one.
  if (!wasm || output) throw new Error(`${program} does not compile without messages for the step view:\n${output}`);
  writeFileSync(join(values.out, `${program}.wasm.gz`), gzipSync(wasm, { level: 9 }));
  console.log(`${program}: compiled for the step-by-step view, ${(wasm.length / 1024).toFixed(0)} KiB`);
}
