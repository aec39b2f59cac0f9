// The compiler's files as the compiler's Worker fetches them: from what the browser keeps of
// this build of the site, or else from the site, the big ones gzipped and unpacked here as they
// arrive (DecompressionStream), then kept. The bytes that come from the network are counted,
// as the site serves them, for the page's progress.

import { PACKED, VERSION_FILE } from "../offline/files.js";
import { openStore, thisBuild } from "../offline/store.js";
import { SITE, siteUrl } from "../site-paths.js";

const TYPES = { wasm: "application/wasm", tar: "application/x-tar" };

/**
 * A fetch for the compiler's bundle: `network` for anything but the compiler's own files, which
 * it answers as above. `arrived(bytes)` is told of each piece that comes from the network.
 * Returns { fetch, kept, ready }, where kept() resolves to whether the files that came from the
 * network were kept, and ready() to whether the compiler is kept already.
 */
export function compilerFetch(network, arrived) {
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
    // Read from the store itself: through the service worker, the 75 MB of the compiler took
    // two to three times as long to arrive, in every engine.
    const found = await (await opened())?.get(path);
    if (found) return found;
    const packed = PACKED.includes(name);
    const response = await network(packed ? `${url}.gz` : url, { cache: "no-cache" });
    if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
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
    const body = packed && !unpacked ? counted.pipeThrough(new DecompressionStream("gzip")) : counted;
    const headers = { "content-type": TYPES[name.split(".").pop()] };
    // Compiled as it arrives, and kept meanwhile, where the browser can keep it.
    const kept = await opened();
    if (!kept) return new Response(body, { headers });
    const [forStore, forNow] = body.tee();
    writes.push(
      kept.put(path, new Response(forStore, { headers })).then(
        () => true,
        () => false,
      ),
    );
    return new Response(forNow, { headers });
  };
  // Whether the browser keeps the compiler already, the largest of its files at least.
  const ready = async () => Boolean(await (await opened())?.get(`${SITE.compiler}/${PACKED[0]}`));
  // Whether the files that came from the network are all kept, once they are written; false
  // when none came.
  const kept = async () => writes.length > 0 && (await Promise.all(writes)).every(Boolean);
  return { fetch, kept, ready };
}
