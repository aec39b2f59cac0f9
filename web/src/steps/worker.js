// The step-by-step view's run of a program, in a Worker of its own: the program compiled with
// debugging information is made ready here (record/prepare.js), runs with the step hook answered
// by a StepRecorder, and any recorded step is decoded here when the page asks for it.
//
// Two ways, as the terminal's runs (runtime/interactive/suspend-or-replay.js):
// - suspended, where the browser has JavaScript Promise Integration: the program runs once; the
//   hook suspends it after each step it records until the page says "next" (or "continue": no
//   more stops until the program reads or ends), and a read suspends it until the page sends
//   what was typed;
// - replayed, elsewhere: the program runs to its end, or to the read that finds nothing left of
//   what was typed, recording every step; once more is typed the page starts it again.
//
// To the page: { type: "recorded", count } as steps are recorded; { type: "paused", index }
// when the program waits for "next" after step `index`; { type: "output", fd, bytes, at } (at:
// how much was written before); { type: "read", max } when the program waits for typing;
// { type: "wants-more" } when a replayed run stops for more typing; { type: "end", status, trap,
// stopped, fault, input } (fault what the program's checks found, the last step its own);
// { type: "step", index, step } in answer to "get"; { type: "failed", message }.

import { FAULT, faultImports, ProgramFault } from "../faults/imports.js";
import { endOf } from "../runtime/ending.js";
import { askingReader, TextSoFar, wasiImports } from "../runtime/wasi.js";
import { moduleOf } from "../wasm/load-module.js";
import { StepDecoder } from "./record/decoder.js";
import { HOOK_MODULE } from "./record/instrument.js";
import { prepareSteps } from "./record/prepare.js";
import { StepLimitReached, StepRecorder } from "./record/recorder.js";
import { runSteps, stepHook, stepImports } from "./record/run-steps.js";

let recorder = null;
let decoder = null;
let resume = null; // ends the pause after a step
let answer = null; // ends a read with what was typed
let free = false; // "continue": no stop at steps until the program reads

const ended = (result) => postMessage({ type: "end", ...result });

async function runSuspended(prepared, module, seconds, args) {
  let instance;
  let written = 0;
  let inputEnded = false;
  const given = new TextSoFar();
  const errors = new TextSoFar(); // what it wrote on its standard error, for an abort's cause
  // The time that the program waits for "Siguiente" or for typing does not count as its own.
  const checks = faultImports(prepared.program.faults, () => instance.exports.memory, { seconds });
  const imports = wasiImports(module, () => instance.exports.memory, {
    suspend: true,
    args,
    // What the page gives may hold several lines typed ahead: each read takes one of them.
    read: askingReader(async (buffers) => {
      free = false;
      postMessage({ type: "read", max: buffers.reduce((sum, buffer) => sum + buffer.length, 0) });
      const bytes = await new Promise((resolve) => (answer = resolve));
      checks.read();
      inputEnded ||= bytes.length === 0;
      given.add(bytes);
      return bytes;
    }),
    write(fd, bytes) {
      if (fd === 2) errors.add(bytes);
      postMessage({ type: "output", fd, bytes, at: written });
      written += bytes.length;
    },
  });
  recorder = new StepRecorder(prepared.program, { memory: () => instance.exports.memory, output: () => written });
  decoder = new StepDecoder(recorder);
  const pause = (index) => {
    postMessage({ type: "recorded", count: recorder.count });
    if (free) return undefined;
    postMessage({ type: "paused", index });
    return new Promise((resolve) => (resume = resolve)).then(() => checks.read());
  };
  imports[HOOK_MODULE] = stepImports(recorder, new WebAssembly.Suspending(stepHook(recorder, pause)));
  Object.assign(imports, checks.imports);
  try {
    instance = await WebAssembly.instantiate(module, imports);
    await WebAssembly.promising(instance.exports._start)();
    ended({ status: 0 });
  } catch (error) {
    const input = { ended: inputEnded, left: 0, text: given.text };
    if (error instanceof StepLimitReached) ended({ stopped: error.message });
    else if (error instanceof ProgramFault) {
      const timeout = error.report.kind === FAULT.loop;
      ended({ fault: error.report, input, ...(timeout ? { stopped: "timeout" } : {}) });
    } else {
      const end = endOf(error);
      const fault = checks.ended(instance, error, errors.text);
      if (fault) Object.assign(end, { fault, input });
      ended(end);
    }
  }
  postMessage({ type: "recorded", count: recorder.count });
}

// A run from the start on `typed`; with `open`, more may be typed, and the run stops at the
// read that finds nothing left.
function runReplayed(prepared, module, typed, open, seconds, args) {
  const written = (fd, bytes, at) => postMessage({ type: "output", fd, bytes, at });
  const outcome = runSteps(prepared, typed, { module, open, written, seconds, args });
  ({ recorder, decoder } = outcome);
  postMessage({ type: "recorded", count: recorder.count });
  const { fault, input } = outcome;
  if (outcome.wantsMore) postMessage({ type: "wants-more" });
  else if (outcome.stopped) ended({ stopped: outcome.stopped, fault, input });
  else ended({ status: outcome.status, trap: outcome.trap, fault, input });
}

let prepared = null;
let module = null;

addEventListener("message", async ({ data }) => {
  try {
    if (data.type === "start") {
      if (!prepared) {
        prepared = prepareSteps(data.wasm, data.files);
        module = await moduleOf(prepared.wasm);
        postMessage({ type: "prepared", timings: prepared.timings });
      }
      if (data.suspend) await runSuspended(prepared, module, data.seconds, data.args);
      else runReplayed(prepared, module, data.typed, !data.ended, data.seconds, data.args);
    } else if (data.type === "next" || data.type === "continue") {
      free = data.type === "continue";
      const go = resume;
      resume = null;
      go?.();
    } else if (data.type === "input") {
      const give = answer;
      answer = null;
      give?.(data.bytes);
    } else if (data.type === "get") {
      postMessage({ type: "step", index: data.index, step: decoder.step(data.index) });
    }
  } catch (error) {
    postMessage({ type: "failed", message: String(error?.message ?? error) });
  }
});
