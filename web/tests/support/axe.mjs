// axe-core's WCAG 2.1 A and AA rules on a page as it stands. `page` is any page of
// browser-page.mjs: axe-core's script is run in the page through evaluate.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const AXE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Each violation goes to `fail(message)`, the message starting with `where`.
export async function expectNoViolations(page, fail, where) {
  await page.evaluate((source) => {
    if (!("axe" in window)) {
      const script = document.createElement("script");
      script.textContent = source;
      document.head.append(script);
    }
  }, AXE);
  const found = await page.evaluate(() =>
    window.axe
      .run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] } })
      .then((result) =>
        result.violations.map(
          (v) =>
            `${v.id} (${v.help}): ${v.nodes
              .slice(0, 3)
              .map((n) => n.target.join(" "))
              .join("; ")}`,
        ),
      ),
  );
  for (const violation of found) fail(`${where}: ${violation}`);
}
