// A program compiled in the page, run in the terminal where the browser has JavaScript Promise
// Integration: in a Worker, so that an endless loop never freezes the page and "Ejecutar de
// nuevo" can end it at once. Each read suspends the program until the page sends what was typed.
import { FAULT, faultImports, ProgramFault } from "../../faults/imports.js";
import { endOf } from "../ending.js";
import { askingReader, TextSoFar, wasiImports } from "../wasi.js";

let pending = null; // the read that waits for the page's answer

addEventListener("message", async ({ data }) => {
  if (data.type === "input") {
    pending?.(data.bytes);
    pending = null;
    return;
  }
  const { module, faults, seconds, args } = data;
  let instance;
  let ended = false;
  const given = new TextSoFar();
  const errors = new TextSoFar(); // what it wrote on its standard error, for an abort's cause
  // The time that the program waits for typing is not its own.
  const checks = faults ? faultImports(faults, () => instance.exports.memory, { seconds }) : null;
  const imports = wasiImports(module, () => instance.exports.memory, {
    suspend: true,
    args,
    // What the page gives may hold several lines typed ahead: each read takes one of them.
    read: askingReader(async (buffers) => {
      const wanted = buffers.reduce((sum, buffer) => sum + buffer.length, 0);
      postMessage({ type: "read", max: wanted });
      const bytes = await new Promise((resolve) => (pending = resolve));
      checks?.read();
      ended ||= bytes.length === 0;
      given.add(bytes);
      return bytes;
    }),
    write(fd, bytes) {
      if (fd === 2) errors.add(bytes);
      postMessage({ type: "output", fd, bytes }, [bytes.buffer]);
    },
  });
  Object.assign(imports, checks?.imports);
  try {
    instance = await WebAssembly.instantiate(module, imports);
    await WebAssembly.promising(instance.exports._start)();
    postMessage({ type: "end", status: 0 });
  } catch (error) {
    const input = { ended, left: 0, text: given.text };
    if (error instanceof ProgramFault) {
      const stopped = error.report.kind === FAULT.loop ? "timeout" : null;
      postMessage({ type: "end", fault: error.report, input, stopped });
      return;
    }
    try {
      const end = endOf(error);
      const fault = checks?.ended(instance, error, errors.text);
      postMessage({ type: "end", ...end, ...(fault ? { fault, input } : {}) });
    } catch (fault) {
      postMessage({ type: "end", failed: String(fault?.message ?? fault) });
    }
  }
});
