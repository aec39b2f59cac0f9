// A run of a program compiled in the page on an input known in advance, to its end, as an
// exercise's check does: no waiting for typing, so no Asyncify and no suspension. The page
// runs a check in a Worker, which it ends when a case takes too long; Node's tests run it as it
// is. The terminal's run waits for typing with JSPI instead.
import { ProgramExit, wasiImports } from "./wasi.js";

// Far more output than any dialogue: a program caught in an endless loop is stopped here.
export const LIMIT = 1 << 20;

class TooMuch extends Error {}

/**
 * Runs `module` with `stdin` (a string) as its whole input and `args` as its command line. Returns { stdout, stderr, status,
 * stopped, trap }: stopped is "output" when the program wrote more than LIMIT bytes, trap the
 * message of a WebAssembly trap (a crash) when there was one. `written(fd, bytes)` sees the
 * output as it comes, for a caller that may have to stop the program before it ends.
 */
export function runCase(module, stdin, written = () => {}, args = []) {
  const input = new TextEncoder().encode(stdin);
  let offset = 0;
  let instance;
  const output = { 1: [], 2: [] };
  let size = 0;
  const imports = wasiImports(module, () => instance.exports.memory, {
    args,
    read(buffers) {
      let total = 0;
      for (const buffer of buffers) {
        const taken = input.subarray(offset, offset + buffer.length);
        buffer.set(taken);
        offset += taken.length;
        total += taken.length;
        if (taken.length < buffer.length) break;
      }
      return total;
    },
    write(fd, bytes) {
      output[fd].push(bytes);
      size += bytes.length;
      written(fd, bytes);
      if (size > LIMIT) throw new TooMuch();
    },
  });

  const result = { status: 0, stopped: null, trap: null };
  try {
    instance = new WebAssembly.Instance(module, imports);
    instance.exports._start();
  } catch (error) {
    if (error instanceof ProgramExit) result.status = error.status;
    else if (error instanceof TooMuch) result.stopped = "output";
    else if (error instanceof WebAssembly.RuntimeError || error instanceof RangeError) result.trap = error.message;
    else throw error;
  }
  const text = (chunks) => {
    const decoder = new TextDecoder();
    return chunks.map((chunk) => decoder.decode(chunk, { stream: true })).join("") + decoder.decode();
  };
  return { ...result, stdout: text(output[1]), stderr: text(output[2]) };
}
