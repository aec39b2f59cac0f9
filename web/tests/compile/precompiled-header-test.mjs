// The page's precompiled <iostream> changes nothing but the time a compile takes: with the
// site's compiler, each program below compiles with it (where its sources allow it) exactly
// when it compiles without it, into the same bytes, with the same messages, the same files and
// lines; a source that does not start by including <iostream> never gets it; a precompiled
// header that the compiler cannot load is left aside.
//
//     node web/tests/compile/precompiled-header-test.mjs --root ROOT --compiler COMPILER
//
// ROOT is the repository (the programs and their solutions), COMPILER the page's compiler as the
// build cuts it, with its precompiled header and the warnings of the build.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import {
  commandLine,
  compile,
  compileForSteps,
  firstInclude,
  messages,
  OUTPUT,
  options,
  precompiledPath,
  STEP_HOOK_OBJECT,
  stepsCommandLine,
} from "../../src/compile/compile.js";
import { WARNINGS_FILE } from "../../src/site-paths.js";
import { prepareSteps } from "../../src/steps/record/prepare.js";
import { runSteps } from "../../src/steps/record/run-steps.js";
import { programSources } from "../../tools/program-sources.mjs";

const { values } = parseArgs({ options: { root: { type: "string" }, compiler: { type: "string" } } });
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
await runClang(null, {}, { fetchProgress() {} });
const flags = options(JSON.parse(readFileSync(join(values.compiler, WARNINGS_FILE), "utf8")).clang);

// What a source's start says to the precompiled header: the header it includes first, or null
// when anything else may come before that include.
const STARTS = [
  ["the include on the first line", "#include <iostream>\nint main() {}\n", "iostream"],
  ["after // comments and blank lines", "// Un programa.\n//\n\n#include <iostream>\n", "iostream"],
  ["with spaces and a comment of its own", "  #  include\t<iostream>  // la consola\n", "iostream"],
  ["in a file with CR LF line ends", "// Un programa.\r\n#include <iostream>\r\n", "iostream"],
  ["after a byte order mark", "\uFEFF#include <iostream>\n", "iostream"],
  ["another header first", "#include <string>\n#include <iostream>\n", "string"],
  ["a comment continued by a backslash swallows the include", "// nota \\\n#include <iostream>\n", null],
  ["a backslash and spaces continue it too", "// nota \\  \n#include <iostream>\n", null],
  ["a trigraph backslash", "// nota ??/\n#include <iostream>\n", null],
  ["a block comment before", "/* nota */\n#include <iostream>\n", null],
  ["a macro before", "#define N 3\n#include <iostream>\n", null],
  ["a lone CR ends a comment line", "// nota\r#define N 3\n#include <iostream>\n", null],
  ["the include continued on the next line", "#include <iostream> \\\nint x;\n", null],
  ["text after the include", "#include <iostream> int x;\n", null],
  ["a block comment after the include", "#include <iostream> /* nota */\n", null],
  ["the header in quotes", '#include "iostream"\n', null],
  ["code first", "int main() {}\n#include <iostream>\n", null],
  ["an empty file", "", null],
];

test("the first include of a source, as the precompiled header reads it", () => {
  for (const [name, text, expected] of STARTS) assert.equal(firstInclude(text), expected, name);
});

