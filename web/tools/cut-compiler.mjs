// Puts the page's compiler in the site's compilador/ folder: Clang and LLD built for WebAssembly
// (npm @yowasp/clang), with its resources cut down to what a C++17 program needs. The headers
// kept are those that the standard headers reach, found by compiling a file that includes all
// of them; the libraries kept are the static ones that the linker can be asked for. Beside them
// stands a precompiled <iostream> (see compile.js), made by the compiler just cut, from its own
// headers, with the page's options: the warnings of the learner's build (warnings.json) and the
// checks; and the checks' runtime (src/faults/runtime.c), which every program is linked with.
//
//     node web/tools/cut-compiler.mjs --out SITE/compilador --warnings BUILD/warnings.json
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

import { runClang } from "@yowasp/clang";
import {
  CHECKS_RUNTIME,
  EVERY_HEADER,
  LANGUAGE,
  options,
  PRECOMPILED_HEADER,
  PRECOMPILED_SOURCE,
  precompileCommandLine,
  precompiledPath,
  STEP_HOOK_OBJECT,
} from "../src/compile/compile.js";
import { RUNTIME_OPTIONS } from "../src/faults/layout.js";

// Where the resources are seen by the compiler, and which libraries are not needed: shared ones
// (nothing is linked dynamically), profiling, and other printf variants.
const MOUNT = "/usr/";
const UNNEEDED = /\.so$|libclang_rt\.profile|libc-printscan-/;

/** A tar archive (ustar) of entries { name, data }, where data null is a folder. */
function tar(entries) {
  const blocks = [];
  for (const { name, data } of entries) {
    if (name.length > 100) throw new Error(`${name}: too long a name for a plain tar header`);
    const header = Buffer.alloc(512);
    const field = (text, offset, length) => header.write(text, offset, length, "ascii");
    const octal = (number, offset, length) => field(number.toString(8).padStart(length - 1, "0"), offset, length - 1);
    field(name, 0, 100);
    octal(data ? 0o644 : 0o755, 100, 8);
    octal(0, 108, 8); // owner
    octal(0, 116, 8); // group
    octal(data ? data.length : 0, 124, 12);
    octal(0, 136, 12); // time
    field(data ? "0" : "5", 156, 1);
    field("ustar\x0000", 257, 8);
    header.fill(" ", 148, 156); // the checksum counts its own field as blanks
    octal(
      header.reduce((sum, byte) => sum + byte, 0),
      148,
      8,
    );
    blocks.push(header);
    if (data) blocks.push(data, Buffer.alloc((512 - (data.length % 512)) % 512));
  }
  blocks.push(Buffer.alloc(1024));
  return Buffer.concat(blocks);
}

const { values } = parseArgs({ options: { out: { type: "string" }, warnings: { type: "string" } } });
const pageOptions = options(JSON.parse(readFileSync(values.warnings, "utf8")).clang);
const generated = join(dirname(fileURLToPath(import.meta.resolve("@yowasp/clang"))));

const { "every.d": dependencies } = await runClang(
  ["clang++", ...LANGUAGE, "-MD", "-MF", "every.d", "-c", "every.cpp"],
  { "every.cpp": EVERY_HEADER },
);
const headers = String(dependencies)
  .split(/[\s\\]+/)
  .filter((path) => path.startsWith(MOUNT))
  .map((path) => path.slice(MOUNT.length));

const scratch = mkdtempSync(join(tmpdir(), "compilador-"));
try {
  execFileSync("tar", ["-xf", join(generated, "llvm-resources.tar"), "-C", scratch]);
  const libraries = [];
  for (const folder of readdirSync(join(scratch, "lib"))) {
    for (const file of readdirSync(join(scratch, "lib", folder))) {
      if (!UNNEEDED.test(file)) libraries.push(`lib/${folder}/${file}`);
    }
  }
  mkdirSync(values.out, { recursive: true });
  // Each folder comes before what it holds, named without a trailing slash, as the compiler's
  // own unpacking expects.
  const kept = new Set();
  for (const file of [...headers, ...libraries]) {
    const parts = file.split("/");
    for (let depth = 1; depth < parts.length; depth++) kept.add(parts.slice(0, depth).join("/"));
    kept.add(file);
  }
  const entries = [...kept].sort().map((name) => ({
    name,
    data: statSync(join(scratch, name)).isDirectory() ? null : readFileSync(join(scratch, name)),
  }));
  // The precompiled header's source, in a folder of its own, on no include path: entries for a
  // file and the folders above it.
  const withFolders = (path, data) => [
    ...path
      .split("/")
      .slice(0, -1)
      .map((_, depth, folders) => ({ name: folders.slice(0, depth + 1).join("/"), data: null })),
    { name: path, data },
  ];
  const source = withFolders(PRECOMPILED_SOURCE.path, Buffer.from(PRECOMPILED_SOURCE.text));
  // The checks' runtime, in C, compiled by the same Clang with the numbers of layout.js.
  const runtimeSource = readFileSync(new URL("../src/faults/runtime.c", import.meta.url), "utf8");
  const built = await runClang(["clang", ...RUNTIME_OPTIONS, "-c", "runtime.c", "-o", "checks.o"], {
    "runtime.c": runtimeSource,
  });
  // Its folders but those that the precompiled header's source has already.
  const runtime = withFolders(CHECKS_RUNTIME.path, Buffer.from(built["checks.o"])).filter(
    (entry) => entry.data !== null || !source.some((other) => other.name === entry.name),
  );
  writeFileSync(join(values.out, "llvm-resources.tar"), tar([...entries, ...source, ...runtime]));
  for (const file of readdirSync(generated)) {
    if (file !== "llvm-resources.tar") cpSync(join(generated, file), join(values.out, file));
  }
  // The precompiled header, made by the compiler as the page has it, then put beside its source.
  const site = await import(pathToFileURL(join(values.out, "bundle.js")));
  await site.runClang(null, {}, { fetchProgress() {} }); // loaded first, quietly
  const made = await site.runClang(precompileCommandLine(pageOptions, "precompilado.pch"));
  const header = { name: precompiledPath(pageOptions), data: Buffer.from(made["precompilado.pch"]) };
  writeFileSync(join(values.out, "llvm-resources.tar"), tar([...entries, ...source, ...runtime, header]));
  // The step-by-step view's hook, compiled by the same Clang, linked into the programs it follows.
  const hookSource = readFileSync(new URL("../src/steps/record/hook.c", import.meta.url), "utf8");
  const hook = await runClang(["clang", "-c", "-O2", "hook.c", "-o", STEP_HOOK_OBJECT], {
    "hook.c": hookSource,
  });
  writeFileSync(join(values.out, STEP_HOOK_OBJECT), hook[STEP_HOOK_OBJECT]);
  // What the page fetches of the compiler the first time, in bytes: its progress is told
  // against this.
  const fetched = readdirSync(values.out).filter((file) => /^llvm.*\.(wasm|tar)$/.test(file));
  const bytes = fetched.reduce((sum, file) => sum + statSync(join(values.out, file)).size, 0);
  writeFileSync(join(values.out, "download.json"), `${JSON.stringify({ bytes })}\n`);
  console.log(
    `compiler written to ${values.out}: ${headers.length} headers, ${libraries.length} libraries, ` +
      `<${PRECOMPILED_HEADER}> precompiled in ${(header.data.length / 1e6).toFixed(1)} MB`,
  );
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
