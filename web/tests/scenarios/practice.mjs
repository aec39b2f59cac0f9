// The "Practicar" tab of radimet, with radimet-pi, the quickest exercise to compile and check.
// The editor starts with no text kept from before. With the server off, before the compiler ever
// came, "Compilar y ejecutar" says in Spanish that the first compile needs the network, and
// leaves no message of the lesson's step build; then, the server on, "Compilar y ejecutar" the
// program unchanged fetches the compiler, saying how much of it came and then that it compiles,
// and the compiled program waits at its first prompt and finishes its dialogue. "Comprobar" says
// "mal" with a report; the solution typed into the editor, "bien". A compiled program that
// crashes is said to in the checks' Spanish words; a class without its semicolon is explained at
// its brace, where the explanation's button takes the editor; explaining the compiler's messages
// takes under 50 ms. The times of the compiles and checks are printed.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { SITE } from "../../src/site-paths.js";
import { typeDialogue } from "../support/dialogue.mjs";
import { megabytes, waitOfflineSaid } from "../support/kept-site.mjs";
import {
  COMPILE_TIMEOUT,
  check,
  keptText,
  noteValues,
  openPractice,
  originalFile,
  PRACTICE,
  solvedFiles,
  untilRunWaits,
  watchTerminal,
  writeFile,
} from "../support/practice-tab.mjs";
import { waitFirstStep } from "../support/step-view.mjs";
import { nextStep, openProgram, screenText, statusText } from "../support/terminal-screen.mjs";

// With the network gone before the compiler ever came, "Compilar y ejecutar" says so in Spanish,
// and leaves no message of the lesson's step build, which the learner stepped through, as if
// it were these files'; once the network is back, the next compile fetches the compiler.
const UNFETCHED =
  "No se pudo traer el compilador. La primera vez que compilas, hace falta conexión: conéctate y vuelve a intentarlo.";
async function unfetchedCompile({ engine, page, served, fail }) {
  await page.click('[data-accion="paso-a-paso"]');
  await waitFirstStep(page);
  // As a learner who goes when the page says that it is kept, the compiler not yet.
  await waitOfflineSaid(page, fail, "pagina", "before the first compile");
  const before = served.sent();
  served.online(false);
  try {
    await page.click('[data-accion="compilar"]');
    const said = await page
      .waitForFunction((said) => document.querySelector("[data-practica] .progress").textContent === said, UNFETCHED, {
        timeout: 60000,
      })
      .then(() => true)
      .catch(() => false);
    const { progress, messages } = await page.evaluate(() => ({
      progress: document.querySelector("[data-practica] .progress").textContent,
      messages: document.querySelector("[data-diagnosticos]").innerText,
    }));
    if (!said) fail(`offline, with no compiler kept, a compile says: ${progress}`);
    if (messages.trim()) fail(`offline, with no compiler kept, the compiler's messages say: ${messages}`);
  } finally {
    served.online(true);
  }
  console.log(`${engine}: sent before the first compile: ${megabytes(before)}`);
}

