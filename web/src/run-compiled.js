// Runs a program compiled in the page in the terminal, with the same console as a prebuilt one.
//
// Where the browser has JavaScript Promise Integration (WebAssembly.Suspending: Chromium,
// Firefox), the program runs once, in a Worker (run-compiled-worker.js), and each read that
// finds nothing typed suspends it until there is. Elsewhere (WebKit: Safari, and every browser
// on an iPhone or iPad) it runs again from the start on everything typed so far each time it
// asks for more, stopped at that read, and the terminal shows only what is new. That is sound
// because the page's system calls give a program no clock and no randomness and its memory
// starts zeroed: a run repeats exactly. It costs a run from the start per answer, which for
// these programs is a few milliseconds.
import { CaseRunner } from "./case-runner.js";
import { Cancelled } from "./line-discipline.js";
import { ProgramTrap } from "./wasi.js";

export const canSuspend = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";

/**
 * Runs `module` with the terminal's console: `input` (an InputQueue), `write(fd, text)`,
 * `waiting(bool)`; `stopped` resolves when a new run takes this one's place. Resolves to the
 * exit status; rejects with ProgramTrap or, once stopped, Cancelled.
 */
export function runCompiled(module, console_) {
  return canSuspend ? runSuspended(module, console_) : runReplayed(module, console_);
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
        if (data.trap) reject(new ProgramTrap(data.trap));
        else resolve(data.status);
      }
    };
    worker.postMessage({ type: "program", module });
  });
}

async function runReplayed(module, { input, write, waiting, stopped }) {
  const runner = new CaseRunner();
  const cancelled = stopped.then(() => {
    runner.stop();
    throw new Cancelled();
  });
  cancelled.catch(() => {}); // a stop after the program ended is nobody's concern
  let typed = new Uint8Array(0);
  let ended = false;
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
    const result = await Promise.race([runner.run(module, typed, { open: !ended, output }), cancelled]);
    if (result.trap) throw new ProgramTrap(result.trap);
    if (!result.wantsMore) return result.status;
    waiting(true);
    await Promise.race([input.wait(), cancelled]);
    waiting(false);
    const more = input.take(Infinity);
    if (more.length) {
      const longer = new Uint8Array(typed.length + more.length);
      longer.set(typed);
      longer.set(more, typed.length);
      typed = longer;
    } else {
      ended = input.ended;
    }
  }
}
