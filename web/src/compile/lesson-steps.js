// The lessons' programs compiled for the step-by-step view when the site was built
// (tools/compile-lessons.mjs): what the page's compiler makes of a lesson's files as they stand,
// byte for byte, so that a learner who steps through the lesson needs no compiler, even on a
// first visit or offline.
import { SITE, siteUrl } from "../site-paths.js";

/** The build of the lesson `program` for the step-by-step view, as bytes; null if there is none. */
export async function lessonSteps(program) {
  const response = await fetch(siteUrl(`${SITE.steps}/${program}.wasm.gz`)).catch(() => null);
  if (!response?.ok) return null;
  // A server that says that the file is gzip-encoded has the browser unpack it already.
  const unpacked = /gzip/.test(response.headers.get("content-encoding") ?? "");
  const body = unpacked ? response.body : response.body.pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(body).arrayBuffer());
}
