// Runs a program made ready by prepareSteps with the step hook answered by a StepRecorder.
//
// runSteps runs it to its end with its whole input known in advance, recording every step, as
// Node's tests do (Node 20 has no JavaScript Promise Integration). The page's run stops at each
// step instead, with the same recorder and the same hook wrapped for suspension:
//
//   const imports = wasiImports(module, memory, { suspend: true, read, write });
//   imports[HOOK_MODULE][HOOK_NAME] = new WebAssembly.Suspending(stepHook(recorder, waitForNext));
//   await WebAssembly.promising(instance.exports._start)();
//
// where waitForNext(step) shows recorder.step(step) and returns a promise that "Siguiente"
// resolves.
import { HOOK_MODULE, HOOK_NAME } from "./instrument.js";
import { StepLimitReached, StepRecorder } from "./step-recorder.js";
import { fillBuffers, ProgramExit, reader, wasiImports } from "./wasi.js";

/**
 * The function for the hook's import: it lets `recorder` record, and after each step it
 * recorded returns pause(step), when there is a pause (a promise, for a suspending import).
 */
export function stepHook(recorder, pause = null) {
  return (site, frameBase) => {
    const step = recorder.hook(site, frameBase);
    return step >= 0 && pause ? pause(step) : undefined;
  };
}

/**
 * Runs `prepared` (what prepareSteps gives) with `stdin` (a string) as its whole input,
 * recording every step. `maxSteps` is the step limit; `pause(step, recorder)`, if given, is
 * called after each recorded step, while the program waits. Returns { recorder, stdout, stderr, status,
 * trap, stopped }: status the exit status, trap a WebAssembly trap's message (a crash), stopped
 * the learner's message when the step limit stopped the run; all steps remain in recorder.
 */
export function runSteps(prepared, stdin, { maxSteps, pause } = {}) {
  const module = new WebAssembly.Module(prepared.wasm);
  const take = reader(new TextEncoder().encode(stdin));
  let written = 0;
  let instance;
  const output = { 1: [], 2: [] };
  const imports = wasiImports(module, () => instance.exports.memory, {
    read: (buffers) => fillBuffers(buffers, take),
    write(fd, bytes) {
      output[fd].push(bytes);
      written += bytes.length;
    },
  });
  const recorder = new StepRecorder(prepared.program, {
    memory: () => instance.exports.memory,
    output: () => written,
    maxSteps,
  });
  imports[HOOK_MODULE] ??= {};
  imports[HOOK_MODULE][HOOK_NAME] = stepHook(recorder, pause && ((step) => pause(step, recorder)));

  const result = { status: 0, trap: null, stopped: null };
  try {
    instance = new WebAssembly.Instance(module, imports);
    instance.exports._start();
  } catch (error) {
    if (error instanceof ProgramExit) result.status = error.status;
    else if (error instanceof StepLimitReached) result.stopped = error.message;
    else if (error instanceof WebAssembly.RuntimeError || error instanceof RangeError) result.trap = error.message;
    else throw error;
  }
  recorder.finish();
  instance = null;
  const text = (chunks) => {
    const decoder = new TextDecoder();
    return chunks.map((chunk) => decoder.decode(chunk, { stream: true })).join("") + decoder.decode();
  };
  return { recorder, ...result, stdout: text(output[1]), stderr: text(output[2]) };
}
