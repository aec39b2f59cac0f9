// The site offline, seen from a page: it registers the service worker (service-worker.js, in a
// secure context only: https or localhost) and says in the page's footer, in Spanish, what
// works without the network here. A page of an earlier build reloads once a new build's
// service worker takes over, so that it never goes on with another build's files.

import { SITE, siteUrl } from "../site-paths.js";
import { COMPILER_KEPT, OFFLINE_FILES, PACKED, SAID, VERSION_FILE } from "./files.js";
import { openStore, thisBuild } from "./store.js";

const status = document.querySelector("[data-sin-conexion]");

async function compilerKept() {
  const store = await openStore((await thisBuild(VERSION_FILE)).version);
  if (!store) return false;
  const kept = await Promise.all(PACKED.map((file) => store.get(`${SITE.compiler}/${file}`)));
  return kept.every(Boolean);
}

async function say(offline) {
  const compiler = await compilerKept().catch(() => false);
  const state = offline ? (compiler ? "todo" : "pagina") : compiler ? "compilador" : "";
  if (!status || status.dataset.sinConexion === state) return;
  status.dataset.sinConexion = state;
  status.textContent = SAID[state] ?? "";
  status.hidden = !state;
}

async function start() {
  let offline = false;
  if ("serviceWorker" in navigator) {
    const earlier = navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (earlier) location.reload();
    });
    // Once the page has loaded: the site's files that the worker keeps do not compete with the
    // page's own on a first visit.
    if (document.readyState !== "complete") await new Promise((loaded) => addEventListener("load", loaded));
    try {
      await navigator.serviceWorker.register(siteUrl(OFFLINE_FILES.worker));
      await navigator.serviceWorker.ready;
      offline = true;
    } catch {
      // No service worker here (a private window, or one refused by the browser).
    }
  }
  document.addEventListener(COMPILER_KEPT, () => say(offline));
  await say(offline);
}

start();
