// Runs a program compiled in the page on an input known in advance, without waiting for typing:
// no Asyncify and no suspension. An exercise's check runs each case so, to its end, and a
// browser without JavaScript Promise Integration runs the terminal's program so too, again
// from the start each time more is typed (see interactive/run-compiled.js), stopped where it asks for more
// than was typed. The page runs it in a Worker (run-case-worker.js, through worker-runner.js),
// which it ends when a case takes too long; the step-by-step view's Worker and Node's tests run
// it as it is.
import { endOf, RunStopped } from "./ending.js";
import { fillBuffers, reader, wasiImports } from "./wasi.js";

class TooMuch extends Error {}
class WantsMore extends Error {}

/**
 * Runs `module` with `stdin` (a string or bytes) as its input. Returns { stdout, stderr, status,
 * stopped, trap, wantsMore }: stopped is "output" when the program wrote more than `limit`
 * bytes, or the message of an import that stopped it (RunStopped), trap the message of a
 * WebAssembly trap (a crash) when there was one. With `open`, the
 * input has not ended: a read that finds nothing left stops the run, with wantsMore. `written(fd,
 * bytes)` sees the output as it comes, for a caller that may have to stop the program before it
 * ends; `args` are its command line. `imports` adds imports beyond WASI's (the step hook), and
 * `started(instance)` is told the instance before the program starts.
 */
export function runCase(
  module,
  stdin,
  { limit = Infinity, open = false, written = () => {}, args = [], imports: more = {}, started = () => {} } = {},
) {
  const take = reader(typeof stdin === "string" ? new TextEncoder().encode(stdin) : stdin);
  let instance;
  const output = { 1: [], 2: [] };
  let size = 0;
  const imports = wasiImports(module, () => instance.exports.memory, {
    args,
    read(buffers) {
      if (open && take.left() === 0) throw new WantsMore();
      return fillBuffers(buffers, take);
    },
    write(fd, bytes) {
      output[fd].push(bytes);
      size += bytes.length;
      written(fd, bytes);
      if (size > limit) throw new TooMuch();
    },
  });

  Object.assign(imports, more);
  let result = { status: 0, stopped: null, trap: null, wantsMore: false };
  try {
    instance = new WebAssembly.Instance(module, imports);
    started(instance);
    instance.exports._start();
  } catch (error) {
    if (error instanceof TooMuch) result.stopped = "output";
    else if (error instanceof WantsMore) result.wantsMore = true;
    else if (error instanceof RunStopped) result.stopped = error.message;
    else result = { ...result, ...endOf(error) };
  }
  const text = (chunks) => {
    const decoder = new TextDecoder();
    return chunks.map((chunk) => decoder.decode(chunk, { stream: true })).join("") + decoder.decode();
  };
  return { ...result, stdout: text(output[1]), stderr: text(output[2]) };
}
