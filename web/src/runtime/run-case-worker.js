// A run of runCase in a Worker of its own, which the page ends when it takes too long. What the
// program writes is sent as it comes, so a stopped run still shows it, and so is the moment its
// reads find the end of the input.
import { runCase } from "./run-case.js";

addEventListener("message", ({ data: { module, stdin, limit, open, faults, seconds, args } }) => {
  const written = (fd, bytes) => postMessage({ type: "output", fd, bytes });
  const inputEnded = () => postMessage({ type: "input-ended" });
  const result = runCase(module, stdin, { limit, open, written, inputEnded, faults, seconds, args });
  postMessage({ type: "end", result: { ...result, stdout: undefined, stderr: undefined } });
});
