// Runs a program compiled in the page in the terminal, with the same console as a prebuilt one,
// in one of the two ways of suspend-or-replay.js: suspended in a Worker (run-compiled-worker.js),
// or run again from the start (../worker-runner.js) with the terminal showing only what is new.
import { Cancelled, ProgramTrap } from "../run-errors.js";
import { WorkerRunner } from "../worker-runner.js";
import { nextTyped, runInteractive, TypedSoFar } from "./suspend-or-replay.js";

/**
 * Runs `module` with the terminal's console: `input` (an InputQueue), `write(fd, text)`,
 * `waiting(bool)`; `stopped` resolves when a new run takes this one's place. Resolves to the
 * exit status; rejects with ProgramTrap or, once stopped, Cancelled.
 */
export function runCompiled(module, console_) {
  return runInteractive({
    suspended: () => runSuspended(module, console_),
    replayed: () => runReplayed(module, console_),
  });
}

function runSuspended(module, { input, write, waiting, stopped }) {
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
        else if (data.trap) reject(new ProgramTrap(data.trap));
        else resolve(data.status);
      }
    };
    worker.postMessage({ type: "program", module });
  });
}

async function runReplayed(module, { input, write, waiting, stopped }) {
  const runner = new WorkerRunner();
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
    const result = await Promise.race([runner.run(module, typed.bytes, { open: !typed.ended, output }), cancelled]);
    if (result.trap) throw new ProgramTrap(result.trap);
    if (!result.wantsMore) return result.status;
    const more = await Promise.race([nextTyped(input, waiting), cancelled]);
    if (more === null) throw new Cancelled();
    typed.add(more);
  }
}
