// Runs a program compiled in the page in the terminal, with the same console as a prebuilt one:
// in a Worker (ejecucion-worker.js), whose standard input waits for typing through JavaScript
// Promise Integration. A browser without it gets a message instead: the Asyncify pass that the
// prebuilt programs use would cost the page 2.7 MB more and some 3 s per compile, and the
// exercises' checks, which know their input in advance, need neither.
import { Cancelled } from "./console.js";

export const canWait = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";

// `stopped` resolves when a new run takes this one's place.
export function runCompiled(module, { input, write, waiting, stopped }) {
  if (!canWait) {
    return Promise.reject(
      new Error(
        "este navegador no puede hacer esperar a un programa compilado aquí. «Comprobar» sí " +
          "funciona; para usar la terminal, abre la página en Chromium, Chrome o Edge.",
      ),
    );
  }
  const worker = new Worker(new URL("./ejecucion-worker.js", import.meta.url), { type: "module" });
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  return new Promise((resolve, reject) => {
    stopped.then(() => {
      worker.terminate();
      reject(new Cancelled());
    });
    worker.onmessage = async ({ data }) => {
      if (data.type === "salida") {
        write(data.fd, decoders[data.fd].decode(data.bytes, { stream: true }));
      } else if (data.type === "leer") {
        if (!input.ready()) {
          waiting(true);
          await input.wait().catch(() => {});
          waiting(false);
        }
        if (!input.cancelled) worker.postMessage({ type: "entrada", bytes: input.take(data.max) });
      } else {
        worker.terminate();
        if (data.trap) reject(new Error(data.trap));
        else resolve(data.status);
      }
    };
    worker.postMessage({ type: "programa", module });
  });
}
