// The built site served on localhost for a browser test, each HTML page with a first script of
// the test's own that records what goes wrong inside the page: every uncaught error, every
// unhandled rejection and every console.error call. The record is read the same way in every
// engine, also in one whose driver reports nothing of the page's console.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { join, normalize, sep } from "node:path";
import sirv from "sirv";

// Where the page keeps its record: a list of lines, each saying what happened.
export const RECORD = "__testRecord";

// Runs first in the page, before its own scripts, so it must need none of them. Beside errors
// it records any resource of the page's own thread that failed to load, and any that it asked
// of another origin, which a driver that sees no requests would miss: those that loaded
// (resource timing), those that did not (a failed element, a fetch).
function recorder(name) {
  window[name] = [];
  const record = window[name];
  const text = (value) => (value instanceof Error ? `${value.name}: ${value.message}` : String(value));
  const outside = (url) => !new URL(url, location.href).href.startsWith(`${location.origin}/`);
  addEventListener("error", (event) => {
    const where = event.filename && event.filename !== "undefined" ? ` (${event.filename}:${event.lineno})` : "";
    record.push(`an uncaught error: ${event.error ? text(event.error) : event.message}${where}`);
  });
  // An element's resource that fails to load: its error event does not bubble, but is captured.
  addEventListener(
    "error",
    (event) => {
      const url = event.target !== window && (event.target.src || event.target.href);
      if (url) record.push(`a resource failed to load: ${url}`);
    },
    true,
  );
  const pageFetch = fetch;
  window.fetch = (resource, ...rest) => {
    const url = resource instanceof Request ? resource.url : String(resource);
    if (outside(url)) record.push(`a request outside the site: ${url}`);
    return pageFetch(resource, ...rest);
  };
  addEventListener("unhandledrejection", (event) => record.push(`an unhandled rejection: ${text(event.reason)}`));
  const consoleError = console.error.bind(console);
  console.error = (...values) => {
    record.push(`console.error: ${values.map(text).join(" ")}`);
    consoleError(...values);
  };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (outside(entry.name)) record.push(`a request outside the site: ${entry.name}`);
    }
  }).observe({ type: "resource", buffered: true });
}
const RECORDER = `<script>(${recorder})(${JSON.stringify(RECORD)});</script>`;

// The record so far, emptied: a function to evaluate in the page, given RECORD.
export const takeRecord = (name) => (window[name] ?? ["the page's error record is missing"]).splice(0);

// The HTML file that a request names, or null for any other file. "/" is index.html.
function htmlFile(folder, url) {
  let path = decodeURIComponent(new URL(url, "http://localhost").pathname);
  if (path.endsWith("/")) path += "index.html";
  if (!path.endsWith(".html")) return null;
  const file = normalize(join(folder, path));
  return file.startsWith(normalize(folder) + sep) ? file : null;
}

const TYPES = { html: "text/html; charset=utf-8", js: "text/javascript", json: "application/json" };

/**
 * Serves the site folder, as a plain static server would. Returns its origin, `stop()`, and what
 * a test of the site kept in the browser needs: `sent()`, the bytes that the server has sent
 * so far, headers included; `online(on)`, which switches the server off (every connection is
 * dropped, as with the network gone) and on; `replace(path, text)`, which serves `text` for
 * the file `path` below the site's root from then on, as a new build of the site would;
 * `refuse(path, times)`, which answers the page's next `times` requests for the script `path`
 * with a 503, and `refusals()`, how many it answered so; `asked()`, the paths below the site's
 * root asked for so far, in order.
 */
export async function serveWatchedSite(folder) {
  // Each file is looked at when asked for: the site may be rebuilt while a test runs.
  const serve = sirv(folder, { dev: true, etag: true });
  const answer = (response, status, text) => {
    response.statusCode = status;
    response.end(text);
  };
  const replaced = new Map();
  const withRecorder = (html, file) => {
    const head = html.indexOf("<head>") + "<head>".length;
    if (head < "<head>".length) throw new Error(`${file} has no <head> for the error record`);
    return html.slice(0, head) + RECORDER + html.slice(head);
  };
  let off = false;
  // Scripts that the page asks for and gets a 503 the next times, as from a proxy that fails.
  const refusing = new Map();
  let refusals = 0;
  const requested = [];
  const server = createServer(async (request, response) => {
    if (off) return request.socket.destroy();
    const asked = decodeURIComponent(new URL(request.url, "http://localhost").pathname).slice(1);
    if (refusing.get(asked) > 0 && request.headers["sec-fetch-dest"] === "script") {
      refusing.set(asked, refusing.get(asked) - 1);
      refusals++;
      return answer(response, 503);
    }
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname).slice(1) || "index.html";
    requested.push(path);
    if (replaced.has(path)) {
      const type = TYPES[path.split(".").pop()] ?? "application/octet-stream";
      const text = type.startsWith("text/html") ? withRecorder(replaced.get(path), path) : replaced.get(path);
      response.writeHead(200, { "content-type": type, "cache-control": "no-cache" });
      return response.end(text);
    }
    const file = htmlFile(folder, request.url);
    if (path.endsWith(".gz")) {
      // A .gz file as a plain static server sends it, as the file it is: not said to be
      // gzip-encoded, which would have the browser unpack it.
      const writeHead = response.writeHead.bind(response);
      response.writeHead = (status, headers = {}) => {
        delete headers["Content-Encoding"];
        return writeHead(status, { ...headers, "Content-Type": "application/gzip" });
      };
    }
    if (!file) return serve(request, response, () => answer(response, 404));
    let html;
    try {
      html = await readFile(file, "utf8");
    } catch {
      return answer(response, 404);
    }
    try {
      html = withRecorder(html, file);
    } catch (error) {
      return answer(response, 500, error.message);
    }
    response.writeHead(200, { "content-type": "text/html; charset=utf-8", "cache-control": "no-cache" });
    response.end(html);
  });
  // The bytes sent: those of the connections closed, and so far of those still open.
  const sockets = new Set();
  let sentBefore = 0;
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => {
      sentBefore += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => {
      for (const socket of sockets) socket.destroy();
      server.close();
    },
    sent: () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, sentBefore),
    online(on) {
      off = !on;
      if (off) for (const socket of sockets) socket.destroy();
    },
    replace: (path, text) => replaced.set(path, text),
    refuse: (path, times) => refusing.set(path, times),
    refusals: () => refusals,
    asked: () => [...requested],
  };
}
