// A class's hand-ins checked again in the teacher's browser, with the same checks as the practice
// tab: each exercise's sources compiled by the page's compiler in a Worker, the exercise's cases
// run in Workers with the checker's limits of time and output, its structure test built with the
// learner's files, and each failure worded by the checker (check/). A few checkers work side by
// side, each with a compiler and a runner of its own; what one file set compiled to is compiled
// once.

import { check, checkStructure } from "../check/check-exercise.js";
import { caseLimits, checkerModule, explainBuild, failedBuildReport, reporter } from "../check/learner-report.js";
import { Compiler } from "../compile/compiler.js";
import { WorkerRunner } from "../runtime/worker-runner.js";
import { SITE, siteUrl } from "../site-paths.js";
import { moduleOf } from "../wasm/load-module.js";

const STOPPED = { estado: "detenido" };
// The compiles kept for another check of the same files (a structure test, a learner's sources
// handed in for two exercises, two learners'), the latest so many.
const KEPT_COMPILES = 24;

const json = (url) => fetch(url).then((response) => response.json());
const text = (url) => fetch(url).then((response) => response.text());

/** How many checkers work side by side: two, or one on a machine of one core. */
export const defaultWorkers = () => Math.max(1, Math.min(2, navigator.hardwareConcurrency || 2));

/**
 * The words of a build that failed, as the learner's practice tab would have shown them under
 * the editors: each compiler message with its explanation first, where the checker has one.
 */
function failedBuildWords(checker, output, files) {
  const lines = ["El programa no compila, así que no se comprueba. Los mensajes del compilador:"];
  let messages = null;
  try {
    messages = explainBuild(checker, output, files);
  } catch {
    // Where the checker cannot read them, what the compiler wrote, as it is.
  }
  if (!messages?.length) return [...lines, "", ...output.replace(/\n$/, "").split("\n")];
  for (const message of messages) {
    lines.push("");
    if (message.explanation) lines.push(message.explanation.text);
    lines.push(message.header, ...(message.detail ?? []));
  }
  return lines;
}

/**
 * The checks of one class. `programs` are the site's programs; `stop()` ends what runs, and
 * every check not yet made resolves as stopped.
 */
export class ClassCheck {
  constructor(programs, { workers = defaultWorkers() } = {}) {
    this.programs = programs;
    this.workers = workers;
    this.tables = null; // { exercise name: { table, exercise } }, fetched once
    this.compiled = new Map(); // the compiles, by their files and options
    this.slots = [];
    this.stopped = false;
    // Resolves once stopped: a run ended with its Worker never answers, and is not waited for.
    this.whenStopped = new Promise((resolve) => (this.onStop = resolve));
  }

  /** Every exercise of the site, in the programs' order: [{ name, program, title }]. */
  async exercises() {
    this.tables ??= Promise.all(
      this.programs.map((program) =>
        json(siteUrl(`${SITE.exercises}/${program}.json`)).then((table) => [program, table]),
      ),
    ).then((tables) => {
      const found = new Map();
      for (const [program, table] of tables) {
        for (const exercise of table.exercises) found.set(exercise.name, { program, table, exercise });
      }
      return found;
    });
    const tables = await this.tables;
    return [...tables.values()].map(({ program, exercise }) => ({
      name: exercise.name,
      program,
      title: exercise.title,
    }));
  }

