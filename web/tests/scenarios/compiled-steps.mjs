// "Paso a paso" on programs changed, which the page compiles for it, on radimet's practice tab
// as the practice scenario leaves it, the compiler kept and loaded: an endless loop stops at the
// step limit, and says so; a compile error shows the compiler's messages with the line, and no
// step.
import { COMPILE_TIMEOUT, originalFile, writeFile } from "../support/practice-tab.mjs";
import { startSteps, waitFirstStep } from "../support/step-view.mjs";
import { statusText } from "../support/terminal-screen.mjs";

export async function run({ page, root, fail }) {
  await page.setViewportSize({ width: 1366, height: 768 });
  const endless = "int main() {\n    int vueltas = 0;\n    for (;;) {\n        vueltas = vueltas % 7 + 1;\n    }\n}\n";
  await startSteps(page, "radimet", { "radimet.cpp": endless });
  await waitFirstStep(page);
  await page.click('[data-accion="seguir"]');
  await page.waitForFunction(() => document.querySelector(".console").dataset.estado === "terminado", undefined, {
    timeout: 120000,
  });
  const limit = await statusText(page);
  if (!/más de 5000 pasos/.test(limit)) fail(`an endless loop does not stop at the step limit: the page says ${limit}`);

  await writeFile(page, "radimet.cpp", "int main() {\n    return 0\n}\n");
  await page.click('[data-accion="paso-a-paso"]');
  await page.waitForFunction(
    () => /no compila/.test(document.querySelector("[data-practica] .progress").textContent),
    undefined,
    { timeout: COMPILE_TIMEOUT },
  );
  const messages = await page.evaluate(() => document.querySelector("[data-diagnosticos]").innerText);
  if (!/radimet\.cpp, línea 2/.test(messages)) fail(`a compile error shows no message with its line: ${messages}`);
  // The files as they were, for whoever opens the tab next.
  await writeFile(page, "radimet.cpp", originalFile(root, "radimet", "radimet.cpp"));
}
