// What a program compiled with the checks imports of the page (checks.fault and checks.late in
// runtime.c), and how its run ends at a fault: with the fault's report (report.js).
import { CHECKS_MODULE } from "./layout.js";
import { FAULT, faultReport, withThrow } from "./report.js";

/** Thrown through the program at its fault: `report` is { kind, text }, as faultReport gives it. */
export class ProgramFault extends Error {
  constructor(report) {
    super(report.text.split("\n")[0]);
    this.report = report;
  }
}

/**
 * The imports of a program checked so, `table` the places of its instrumentation and `memory()`
 * its memory once instantiated, stopped when it has run `seconds` without reading: { imports,
 * read(), where(instance), ended(instance, error) }. `read()` tells that a read has returned, so
 * that time spent waiting for typing does not count; `where(instance, kind)` is the report of
 * where the program is now, as a fault of `kind` (a loop, when not given): for a run stopped for
 * what it wrote, or by the engine's stack running out.
 */
export function faultImports(table, memory, { seconds = Infinity } = {}) {
  let since = performance.now();
  return {
    imports: {
      [CHECKS_MODULE]: {
        fault(record) {
          throw new ProgramFault(faultReport(memory().buffer, record, table));
        },
        late: () => (performance.now() - since > seconds * 1000 ? 1 : 0),
      },
    },
    read() {
      since = performance.now();
    },
    where(instance, kind = FAULT.loop) {
      const record = instance?.exports.__checks_where?.(kind);
      return record === undefined ? null : faultReport(memory().buffer, record, table);
    },
    /**
     * The fault of a run that `error` ended, which was no fault of the checks: the engine's
     * stack run out, a call without end; abort called (by the library, for an exception that
     * nothing catches, which `stderr`, the program's standard error, names); else null.
     */
    ended(instance, error, stderr = "") {
      if (error instanceof RangeError) return this.where(instance, FAULT.stack);
      if (error instanceof WebAssembly.RuntimeError && /unreachable/i.test(error.message)) {
        const report = this.where(instance, FAULT.aborted);
        return report && withThrow(report, stderr);
      }
      return null;
    },
  };
}

/** Whether a module imports the checks' runtime, as every program compiled in the page does. */
export const isChecked = (module) => WebAssembly.Module.imports(module).some((entry) => entry.module === CHECKS_MODULE);

export { FAULT };
