// An exercise's check in the practice tab: the program as the editors hold it, compiled by the
// compile session (compile-session.js), run on each of the exercise's cases in a Worker that
// ends a case that takes too long, and the exercise's structure test built with the learner's
// files, as the command line's check does (check/check-exercise.js).

import { check, checkStructure } from "../check/check-exercise.js";
import { caseLimits, checkerModule, explainFault, failedBuildReport, reporter } from "../check/learner-report.js";
import { WorkerRunner } from "../runtime/worker-runner.js";
import { SITE, siteUrl } from "../site-paths.js";
import { moduleOf } from "../wasm/load-module.js";

const json = (url) => fetch(url).then((response) => response.json());

export class ExerciseCheck {
  /** Checks the exercises of `program` on what `session` compiles of `editors`. */
  constructor(program, session, editors) {
    this.program = program;
    this.session = session;
    this.editors = editors;
    this.exercises = null; // the program's exercises, fetched once
    this.runner = null; // the cases' Worker, with the checker's limits
    this.limits = null; // those limits, { seconds, bytes }
  }

  /**
   * Checks the exercise `name`: resolves to null when the program does not build, or else to
   * check's result, { passed, results }. `progress({ number, count, name, seconds })` is told of
   * each case as it starts (see check), with the seconds after which a case is stopped.
   */
  async run(name, progress = () => {}) {
    const { module, faults, files } = await this.session.compile();
    if (!module) return null;
    this.exercises ??= json(siteUrl(`${SITE.exercises}/${this.program}.json`));
    const [table, checker] = await Promise.all([this.exercises, checkerModule()]);
    this.limits ??= await caseLimits(checker);
    const { seconds, bytes } = this.limits;
    this.runner ??= new WorkerRunner({ seconds, limit: bytes });
    const exercise = table.exercises.find((each) => each.name === name);
    // As the command line's check runs it: argv[0] is the program's name.
    // A case stopped at a fault has its explanation, for the result box to show at its line.
    const run = async (stdin) => {
      const outcome = await this.runner.run(module, stdin, { faults, args: [this.program] });
      if (!outcome.fault) return outcome;
      const { stopped, input } = outcome;
      return { ...outcome, explanation: explainFault(checker, { fault: outcome.fault.text, files, stopped, input }) };
    };
    // A fault is explained with the learner's own files, as the command line's check reads them.
    const report = reporter(checker);
    const withFiles = (request) => report(request.fault ? { ...request, files } : request);
    const told = (each) => progress({ ...each, seconds });
    return check(exercise, table.reads, run, withFiles, () => this.structure(exercise), told);
  }

  // An exercise's structure test, built with the learner's files, as the command line's is.
  structure(exercise) {
    return checkStructure(exercise, this.editors.texts(), {
      source: (file) => fetch(siteUrl(`${SITE.exercises}/estructura/${file}`)).then((response) => response.text()),
      build: (files, only) => this.session.compiler.compile(files, { only }),
      run: async (wasm) => this.runner.run(await moduleOf(wasm), "", { args: [this.program] }),
      failedBuild: async (title, output) => failedBuildReport(await checkerModule(), title, output),
    });
  }
}
