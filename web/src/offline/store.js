// Where the page keeps the compiler unpacked, for this build of the site: in Cache Storage, the
// service worker's own cache, where there is one (a secure context: https or localhost); else in
// IndexedDB, which a page served as http://192.168.… still has. Either holds one build only.

import { siteUrl } from "../site-paths.js";
import { cacheName } from "./files.js";

const DATABASE = "compilador";
const TABLE = "archivos";

/** The site's root address, which names its caches. */
const scope = () => siteUrl("./").href;

/**
 * A store of build `version`'s files: get(path) resolves to a Response or undefined, put(path,
 * response) keeps one. Resolves to null where the browser keeps nothing (a private window).
 */
export async function openStore(version) {
  if (globalThis.caches) {
    try {
      const cache = await caches.open(cacheName(scope(), version));
      return {
        get: (path) => cache.match(siteUrl(path).href),
        put: (path, response) => cache.put(siteUrl(path).href, response),
      };
    } catch {
      // Cache Storage refused (a private window): IndexedDB may still work.
    }
  }
  if (!globalThis.indexedDB) return null;
  try {
    return databaseStore(await openDatabase(), version);
  } catch {
    return null;
  }
}

const done = (request) =>
  new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

function openDatabase() {
  const request = indexedDB.open(DATABASE, 1);
  request.onupgradeneeded = () => request.result.createObjectStore(TABLE);
  return done(request);
}

// Each record is { type, blob }, under the build's name and the file's address: a record of
// another build is never read, and goes when this build keeps a file.
function databaseStore(database, version) {
  const table = (mode) => database.transaction(TABLE, mode).objectStore(TABLE);
  const key = (path) => `${version} ${siteUrl(path).href}`;
  return {
    async get(path) {
      const record = await done(table("readonly").get(key(path)));
      return record && new Response(record.blob, { headers: { "content-type": record.type } });
    },
    async put(path, response) {
      const blob = await response.blob();
      const type = response.headers.get("content-type") ?? "application/octet-stream";
      const keys = await done(table("readonly").getAllKeys());
      const writing = table("readwrite");
      for (const old of keys) {
        if (old.endsWith(siteUrl(path).href) || (old.includes(` ${scope()}`) && !old.startsWith(`${version} `))) {
          writing.delete(old);
        }
      }
      await done(writing.put({ type, blob }, key(path)));
    },
  };
}

/** Build `version` of the site, and its files' hashes: { version, files }. */
export async function thisBuild(file) {
  const response = await fetch(siteUrl(file), { cache: "no-cache" });
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  return response.json();
}
