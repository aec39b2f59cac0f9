// Runs a program compiled in the page in the terminal, with the same console as a prebuilt one,
// in one of the two ways of suspend-or-replay.js: suspended in a Worker (run-compiled-worker.js),
// or run again from the start (../worker-runner.js) with the terminal showing only what is new.
import { Cancelled, ProgramStopped, ProgramTrap } from "../run-errors.js";
import { WorkerRunner } from "../worker-runner.js";
import { nextTyped, runInteractive, TypedSoFar } from "./suspend-or-replay.js";

/** How long a program may compute without reading before its checks stop it, as a case's. */
export const COMPUTING_SECONDS = 5;

/** What the terminal says of a run that its checks stopped; the explanation is the page's. */
export const FAULT_LINE = "Tu programa se detuvo por un error al ejecutarse: lee la explicación bajo el código.";

/**
 * Runs `module` with the terminal's console: `input` (an InputQueue), `write(fd, text)`,
 * `waiting(bool)`; `stopped` resolves when a new run takes this one's place. Resolves to the
 * exit status; rejects with ProgramTrap or, once stopped, Cancelled. A program compiled with the
 * checks, whose places are `faults`, is stopped at a fault, with ProgramStopped: `fault({ fault,
 * input, stopped })` is told what it was (see runCase). `args` are its command line, its name
 * first, as on a console.
 */
export function runCompiled(module, console_, { faults = null, fault = () => {}, args = [] } = {}) {
  return runInteractive({
    suspended: () => runSuspended(module, console_, faults, fault, args),
    replayed: () => runReplayed(module, console_, faults, fault, args),
  });
}

function runSuspended(module, { input, write, waiting, stopped }, faults, fault, args) {
  const worker = new Worker(new URL("./run-compiled-worker.js", import.meta.url), { type: "module" });
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  return new Promise((resolve, reject) => {
    stopped.then(() => {
      worker.terminate();
      reject(new Cancelled());
    });
    worker.onmessage = async ({ data }) => {
      if (data.type === "output") {
        write(data.fd, decoders[data.fd].decode(data.bytes, { stream: true }));
      } else if (data.type === "read") {
        if (!input.ready()) {
          waiting(true);
          await input.wait().catch(() => {});
          waiting(false);
        }
        if (!input.cancelled) worker.postMessage({ type: "input", bytes: input.take(data.max) });
      } else {
        worker.terminate();
        if (data.failed) reject(new Error(data.failed));
        else if (data.fault) {
          fault(data);
          reject(new ProgramStopped(FAULT_LINE));
        } else if (data.trap) reject(new ProgramTrap(data.trap));
        else resolve(data.status);
      }
    };
    worker.postMessage({ type: "program", module, faults, seconds: COMPUTING_SECONDS, args });
  });
}

async function runReplayed(module, { input, write, waiting, stopped }, faults, fault, args) {
  const runner = new WorkerRunner({ seconds: faults ? COMPUTING_SECONDS : Infinity });
  const cancelled = stopped.then(() => {
    runner.stop();
    throw new Cancelled();
  });
  cancelled.catch(() => {}); // a stop after the program ended is nobody's concern
  const typed = new TypedSoFar();
  let shown = 0; // how much output is on the screen, over both streams, in the order written
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  for (;;) {
    let seen = 0;
    const output = (fd, bytes) => {
      const from = Math.max(shown - seen, 0);
      seen += bytes.length;
      if (from < bytes.length) {
        write(fd, decoders[fd].decode(bytes.subarray(from), { stream: true }));
        shown = seen;
      }
    };
    const result = await Promise.race([
      runner.run(module, typed.bytes, { open: !typed.ended, output, faults, args }),
      cancelled,
    ]);
    if (result.fault) {
      fault(result);
      throw new ProgramStopped(FAULT_LINE);
    }
    if (result.trap) throw new ProgramTrap(result.trap);
    if (!result.wantsMore) return result.status;
    const more = await Promise.race([nextTyped(input, waiting), cancelled]);
    if (more === null) throw new Cancelled();
    typed.add(more);
  }
}
