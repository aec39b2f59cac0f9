// Checks a program compiled in the page against an exercise's cases, as the command line's
// check does (ejercicios/PROGRAM.json), and has each failure worded by the checker's report.

/** A text kept as one string or as a list of strings, joined. */
export const text = (value) => (Array.isArray(value) ? value.join("") : (value ?? ""));

/**
 * Runs every case of `exercise` ({ name, cases, structure }) with `run(stdin)`, which resolves
 * to { stdout, stderr, status, stopped, trap, fault, input } (stopped: "timeout" or "output";
 * fault a fault of the program's checks, see faults/report.js), and words a
 * failure with `report` (see learner-report.js), where answers are read as `reads` says. When
 * the exercise has a structure test, `structure()` resolves to its result. `progress({ number,
 * count, name })` is told of each case as it starts, from 1, the structure test last. Resolves
 * to { passed, results }, each result { name, ok, report, stopped, input, explanation } with the
 * report as lines, how the case's run was stopped and what of its input it had read, when known,
 * and the explanation of its fault that `run` gave, if any.
 */
export async function check(exercise, reads, run, report, structure = null, progress = () => {}) {
  const results = [];
  const count = exercise.cases.length + (exercise.structure && structure ? 1 : 0);
  for (const [index, testCase] of exercise.cases.entries()) {
    progress({ number: index + 1, count, name: testCase.name });
    const stdin = text(testCase.stdin);
    const outcome = await run(stdin);
    const lines = report({
      title: `${exercise.name}, «${testCase.name}»`,
      reads,
      stdin,
      expected: text(testCase.stdout),
      obtained: outcome.stdout,
      stderr: outcome.stderr,
      stopped: outcome.stopped,
      status: outcome.status ?? 0,
      trap: outcome.trap ?? "",
      // A fault that the program's checks found, as the sanitizers report it, and what of the
      // input it had read when it stopped.
      ...(outcome.fault ? { fault: outcome.fault.text, input: outcome.input } : {}),
      width: 0,
    });
    results.push({
      name: testCase.name,
      ok: lines.length === 0,
      report: lines,
      stopped: outcome.stopped ?? null,
      input: outcome.input ?? null,
      explanation: outcome.explanation ?? null,
    });
  }
  if (exercise.structure && structure) {
    progress({ number: count, count, name: exercise.structure.name });
    results.push(await structure());
  }
  return { passed: results.filter((result) => result.ok).length, results };
}

/**
 * An exercise's structure test (ejercicios/estructura/), as the command line's is: built with
 * the learner's `files` and the test's own sources, which `source(path)` gives (a path in
 * ejercicios/estructura/), by `build(files,
 * only)` (resolves to { wasm, output }), and run with no input by `run(wasm)` (resolves as
 * runCase's result). A test that does not build is worded by `failedBuild(title, output)`.
 * Resolves to { name, ok, report }, the report as lines.
 */
export async function checkStructure(exercise, files, { source, build, run, failedBuild }) {
  const { file, name } = exercise.structure;
  const all = {
    ...files,
    [file]: await source(file),
    "estructura.h": await source("estructura.h"),
    // The report's heading, which estructura.h includes from the checker's folder beside its own.
    comprobador: { report: { "heading.h": await source("../comprobador/report/heading.h") } },
  };
  const built = await build(all, file);
  if (!built.wasm) return { name, ok: false, report: await failedBuild(`${exercise.name}, «${name}»`, built.output) };
  const outcome = await run(built.wasm);
  const ok = outcome.status === 0 && !outcome.stopped && !outcome.trap;
  return { name, ok, report: ok ? [] : outcome.stdout.replace(/\n$/, "").split("\n") };
}
