// The WASI host of the page: the system calls that the programs make (standard input and
// output, and little else), for every runner of a program, and the one way of filling a read's
// buffers.

const SUCCESS = 0;
const BADF = 8;
const NOSYS = 52;
const SPIPE = 70;
const CHARACTER_DEVICE = 2;
const RIGHT_READ = 1n << 1n;
const RIGHT_WRITE = 1n << 6n;

export class ProgramExit extends Error {
  constructor(status) {
    super(`exit ${status}`);
    this.status = status;
  }
}

/**
 * The WASI imports of a program compiled in the page: its console is `read(buffers)`, which
 * fills the buffers from standard input and returns how many bytes it put there, and
 * `write(fd, bytes)`. `args` are its command line, the program's name first. `memory()` gives
 * the program's memory once it is instantiated. With
 * `suspend`, read returns a promise and fd_read suspends the program until it resolves
 * (JavaScript Promise Integration), so the program can wait for typing.
 */
export function wasiImports(module, memory, { read, write, suspend = false, args = [] }) {
  const view = () => new DataView(memory().buffer);
  const encodedArgs = args.map((arg) => new TextEncoder().encode(arg));
  const buffers = (iovs, count) =>
    Array.from(
      { length: count },
      (_, i) =>
        new Uint8Array(memory().buffer, view().getUint32(iovs + 8 * i, true), view().getUint32(iovs + 8 * i + 4, true)),
    );
  const readDone = (done, total) => {
    view().setUint32(done, total, true);
    return SUCCESS;
  };
  const wasi = {
    fd_write(fd, iovs, count, done) {
      if (fd !== 1 && fd !== 2) return BADF;
      let total = 0;
      for (const buffer of buffers(iovs, count)) {
        write(fd, buffer.slice());
        total += buffer.length;
      }
      view().setUint32(done, total, true);
      return SUCCESS;
    },
    fd_read: suspend
      ? new WebAssembly.Suspending(async (fd, iovs, count, done) =>
          fd !== 0 ? BADF : readDone(done, await read(buffers(iovs, count))),
        )
      : (fd, iovs, count, done) => (fd !== 0 ? BADF : readDone(done, read(buffers(iovs, count)))),
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return BADF;
      const memoryView = view();
      memoryView.setUint8(stat, CHARACTER_DEVICE);
      memoryView.setUint16(stat + 2, 0, true);
      memoryView.setBigUint64(stat + 8, fd === 0 ? RIGHT_READ : RIGHT_WRITE, true);
      memoryView.setBigUint64(stat + 16, 0n, true);
      return SUCCESS;
    },
    fd_seek: (fd) => (fd > 2 ? BADF : SPIPE),
    fd_close: () => SUCCESS,
    fd_prestat_get: () => BADF, // no folder is open to the program
    fd_prestat_dir_name: () => BADF,
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return SUCCESS;
    },
    environ_get: () => SUCCESS,
    args_sizes_get(count, size) {
      view().setUint32(count, encodedArgs.length, true);
      view().setUint32(
        size,
        encodedArgs.reduce((sum, arg) => sum + arg.length + 1, 0),
        true,
      );
      return SUCCESS;
    },
    args_get(pointers, buffer) {
      let at = buffer;
      encodedArgs.forEach((arg, i) => {
        view().setUint32(pointers + 4 * i, at, true);
        new Uint8Array(memory().buffer, at, arg.length + 1).set([...arg, 0]);
        at += arg.length + 1;
      });
      return SUCCESS;
    },
    proc_exit(status) {
      throw new ProgramExit(status);
    },
  };
  // Whatever else a learner's program asks of the system (the clock, random numbers) is
  // answered "not available", which the C library turns into an error it can report.
  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    imports[from] ??= {};
    imports[from][name] = from === "wasi_snapshot_preview1" ? (wasi[name] ?? (() => NOSYS)) : () => 0;
  }
  return imports;
}

const NEWLINE = 10;

/**
 * Fills a read's buffers in order from `take(count)`, which gives up to count bytes of what
 * there is to read; stops at the first buffer it cannot fill, and after a line's end, as a
 * console's read gives one line. Returns how many bytes it put.
 */
export function fillBuffers(buffers, take) {
  let total = 0;
  for (const buffer of buffers) {
    const taken = take(buffer.length);
    buffer.set(taken);
    total += taken.length;
    if (taken.length < buffer.length || taken[taken.length - 1] === NEWLINE) break;
  }
  return total;
}

/**
 * What `take` gives from bytes known in advance, from the start, a line at most each time, as
 * a console gives what is typed: so that what of the input a program has not read yet is known
 * when it stops (`take.left()`). For fillBuffers.
 */
export function reader(bytes) {
  let offset = 0;
  const take = (count) => {
    const end = bytes.indexOf(NEWLINE, offset);
    const taken = bytes.subarray(offset, Math.min(offset + count, end === -1 ? bytes.length : end + 1));
    offset += taken.length;
    return taken;
  };
  take.left = () => bytes.length - offset;
  return take;
}

/**
 * Bytes that come in pieces, kept as text: what a program was given to read, whose last answer a
 * fault's explanation may quote, or what it wrote on its standard error.
 */
export class TextSoFar {
  constructor() {
    this.decoder = new TextDecoder();
    this.text = "";
  }

  add(bytes) {
    this.text += this.decoder.decode(bytes, { stream: true });
  }
}

/**
 * A read for a program that waits for what is typed: `ask(buffers)` resolves to the next bytes
 * (none once the input has ended), asked for only when those given before are all taken; each
 * read takes one line at most of them, as from a console, and the rest waits for the next read.
 */
export function askingReader(ask) {
  let take = null;
  return async (buffers) => {
    if (!take || take.left() === 0) {
      const bytes = await ask(buffers);
      if (bytes.length === 0) return 0;
      take = reader(bytes);
    }
    return fillBuffers(buffers, take);
  };
}
