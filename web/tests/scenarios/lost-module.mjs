// A connection that fails once on the way to one of the editor's modules (a proxy's 503): the
// practice tab asks for the module again, and its editors appear as if nothing had happened.
//
// Chromium alone: the page is opened in a window of its own, from a server of its own that can
// refuse one request, with no service worker, which would answer from what it keeps.
export const onlyIn = "chromium";

const MODULE = "vendor/editor/@codemirror__view.js";

export async function run({ fail, aside }) {
  const other = await aside({ viewport: { width: 1366, height: 768 }, serviceWorkers: "block" });
  other.served.refuse(MODULE, 1);
  await other.goto("radimet.html");
  await other.click('[data-accion="editar"]');
  const shown = await other
    .waitForFunction(() => document.querySelector('[data-archivo="radimet.cpp"] .cm-content'), undefined, {
      timeout: 30000,
    })
    .then(() => true)
    .catch(() => false);
  if (other.served.refusals() !== 1) fail(`the server refused ${MODULE} ${other.served.refusals()} times, not once`);
  const said = await other.evaluate(() => document.querySelector("[data-practica] .progress").textContent);
  if (!shown) fail(`with ${MODULE} refused once, the editors do not appear; the tab says: ${said}`);
  // The browser says in its console that the module was refused: that much is expected.
  for (const problem of await other.problems()) if (!problem.includes("status of 503")) fail(problem);
  await other.close();
}