export async function run(session) {
  const { engine, page, root, site, fail, shot, seconds, dialogue: guide } = session;
  const { program, exercise } = PRACTICE;
  const main = `${program}.cpp`;
  await page.setViewportSize({ width: 1366, height: 768 });
  await openProgram(page, program);
  await openPractice(page, program);
  if ((await keptText(page, program, main)) !== null) fail(`the editor starts with a text kept from before`);
  await unfetchedCompile(session);

  // "Compilar y ejecutar": the compiled program takes the terminal's place. The page's states
  // are noted from the click on, so that the prebuilt program's wait does not count. What the
  // progress line says meanwhile is noted too: the compiler's download, then the compile.
  await watchTerminal(page);
  await noteValues(page, "[data-practica] .progress", null, "progressSaid");
  const started = Date.now();
  await page.click('[data-accion="compilar"]');
  await untilRunWaits(page, COMPILE_TIMEOUT);
  const compiled = await nextStep(page, 0);
  const reached = compiled.ended ? "the end of the compiled program's run" : "the compiled program's first prompt";
  console.log(`${engine}: first compile, the compiler fetched, to ${reached}: ${seconds(started)} s`);
  if (compiled.ended) {
    const messages = await page.evaluate(() => document.querySelector("[data-diagnosticos]").innerText);
    fail(
      `the compiled program does not wait at its first prompt; the page says: ${await statusText(page)}\n` +
        `compiler's messages: ${messages}\nscreen:\n${await screenText(page)}`,
    );
  } else {
    await typeDialogue(page, fail, "the compiled program's dialogue", guide(program));
  }
  await shot(page, `${program}-compilado`);

  // "Comprobar" on the program as it is: "mal", with the report.
  let outcome = await check(page, exercise, COMPILE_TIMEOUT);
  console.log(`${engine}: check of ${exercise}, the program unchanged: ${outcome.seconds.toFixed(1)} s`);
  if (outcome.state !== "mal") fail(`the unchanged program's check says ${outcome.state}, not mal:\n${outcome.text}`);
  if (!/Pasan? \d+ de \d+ casos\./.test(outcome.text) || !outcome.reports) {
    fail(`the failed check shows no report:\n${outcome.text}`);
  }

  // The solution typed into the editor, as a select-all and a paste: "bien".
  for (const [file, text] of solvedFiles(root, program, exercise)) {
    await writeFile(page, file, text);
    if ((await keptText(page, program, file)) !== text)
      fail(`${file}: the editor does not hold the solution typed into it`);
  }
  outcome = await check(page, exercise, COMPILE_TIMEOUT);
  console.log(`${engine}: recompile and check of ${exercise}, the solution: ${outcome.seconds.toFixed(1)} s`);
  if (outcome.state !== "bien") fail(`the solution's check says ${outcome.state}, not bien:\n${outcome.text}`);
  const result = `[data-resultado="${exercise}"]`;
  await page.evaluate((result) => document.querySelector(result).scrollIntoView({ block: "center" }), result);
  await shot(page, `${program}-practica`);

  // The first compile said how much of the compiler had come, against the size of the files
  // that the site serves, then that it compiled.
  const said = await page.evaluate(() => window.progressSaid);
  const total = JSON.parse(readFileSync(join(site, SITE.compiler, "download.json"), "utf8")).bytes;
  const ofTotal = ` de ${(total / 1e6).toFixed(1)} MB…`;
  if (!said.some((text) => text.startsWith("Trayendo el compilador: ") && text.endsWith(ofTotal))) {
    fail(`the first compile never says how much of the compiler came${ofTotal}: ${JSON.stringify(said.slice(0, 8))}`);
  }
  const afterDownload = said.slice(said.findLastIndex((text) => text.startsWith("Trayendo")) + 1);
  if (!afterDownload.includes("Compilando…") || !afterDownload.includes("Compilado.")) {
    fail(`after the download the page does not say "Compilando…" then "Compilado.": ${JSON.stringify(afterDownload)}`);
  }

  // A crash of a compiled program is said as the checks say it, with no error in the page.
  await writeFile(page, main, "#include <cstdlib>\n\nint main() {\n    std::abort();\n}\n");
  await watchTerminal(page);
  await page.click('[data-accion="compilar"]');
  await page.waitForFunction(
    () => {
      const states = window.terminalStates;
      return states.includes("ejecutando") && states.at(-1) === "terminado";
    },
    undefined,
    { timeout: COMPILE_TIMEOUT },
  );
  const crash = await statusText(page);
  if (!crash.startsWith("Tu programa terminó de golpe por un error grave: ") || /unreachable/i.test(crash)) {
    fail(`a compiled program's crash is not said in the checks' Spanish words: ${crash}`);
  }

  // A compile error explained in Spanish: a class without its final semicolon, which the
  // explanation places at the class's closing brace; its button takes the editor there.
  const source = originalFile(root, program, main);
  await writeFile(page, main, source.replace("    void salidaDatos();\n};", "    void salidaDatos();\n}"));
  await page.click('[data-accion="compilar"]');
  await page.waitForFunction(
    () => /no compila/.test(document.querySelector("[data-practica] .progress").textContent),
    undefined,
    { timeout: COMPILE_TIMEOUT },
  );
  const explained = await page.evaluate(() => {
    const explanation = document.querySelector('[data-diagnosticos] [data-explicacion="class-semicolon"]');
    explanation?.closest("li").querySelector("button").click();
    const line = window.getSelection().anchorNode?.parentElement?.closest(".cm-line");
    return {
      text: explanation?.textContent,
      line: explanation?.dataset.linea,
      cursor: [line?.previousElementSibling?.textContent, line?.textContent],
    };
  });
  if (!explained.text?.startsWith(`${main}, línea 17: `) || explained.line !== "17") {
    fail(`a class without its semicolon is not explained at its brace, line 17: ${JSON.stringify(explained)}`);
  }
  if (explained.cursor[0] !== "    void salidaDatos();" || explained.cursor[1] !== "}") {
    fail(`the explanation's button does not take the editor to line 17: ${JSON.stringify(explained.cursor)}`);
  }
  // What explaining costs: the least of the failed builds' explanations, a class without its
  // semicolon (the one above) and a statement without its own, by turns, each unlike the build
  // before it, until one takes under 50 ms or eight have been measured. A busy machine only ever
  // adds to a cost: an explanation in time once shows that the page takes no longer.
  const mistakes = [source.replace("};", "}"), source.replace("calcular1.iniciar();", "calcular1.iniciar()")];
  const costs = async () =>
    page.evaluate(() => performance.getEntriesByName("explanations").map((each) => each.duration));
  while ((await costs()).length < 8 && !(Math.min(...(await costs())) < 50)) {
    const made = (await costs()).length;
    await writeFile(page, main, mistakes[made % 2]);
    await page.click('[data-accion="compilar"]');
    await page.waitForFunction((made) => performance.getEntriesByName("explanations").length > made, made, {
      timeout: COMPILE_TIMEOUT,
    });
  }
  const measured = await costs();
  console.log(`${engine}: the compiler's messages explained in ${measured.map((ms) => ms.toFixed(1)).join(", ")} ms`);
  if (!(Math.min(...measured) < 50)) fail(`explaining the compiler's messages took ${measured.join(", ")} ms`);
  await writeFile(page, main, source);
}
