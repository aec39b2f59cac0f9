// The site kept in the browser, as the tests read it: what the page's footer says of working
// offline, and the bytes that the test's server sent. `page` is any page of browser-page.mjs.
import { SAID } from "../../src/offline/files.js";

export const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

// What the page's footer says of working offline: [data-sin-conexion, its text].
const offlineSaid = (page) =>
  page.evaluate(() => {
    const status = document.querySelector("[data-sin-conexion]");
    return [status.dataset.sinConexion ?? "", status.hidden ? "" : status.textContent];
  });

// Waits, at most 30 s, for the footer to say `state` in its words; when it does not,
// `fail(message)`, the message starting with `when`.
export async function waitOfflineSaid(page, fail, state, when) {
  await page
    .waitForFunction((state) => document.querySelector("[data-sin-conexion]").dataset.sinConexion === state, state, {
      timeout: 30000,
    })
    .catch(() => {});
  const [said, text] = await offlineSaid(page);
  if (said !== state || text !== SAID[state]) {
    fail(`${when}: the footer says ${JSON.stringify([said, text])}, not ${JSON.stringify([state, SAID[state]])}`);
  }
}