/** The files of `program` with the solution of `exercise` applied, as a learner would. */
function solved(program, exercise) {
  const scratch = mkdtempSync(join(tmpdir(), "solucion-"));
  try {
    cpSync(join(values.root, program), join(scratch, program), { recursive: true });
    execFileSync("git", ["apply", join(values.root, program, "soluciones", `${exercise}.patch`)], { cwd: scratch });
    return programSources(join(scratch, program));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

/** runClang, noting each command it is given. */
function watched() {
  const commands = [];
  const run = (args, files, opts) => {
    commands.push(args);
    return runClang(args, files, opts);
  };
  return { run, commands };
}

/**
 * The program compiled as it is, in one command (`command`), with no precompiled header: the
 * reference.
 */
async function plain(files, opts = flags, command = commandLine(files, opts)) {
  let output = "";
  const decoder = new TextDecoder();
  const collect = (bytes) => {
    if (bytes) output += decoder.decode(bytes, { stream: true });
  };
  let wasm = null;
  try {
    const tree = await runClang(command, { ...files }, { stdout: collect, stderr: collect });
    wasm = tree[OUTPUT];
  } catch (error) {
    if (typeof error?.code !== "number") throw error;
  }
  return { wasm, output };
}

// The sources named in the compiler's commands that carried the precompiled header.
const withHeader = (commands) =>
  commands
    .filter((args) => args.includes("-include-pch"))
    .flatMap((args) => args.filter((arg) => arg.endsWith(".cpp")));

// A linker's message names object files: the driver's own in /tmp, with a suffix of its own, or
// those named after the sources when each source is compiled apart.
const objectNames = (output) => output.replaceAll(/\/tmp\/([^\s/]+?)-[0-9a-f]+\.o\b/g, "$1.o");

const own = (program) => () => programSources(join(values.root, program));
const PROGRAMS = [
  // name, files, whether it compiles, the sources given the precompiled header
  ["radimet as it is", own("radimet"), true, ["radimet.cpp"]],
  ["ciclorep as it is, with its header", own("ciclorep"), true, ["ciclorep.cpp"]],
  ["filsum as it is: only filsum.cpp starts with <iostream>", own("filsum"), true, ["filsum.cpp"]],
  ...["radimet-pi", "radimet-diametro", "radimet-varios"].map((name) => [
    `radimet with ${name} solved`,
    () => solved("radimet", name),
    true,
    ["radimet.cpp"],
  ]),
  ...["ciclorep-mediana", "ciclorep-camion", "ciclorep-repregunta"].map((name) => [
    `ciclorep with ${name} solved`,
    () => solved("ciclorep", name),
    true,
    ["ciclorep.cpp"],
  ]),
  ...["filsum-columnas", "filsum-doce", "filsum-mayor"].map((name) => [
    `filsum with ${name} solved`,
    () => solved("filsum", name),
    true,
    ["filsum.cpp"],
  ]),
  [
    "std::cout with no include does not compile",
    () => ({ "a.cpp": "int main() {\n    std::cout << 1;\n}\n" }),
    false,
    [],
  ],
  [
    "<string> first gives no std::cout",
    () => ({ "a.cpp": "#include <string>\nint main() {\n    std::cout << 1;\n}\n" }),
    false,
    [],
  ],
  [
    "an include swallowed by the comment before it gives no std::cout",
    () => ({ "a.cpp": "// nota \\\n#include <iostream>\nint main() {\n    std::cout << 1;\n}\n" }),
    false,
    [],
  ],
  [
    "a second source without the include does not compile though the first has it",
    () => ({
      "a.cpp": "#include <iostream>\nvoid escribir();\nint main() {\n    escribir();\n}\n",
      "b.cpp": "void escribir() {\n    std::cout << 1;\n}\n",
    }),
    false,
    ["a.cpp"],
  ],
  [
    "a warning made an error keeps its file and line",
    () => ({
      "a.cpp": "// Un programa.\n#include <iostream>\nint main() {\n    int x = 3.5;\n    std::cout << x;\n}\n",
    }),
    false,
    ["a.cpp"],
  ],
  [
    "an error with notes inside the standard headers",
    () => ({ "a.cpp": "#include <iostream>\nstruct S {};\nint main() {\n    std::cout << S{};\n}\n" }),
    false,
    ["a.cpp"],
  ],
  [
    "an error in the program's own header, included after <iostream>",
    () => ({
      "a.cpp": '#include <iostream>\n#include "a.h"\nint main() {\n    std::cout << doble(2);\n}\n',
      "a.h": "int doble(int x) {\n    return x * 2\n}\n",
    }),
    false,
    ["a.cpp"],
  ],
  [
    "a macro defined before the include",
    () => ({ "a.cpp": "#define VECES 3\n#include <iostream>\nint main() {\n    std::cout << VECES;\n}\n" }),
    true,
    [],
  ],
  [
    "a function missing at link time, with sources compiled apart",
    () => ({
      "a.cpp": "#include <iostream>\nint doble(int x);\nint main() {\n    std::cout << doble(2);\n}\n",
      "b.cpp": "int triple(int x) {\n    return x * 3;\n}\n",
    }),
    false,
    ["a.cpp"],
  ],
];

for (const [name, filesOf, compiles, expected] of PROGRAMS) {
  test(`with the precompiled header as without it: ${name}`, async () => {
    const files = filesOf();
    const reference = await plain(files);
    const { run, commands } = watched();
    const result = await compile(run, files, flags);
    assert.deepEqual(withHeader(commands), expected, "the sources compiled with the precompiled header");
    assert.equal(Boolean(reference.wasm), compiles, `compiles without it:\n${reference.output}`);
    assert.equal(Boolean(result.wasm), compiles, `compiles with it:\n${result.output}`);
    if (compiles) assert.ok(Buffer.from(result.wasm).equals(Buffer.from(reference.wasm)), "the same program");
    assert.equal(objectNames(result.output), objectNames(reference.output));
    assert.deepEqual(result.messages, messages(objectNames(reference.output)));
    if (!compiles) assert.ok(result.messages.length > 0, "no message says why it does not compile");
  });
}

// The step-by-step view's compile, with debugging information, takes the same header: the steps
// that a run records, with every value they show, are the same with it as without it.
const hook = readFileSync(join(values.compiler, STEP_HOOK_OBJECT));
const STEPPED = [
  ["radimet", "2.5\n", ["radimet.cpp"]],
  ["ciclorep", "c\n\n", ["ciclorep.cpp"]],
  // The whole matrix typed, so that the functions it is handed to read no place left unwritten.
  ["filsum", `10\n10\n${Array.from({ length: 100 }, (_, n) => n - 50).join("\n")}\n`, ["filsum.cpp"]],
];
// The program's layout moves with the header: where a text or a variable stands, and so what a
// place holds before the program writes it (what the start-up code left there, addresses among
// it). Only the places written are compared, a pointer by what it points to and a reference by
// the place it names, whose value its own frame shows.
function unwritten(value, written) {
  if (written === true || written === undefined) return value;
  if (written === false) return "(sin escribir)";
  if (Array.isArray(written)) return value.map((item, i) => unwritten(item, written[i]));
  const fields = Object.fromEntries(Object.entries(value.fields).map(([k, v]) => [k, unwritten(v, written.fields[k])]));
  return { ...value, bases: value.bases.map((base, i) => unwritten(base, written.bases[i])), fields };
}
const withoutLeftovers = (step) =>
  JSON.parse(
    JSON.stringify({
      ...step,
      stack: step.stack.map((frame) => ({
        ...frame,
        locals: frame.locals.map((local) => ({ ...local, value: unwritten(local.value, local.written) })),
      })),
    }),
    (key, value) => (key === "pointer" ? "(dirección)" : (value?.reference ?? value)),
  );

for (const [program, input, expected] of STEPPED) {
  test(`step by step, with the precompiled header as without it: ${program}`, async () => {
    const files = programSources(join(values.root, program));
    const names = Object.keys(files);
    const withHook = { ...files, [STEP_HOOK_OBJECT]: hook };
    const reference = await plain(withHook, flags, stepsCommandLine(files, flags));
    const { run, commands } = watched();
    const result = await compileForSteps(run, files, flags, hook);
    assert.deepEqual(withHeader(commands), expected, "the sources compiled with the precompiled header");
    assert.ok(reference.wasm, reference.output);
    assert.ok(result.wasm, result.output);
    const recorded = (wasm) => {
      const { recorder, decoder, stdout } = runSteps(prepareSteps(wasm, names), input);
      assert.ok(recorder.length > 10, `${program} records too few steps`);
      return { stdout, steps: Array.from({ length: recorder.length }, (_, n) => withoutLeftovers(decoder.step(n))) };
    };
    assert.deepEqual(recorded(result.wasm), recorded(reference.wasm));
  });
}

test("a compile error's message names the learner's file and line", async () => {
  const files = {
    "a.cpp": "// Un programa.\n#include <iostream>\nint main() {\n    int x = 3.5;\n    std::cout << x;\n}\n",
  };
  const { run, commands } = watched();
  const result = await compile(run, files, flags);
  assert.deepEqual(withHeader(commands), ["a.cpp"]);
  assert.deepEqual(
    result.messages.map(({ file, line, kind }) => ({ file, line, kind })),
    [{ file: "a.cpp", line: 4, kind: "error" }],
  );
});

test("a precompiled header that the compiler lacks is left aside, then no longer tried", async () => {
  // Options of another build: the compiler holds no precompiled header for them.
  const other = [...flags, "-Wshadow"];
  const files = programSources(join(values.root, "radimet"));
  const reference = await plain(files, other);
  const first = watched();
  const result = await compile(first.run, files, other);
  assert.ok(result.wasm, result.output);
  assert.ok(Buffer.from(result.wasm).equals(Buffer.from(reference.wasm)), "the same program");
  assert.equal(result.output, "");
  const pch = `/usr/${precompiledPath(other)}`;
  assert.deepEqual(
    first.commands.map((args) => args.includes(pch)),
    [true, false],
    "one try with the header, then the program as it is",
  );
  const second = watched();
  await compile(second.run, files, other);
  assert.deepEqual(second.commands, [commandLine(files, other)]);
});
