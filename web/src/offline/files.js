// What the site keeps in the browser, named once for the page, the compiler's Worker, the service
// worker (written with these by tools/pack-site.mjs) and the tests.
import { SITE } from "../site-paths.js";

/** The compiler's files that the site stores gzipped (NAME.gz) and the page unpacks. */
export const PACKED = ["llvm.core.wasm", "llvm-resources.tar"];

/**
 * The site's folders whose files are fetched only when the page asks for one, then kept: each
 * exercise's expected program, which a learner may never try.
 */
export const ON_DEMAND = [`${SITE.solutions}/`];

/** This build's name and its files' hashes ({ version, files }), at the site's root. */
export const VERSION_FILE = "version.json";

/** The service worker's script, at the site's root, so that the whole site is in its scope. */
export const OFFLINE_FILES = { worker: "service-worker.js" };

/**
 * The name of the cache that holds build `version` of the site at `scope` (the site's root
 * address): one cache a build, so that two builds' files never mix, and one site's caches apart
 * from another's on the same origin.
 */
export function cacheName(scope, version) {
  return `sitio ${scope} ${version}`;
}

/** Fired on the page's document once a compile has fetched the compiler (and kept it). */
export const COMPILER_KEPT = "compiler-kept";

/** What the page's footer says of working offline, by its data-sin-conexion. */
export const SAID = {
  todo: "Lista para usarse sin conexión, también para compilar.",
  pagina:
    "Lista para usarse sin conexión. Para compilar también sin conexión, abre antes la pestaña «Practicar» " +
    "de un programa y pulsa «Compilar y ejecutar» una vez, con conexión.",
  compilador: "El compilador queda guardado en este navegador. La página necesita conexión.",
};
