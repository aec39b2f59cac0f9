// The cases of a check, one after another, in a Worker that the page ends when a case takes too
// long. What the program writes is sent as it comes, so a stopped case still shows it.
import { runCase } from "./caso.js";

addEventListener("message", ({ data: { module, stdin } }) => {
  const result = runCase(module, stdin, (fd, bytes) => postMessage({ type: "salida", fd, bytes }));
  postMessage({ type: "fin", result: { ...result, stdout: undefined, stderr: undefined } });
});
