// The service worker: the site offline after one visit, and nothing fetched twice. tools/pack-site.mjs
// writes it at the site's root with `self.siteBuild` first: this build's name (a hash of its
// files), each file's hash, the compiler's packed files, and how a build's cache is named.
//
// On install it keeps every file of the site in this build's own cache, but the compiler's
// packed files: the page fetches those when the learner first compiles and keeps them, unpacked,
// in the same cache (compile/compiler-files.js); and the files fetched only when asked for (the
// exercises' expected programs), which this worker keeps as they are first fetched. A file whose
// hash an earlier build of the same site shares is taken from that build's cache, not fetched
// again. Once active, it answers every request of the site from this cache first, and the
// caches of earlier builds go.

const { version, files, packed, onDemand, cacheName } = self.siteBuild;
const scope = self.registration.scope;
const current = cacheName(scope, version);
const ofThisSite = (name) => name.startsWith(cacheName(scope, ""));
const address = (path) => new URL(path, scope).href;
// A packed file is kept under its unpacked name, with the packed file's hash.
const keptAs = (path) => (packed.includes(path.replace(/\.gz$/, "")) ? path.replace(/\.gz$/, "") : path);
const whenAsked = (path) => onDemand.some((folder) => path.startsWith(folder));

// The earlier builds of this site that the browser keeps: [{ cache, files }].
async function earlierBuilds() {
  const found = [];
  for (const name of await caches.keys()) {
    if (!ofThisSite(name) || name === current) continue;
    const cache = await caches.open(name);
    const build = await cache.match(address("version.json"));
    if (build) found.push({ cache, files: (await build.json()).files });
  }
  return found;
}

async function keepThisBuild() {
  const cache = await caches.open(current);
  const earlier = await earlierBuilds();
  const fetching = [];
  // The files that an earlier build has as they are now are copied, all at once: one after the
  // other, the compiler's 33 MB took a minute on a busy machine, while the page stayed on the
  // earlier build.
  const copies = [];
  for (const [path, hash] of Object.entries(files)) {
    const kept = keptAs(path);
    let same;
    for (const build of earlier) {
      if (build.files[path] === hash) same ??= await build.cache.match(address(kept));
    }
    if (same) copies.push(cache.put(address(kept), same));
    else if (kept === path && !whenAsked(path)) fetching.push(path);
  }
  await Promise.all(copies);
  // Asked of the server itself, not of the browser's HTTP cache, which may hold another build's.
  await cache.addAll(fetching.map((path) => new Request(address(path), { cache: "no-cache" })));
  // The build's name and files, as the site has them in version.json: this worker's own.
  const build = new Response(JSON.stringify({ version, files }), { headers: { "content-type": "application/json" } });
  await cache.put(address("version.json"), build);
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepThisBuild().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => ofThisSite(name) && name !== current).map((name) => caches.delete(name))),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET" || !request.url.startsWith(scope)) return;
  event.respondWith(answer(request));
});

// The site's root is its chooser; an address's query (index.html?programa=NAME) names the same file.
async function answer(request) {
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  const path = url.href.slice(scope.length) || "index.html";
  const cache = await caches.open(current);
  const kept = await cache.match(address(path));
  if (kept) return kept;
  if (!whenAsked(path) || !(path in files)) return fetch(request);
  // A file fetched only when asked for is kept as it comes, for the next time and offline.
  const response = await fetch(new Request(address(path), { cache: "no-cache" }));
  if (response.ok) await cache.put(address(path), response.clone());
  return response;
}
