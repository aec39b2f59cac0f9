// Where the site keeps what the page fetches, each named once: for the page's modules, the tools
// that build the site (tools/) and their tests. This module stands at the site's root, and the
// page's modules in folders below it, as they do under src/.

/** The site's folders, relative to its root. */
export const SITE = {
  programs: "programas", // the prebuilt programs, NAME.wasm
  compiler: "compilador", // the page's compiler, fetched at the first compile
  exercises: "ejercicios", // the exercises' tables, their structure tests and the checker
  sources: "fuentes", // the files that the guides link to: sources and solutions
  steps: "pasos", // the lessons' programs compiled for the step-by-step view, NAME.wasm.gz
  solutions: "soluciones", // each exercise's expected program, EXERCISE.wasm, fetched when asked for
  vendor: "vendor", // the libraries from npm
};

/** The site's compiler's warnings file: the learner's own build's, written at configure. */
export const WARNINGS_FILE = "warnings.json";

/** The address of `path` (below the site's root) from any of the page's modules. */
export const siteUrl = (path) => new URL(path, import.meta.url);
