// Runs a program compiled in the page on an input known in advance, without waiting for typing:
// no Asyncify and no suspension. An exercise's check runs each case so, to its end, and a
// browser without JavaScript Promise Integration runs the terminal's program so too, again
// from the start each time more is typed (see interactive/run-compiled.js), stopped where it asks for more
// than was typed. The page runs it in a Worker (run-case-worker.js, through worker-runner.js),
// which it ends when a case takes too long; the step-by-step view's Worker and Node's tests run
// it as it is.
import { FAULT, faultImports, ProgramFault } from "../faults/imports.js";
import { endOf, RunStopped } from "./ending.js";
import { fillBuffers, reader, wasiImports } from "./wasi.js";

class TooMuch extends Error {}
class WantsMore extends Error {}

/**
 * Runs `module` with `stdin` (a string or bytes) as its input. Returns { stdout, stderr, status,
 * stopped, trap, wantsMore, fault, input }: stopped is "output" when the program wrote more than
 * `limit` bytes, "timeout" when a program compiled with the checks ran `seconds` without
 * reading, or the message of an import that stopped it (RunStopped), trap the message of a
 * WebAssembly trap (a crash) when there was one; input { ended, left, text } is what of the
 * input it had read: whether a read found the end, how many bytes no read took (a read takes a
 * line at most, as from a console), and the input given. `faults`, the places
 * of a program compiled with the checks (faults/instrument.js), has its faults reported: fault
 * { kind, text } (see faults/report.js), with where it was when stopped for time or output. With
 * `open`, the input has not ended: a read that finds nothing left stops the run, with wantsMore.
 * `written(fd, bytes)` sees the output as it comes, and `inputEnded()` is told once a read finds
 * the end of the input, for a caller that may have to stop the program before it ends; `args`
 * are its command line. `imports` adds imports beyond WASI's (the step hook), and
 * `started(instance)` is told the instance before the program starts.
 */
export function runCase(
  module,
  stdin,
  {
    limit = Infinity,
    open = false,
    written = () => {},
    inputEnded = () => {},
    args = [],
    imports: more = {},
    started = () => {},
    faults = null,
    seconds = Infinity,
  } = {},
) {
  const take = reader(typeof stdin === "string" ? new TextEncoder().encode(stdin) : stdin);
  let instance;
  const output = { 1: [], 2: [] };
  let size = 0;
  let ended = false;
  const checks = faults ? faultImports(faults, () => instance.exports.memory, { seconds }) : null;
  const imports = wasiImports(module, () => instance.exports.memory, {
    args,
    read(buffers) {
      if (open && take.left() === 0) throw new WantsMore();
      const count = fillBuffers(buffers, take);
      if (count === 0 && !ended) inputEnded();
      ended ||= count === 0;
      checks?.read();
      return count;
    },
    write(fd, bytes) {
      output[fd].push(bytes);
      size += bytes.length;
      written(fd, bytes);
      if (size > limit) throw new TooMuch();
    },
  });

  Object.assign(imports, more, checks?.imports);
  let result = { status: 0, stopped: null, trap: null, wantsMore: false, fault: null, input: null };
  try {
    instance = new WebAssembly.Instance(module, imports);
    started(instance);
    instance.exports._start();
  } catch (error) {
    if (error instanceof TooMuch) result = { ...result, stopped: "output", fault: checks?.where(instance) ?? null };
    else if (error instanceof WantsMore) result.wantsMore = true;
    else if (error instanceof RunStopped) result.stopped = error.message;
    else if (error instanceof ProgramFault && error.report.kind === FAULT.loop) {
      result = { ...result, status: null, stopped: "timeout", fault: error.report };
    } else if (error instanceof ProgramFault) result = { ...result, status: null, fault: error.report };
    else {
      result = { ...result, ...endOf(error) };
      // The engine's own stack ran out before the program's (a call without end), or the
      // program called abort: where it was.
      const fault = checks?.ended(instance, error, decoded(output[2]));
      if (fault) result.fault = fault;
    }
  }
  const given = typeof stdin === "string" ? stdin : new TextDecoder().decode(stdin);
  result.input = { ended, left: take.left(), text: given };
  return { ...result, stdout: decoded(output[1]), stderr: decoded(output[2]) };
}

function decoded(chunks) {
  const decoder = new TextDecoder();
  return chunks.map((chunk) => decoder.decode(chunk, { stream: true })).join("") + decoder.decode();
}
