// The compiler's files as the compiler's Worker fetches them: from what the browser keeps of
// this build of the site, or else from the site, the big ones gzipped and unpacked here as they
// arrive (DecompressionStream), then kept. The bytes that come from the network are counted,
// as the site serves them, for the page's progress.

import { PACKED, VERSION_FILE } from "../offline/files.js";
import { openStore, thisBuild } from "../offline/store.js";
import { SITE, siteUrl } from "../site-paths.js";

const TYPES = { wasm: "application/wasm", tar: "application/x-tar" };

// Blink (Chromium, and the browsers made from it) keeps what it compiled of a WebAssembly module
// beside the cache entry that the service worker answered it from, so that the next visit
// starts with Clang compiled: a return visit's first check took a third less. It keeps nothing
// for a module read from the cache here, and the other engines keep nothing either way, while a
// file that comes through the service worker takes two to three times as long to arrive: they
// read the store here. (navigator.userAgentData is Blink's alone.)
const KEEPS_COMPILED_CODE = globalThis.navigator?.userAgentData !== undefined;

/**
 * A fetch for the compiler's bundle: `network` for anything but the compiler's own files, which
 * it answers as above. `arrived(bytes)` is told of each piece that comes from the network;
 * `controlled()` says whether the site's service worker has the page in hand.
 * Returns { fetch, kept, ready }, where kept() resolves to whether the files that came from the
 * network were kept, and ready() to whether the compiler is kept already.
 */
export function compilerFetch(network, arrived, controlled = () => false) {
  const folder = siteUrl(`${SITE.compiler}/`).href;
  let store = null;
  const opened = () => (store ??= thisBuild(VERSION_FILE).then(({ version }) => openStore(version)));
  const writes = []; // each file's writing to the store: whether it was kept
  const sizesOf = () =>
    network(siteUrl(`${SITE.compiler}/download.json`))
      .then((response) => response.json())
      .then(({ packed }) => packed);
  const fetch = async (input, init) => {
    const url = new URL(input instanceof Request ? input.url : input, location.href).href;
    const name = url.startsWith(folder) ? url.slice(folder.length) : "";
    if (!/^llvm[\w.-]*\.(wasm|tar)$/.test(name)) return network(input, init);
    const path = `${SITE.compiler}/${name}`;
    const packed = PACKED.includes(name);
    // Clang's own module, where the engine keeps its compiled code: from the service worker,
    // once it has the page in hand.
    const compiledKept = KEEPS_COMPILED_CODE && packed && name.endsWith(".wasm");
    const fromStore = async (kept) => (compiledKept && controlled() && (await throughServiceWorker(url))) || kept;
    const found = await (await opened())?.get(path);
    if (found) return fromStore(found);
    const headers = { "content-type": TYPES[name.split(".").pop()] };
    const kept = await opened();
    if (!kept) return new Response(await download(url, packed, name), { headers });
    if (compiledKept) {
      // Kept whole first, then compiled from the service worker's answer, so that the engine
      // keeps the compiled code from the first visit on; if the file cannot be kept, it is
      // fetched again and compiled as it arrives.
      const stored = kept.put(path, new Response(await download(url, packed, name), { headers })).then(
        () => true,
        () => false,
      );
      writes.push(stored);
      if (await stored) return fromStore(await kept.get(path));
      return new Response(await download(url, packed, name), { headers });
    }
    // Compiled as it arrives, and kept meanwhile, where the browser can keep it.
    const body = await download(url, packed, name);
    const [forStore, forNow] = body.tee();
    writes.push(
      kept.put(path, new Response(forStore, { headers })).then(
        () => true,
        () => false,
      ),
    );
    return new Response(forNow, { headers });
  };
  // The file `url` as the service worker answers it from its cache; null if it does not, as
  // where the site itself has no such file.
  const throughServiceWorker = (url) =>
    network(url).then(
      (response) => (response.ok && response.headers.get("content-type") === TYPES.wasm ? response : null),
      () => null,
    );
  // The file `url` from the site, unpacked when `packed`, its bytes counted as they arrive.
  const download = async (url, packed, name) => {
    const response = await network(packed ? `${url}.gz` : url, { cache: "no-cache" });
    if (!response.ok) throw new Error(`${SITE.compiler}/${name}: ${response.status} ${response.statusText}`);
    // A server that says that the file is gzip-encoded has the browser unpack it already: its
    // bytes are then counted in proportion to the file as the site serves it.
    const unpacked = packed && /gzip/.test(response.headers.get("content-encoding") ?? "");
    const sizes = unpacked ? (await sizesOf())[name] : null;
    const counted = response.body.pipeThrough(
      new TransformStream({
        transform(chunk, controller) {
          arrived(sizes ? (chunk.length * sizes.served) / sizes.size : chunk.length);
          controller.enqueue(chunk);
        },
      }),
    );
    return packed && !unpacked ? counted.pipeThrough(new DecompressionStream("gzip")) : counted;
  };
  // Whether the browser keeps the compiler already, the largest of its files at least.
  const ready = async () => Boolean(await (await opened())?.get(`${SITE.compiler}/${PACKED[0]}`));
  // Whether the files that came from the network are all kept, once they are written; false
  // when none came.
  const kept = async () => writes.length > 0 && (await Promise.all(writes)).every(Boolean);
  return { fetch, kept, ready };
}