  /**
   * Checks every job of `jobs` ({ exercise, files }), as many at once as there are checkers,
   * calling `done(job, result)` as each ends: result is { estado: "bien" | "mal", passed, total,
   * report (lines) } or { estado: "detenido" } once stopped. Resolves when all have ended.
   */
  async run(jobs, done) {
    const [tables, checker] = await Promise.all([
      this.tables ?? this.exercises().then(() => this.tables),
      checkerModule(),
    ]);
    const { seconds, bytes } = await caseLimits(checker);
    const queue = [...jobs];
    const work = async (slot) => {
      while (queue.length && !this.stopped) {
        const job = queue.shift();
        const { program, table, exercise } = tables.get(job.exercise);
        const checked = this.checkOne(slot, checker, { program, table, exercise }, job.files).catch((error) =>
          this.stopped
            ? STOPPED
            : { estado: "mal", passed: 0, total: 0, report: [`No se pudo comprobar: ${error.message}`] },
        );
        const result = await Promise.race([checked, this.whenStopped.then(() => STOPPED)]);
        done(job, this.stopped ? STOPPED : result);
      }
    };
    // The first checker fetches the compiler, if the browser does not keep it yet; the others
    // start once it has come, so that it is fetched once.
    const first = this.slot(0, seconds, bytes);
    const firstWork = work(first);
    const others = [];
    if (this.workers > 1) {
      await first.ready;
      for (let i = 1; i < this.workers && queue.length && !this.stopped; i++) {
        others.push(work(this.slot(i, seconds, bytes)));
      }
    }
    await Promise.all([firstWork, ...others]);
    for (const job of queue.splice(0)) done(job, STOPPED);
  }

  // A checker: a compiler and a runner of its own, made once. `ready` resolves once its compiler
  // has compiled a first program.
  slot(index, seconds, bytes) {
    if (!this.slots[index]) {
      const compiler = new Compiler();
      let readied;
      const ready = new Promise((resolve) => (readied = resolve));
      this.slots[index] = { compiler, runner: new WorkerRunner({ seconds, limit: bytes }), ready, readied };
    }
    return this.slots[index];
  }

  // A compile of `files` by `slot`'s compiler, shared with any other of the same files.
  compile(slot, files, options = {}) {
    const key = JSON.stringify([files, options.only ?? null]);
    if (!this.compiled.has(key)) {
      const compiled = slot.compiler
        .compile(files, options)
        .then(async (result) => ({ ...result, module: result.wasm ? await moduleOf(result.wasm) : null }));
      compiled.finally(() => slot.readied()).catch(() => this.compiled.delete(key));
      this.compiled.set(key, compiled);
      if (this.compiled.size > KEPT_COMPILES) this.compiled.delete(this.compiled.keys().next().value);
    }
    return this.compiled.get(key);
  }

  async checkOne(slot, checker, { program, table, exercise }, files) {
    // As the learner's page runs it: argv[0] is the program's name.
    const args = [program];
    const compiled = await this.compile(slot, files);
    if (this.stopped) return STOPPED;
    if (!compiled.module) {
      return { estado: "mal", passed: 0, total: 0, report: failedBuildWords(checker, compiled.output, files) };
    }
    const report = reporter(checker);
    const withFiles = (request) => report(request.fault ? { ...request, files } : request);
    const run = (stdin) => slot.runner.run(compiled.module, stdin, { faults: compiled.faults, args });
    const structure = () =>
      checkStructure(exercise, files, {
        source: (file) => text(siteUrl(`${SITE.exercises}/estructura/${file}`)),
        build: async (all, only) => {
          const built = await this.compile(slot, all, { only, keepStart: true });
          return { wasm: built.wasm, output: built.output };
        },
        run: async (wasm) => slot.runner.run(await moduleOf(wasm), "", { args }),
        failedBuild: async (title, output) => failedBuildReport(checker, title, output),
      });
    const { passed, results } = await check(exercise, table.reads, run, withFiles, structure);
    if (this.stopped) return STOPPED;
    const total = results.length;
    const lines = [passed === total ? `Pasan los ${total} casos.` : `Pasan ${passed} de ${total} casos.`];
    for (const each of results.filter((result) => !result.ok)) lines.push("", ...each.report);
    return { estado: passed === total ? "bien" : "mal", passed, total, report: lines };
  }

  /** Ends every check: the compilers' and the runners' Workers are ended. */
  stop() {
    this.stopped = true;
    this.onStop();
    for (const slot of this.slots) {
      slot.runner.stop();
      slot.compiler.stop();
    }
  }
}
