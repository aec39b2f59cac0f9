// Checks a program compiled in the page against an exercise's cases, as the command line's
// check does (ejercicios/PROGRAM.json), and has each failure worded by the checker's report.

/** A text kept as one string or as a list of strings, joined. */
export const text = (value) => (Array.isArray(value) ? value.join("") : (value ?? ""));

/**
 * Runs every case of `exercise` ({ name, cases, structure }) with `run(stdin)`, which resolves
 * to { stdout, stderr, status, stopped, trap } (stopped: "timeout" or "output"), and words a
 * failure with `report` (see learner-report.js), where answers are read as `reads` says. When
 * the exercise has a structure test, `structure()` resolves to its result. Resolves to
 * { passed, results }, each result { name, ok, report } with the report as lines.
 */
export async function check(exercise, reads, run, report, structure = null) {
  const results = [];
  for (const testCase of exercise.cases) {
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
      width: 0,
    });
    results.push({ name: testCase.name, ok: lines.length === 0, report: lines });
  }
  if (exercise.structure && structure) results.push(await structure());
  return { passed: results.filter((result) => result.ok).length, results };
}
