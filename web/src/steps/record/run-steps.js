// Runs a program made ready by prepareSteps (prepare.js) with the step hook answered by a
// StepRecorder, on an input known in advance, through the runtime's own runCase: the step view's
// Worker runs it so where the browser cannot suspend a program (to the read that finds nothing
// left of what was typed), and Node's tests run it to its end. Where the browser can suspend,
// the Worker wraps the same hook for suspension instead:
//
//   imports[HOOK_MODULE][HOOK_NAME] = new WebAssembly.Suspending(stepHook(recorder, waitForNext));
//
// where waitForNext(step) returns a promise that "Siguiente" resolves.
import { runCase } from "../../runtime/run-case.js";
import { StepDecoder } from "./decoder.js";
import { ADDRESS_NAME, HOOK_MODULE, HOOK_NAME } from "./instrument.js";
import { StepRecorder } from "./recorder.js";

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

/** The step hook's imports, with `hook` (stepHook's, or it made suspending) as the hook. */
export function stepImports(recorder, hook) {
  return { [HOOK_NAME]: hook, [ADDRESS_NAME]: (slot, address) => recorder.address(slot, address) };
}

/**
 * Runs `prepared` (what prepareSteps gives; `module`, its compiled module, when there is one)
 * with `stdin` as its input, recording every step; with `open`, more may be typed, and the run
 * stops at the read that finds nothing left. `maxSteps` is the step limit; `pause(step,
 * decoder)`, if given, is called after each recorded step; `written(fd, bytes, at)` sees the
 * output as it comes, `at` being how much was written before. Returns runCase's result with the
 * recorder and its decoder: { recorder, decoder, stdout, stderr, status, trap, stopped,
 * wantsMore, fault, input }, stopped the learner's message when the step limit stopped the run,
 * fault what the program's checks found (see runCase), the last step being the faulting one's;
 * every step can be decoded afterwards. `seconds` stops a run that goes on so long without
 * reading, where it is. `args` are its command line, its name first.
 */
export function runSteps(
  prepared,
  stdin,
  {
    module = new WebAssembly.Module(prepared.wasm),
    open = false,
    maxSteps,
    pause,
    written = () => {},
    seconds = Infinity,
    args = [],
  } = {},
) {
  let instance = null;
  let output = 0;
  const recorder = new StepRecorder(prepared.program, {
    memory: () => instance.exports.memory,
    output: () => output,
    maxSteps,
  });
  const decoder = new StepDecoder(recorder);
  const hook = stepHook(recorder, pause && ((step) => pause(step, decoder)));
  const result = runCase(module, stdin, {
    open,
    args,
    faults: prepared.program.faults,
    seconds,
    imports: { [HOOK_MODULE]: stepImports(recorder, hook) },
    started: (made) => (instance = made),
    written: (fd, bytes) => {
      written(fd, bytes, output);
      output += bytes.length;
    },
  });
  recorder.finish();
  return { recorder, decoder, ...result };
}
