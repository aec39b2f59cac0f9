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
 * it answers as above. `arrived(bytes)` is told of each piece that comes from the network;
 * `controlled()`, whether a service worker serves the page. Returns { fetch, kept }, where kept()
 * says whether a file that came from the network was kept.
 */
export function compilerFetch(network, arrived, controlled) {
  const folder = siteUrl(`${SITE.compiler}/`).href;
  let store = null;
  const keptFiles = [];
  // A file kept, as the service worker answers it, where one serves this Worker: fetched, as
  // Chromium keeps compiled code for; else read from the store.
  const keptResponse = async (kept, path, url) => {
    if (controlled()) {
      const answered = await network(url).catch(() => null);
      if (answered?.ok) return answered;
    }
    return kept.get(path);
  };
  const sizesOf = () =>
    network(siteUrl(`${SITE.compiler}/download.json`))
      .then((response) => response.json())
      .then(({ packed }) => packed);
  const fetch = async (input, init) => {
    const url = new URL(input instanceof Request ? input.url : input, location.href).href;
    const name = url.startsWith(folder) ? url.slice(folder.length) : "";
    if (!/^llvm[\w.-]*\.(wasm|tar)$/.test(name)) return network(input, init);
    store ??= thisBuild(VERSION_FILE).then(({ version }) => openStore(version));
    const path = `${SITE.compiler}/${name}`;
    if (await (await store)?.get(path)) return keptResponse(await store, path, url);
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
    // Kept first, then compiled from what is kept: compiled from the browser's own store, the
    // compiled module can be kept in Chromium's code cache for the next visits. Where nothing
    // can be kept, the file is compiled as it arrives.
    const kept = await store;
    if (!kept) return new Response(body, { headers });
    const [forStore, forNow] = body.tee();
    try {
      await kept.put(path, new Response(forStore, { headers }));
      forNow.cancel();
      keptFiles.push(name);
      return keptResponse(kept, path, url);
    } catch {
      return new Response(forNow, { headers });
    }
  };
  return { fetch, kept: () => keptFiles.length > 0 };
}
