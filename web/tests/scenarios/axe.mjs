// axe-core's WCAG 2.1 A and AA rules on the chooser and on every tab of every program's page and
// of "Tu programa", in a wide window and on a phone, what a tab folds (hints, solutions) opened,
// and on "Tu programa" the file name's field and a link made by «Compartir» shown: no violation.
//
// Chromium alone: the phone is emulated with touch, as a learner's phone is (the page's layout
// answers to a coarse pointer), which only Chromium's driver does.
import { expectNoViolations } from "../support/axe.mjs";
import { nextStep } from "../support/terminal-screen.mjs";

export const onlyIn = "chromium";

// "Tu programa"'s page, beside the programs'.
const OWN = "programa";

const KINDS = [
  { name: "1366x768", options: { viewport: { width: 1366, height: 768 } } },
  { name: "360x740", options: { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true } },
];

export async function run({ programs, fail, aside }) {
  for (const kind of KINDS) {
    const page = await aside(kind.options);
    await page.goto("index.html");
    await expectNoViolations(page, fail, `the chooser at ${kind.name}`);
    for (const name of [...programs, OWN]) {
      await page.goto(`${name}.html`);
      // "Tu programa" runs nothing until it is asked: its terminal says so at once.
      if (name === OWN) {
        await page.waitForFunction(() => document.querySelector(".console").dataset.estado === "terminado", undefined, {
          timeout: 30000,
        });
      } else await nextStep(page, 0);
      const tabs = await page.evaluate(() =>
        [...document.querySelectorAll('[role="tab"]')].map((tab) => tab.textContent),
      );
      for (const [i, label] of tabs.entries()) {
        await page.click(`[role="tab"]:nth-child(${i + 1})`);
        // The practice tab makes its editors when it is first shown: they are judged once made.
        await page.waitForFunction(
          () =>
            [...document.querySelectorAll("[role=tabpanel]:not([hidden]) [data-archivo]")].every((file) =>
              file.querySelector(".cm-editor .cm-content[contenteditable=true]"),
            ),
          undefined,
          { timeout: 30000 },
        );
        // What is folded (a hint, a solution) is judged open, as a learner reads it.
        await page.evaluate(() => {
          for (const fold of document.querySelectorAll('[role="tabpanel"]:not([hidden]) details')) fold.open = true;
        });
        if (name === OWN && i === 0) {
          await page.click('[data-accion="nuevo-archivo"]');
          await page.click('[data-accion="compartir"]');
          await page.waitForFunction(() => document.querySelector("[data-enlace]").value, undefined, {
            timeout: 30000,
          });
        }
        await expectNoViolations(page, fail, `${name}.html at ${kind.name}, tab "${label}"`);
      }
    }
    await page.close();
  }
}
