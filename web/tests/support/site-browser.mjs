// What the page's test and benchmark share: the built site served on localhost, and Debian's
// Chromium, headless, kept off the network beyond it.
import { createServer } from "node:http";
import { chromium } from "playwright-core";
import sirv from "sirv";

// Serves the site folder; returns its origin and a function that stops the server.
export async function serveSite(folder) {
  // dev: each file is looked at on each request, so a site rebuilt meanwhile is served whole.
  const serve = sirv(folder, { etag: true, dev: true });
  const server = createServer((request, response) =>
    serve(request, response, () => {
      response.statusCode = 404;
      response.end();
    }),
  );
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return { origin: `http://127.0.0.1:${server.address().port}`, stop: () => server.close() };
}

// Debian's Chromium, headless, asking nothing of the network on its own.
export const CHROMIUM_OPTIONS = {
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ],
};

export function launchChromium() {
  return chromium.launch(CHROMIUM_OPTIONS);
}

// Ends a test: each problem on a line of its own and a failing exit status, or one line that
// says what passed.
export function finish(problems, passed) {
  if (problems.length) {
    for (const problem of problems) console.log(`FAIL: ${problem}`);
    process.exitCode = 1;
  } else {
    console.log(`ok: ${passed}`);
  }
}
