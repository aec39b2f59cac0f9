// The "Practicar" tab of radimet, with radimet-pi, the quickest exercise to compile and check.
// The editor starts with no text kept from before. With the server off, before the compiler ever
// came, "Compilar y ejecutar" says in Spanish that the first compile needs the network, and
// leaves no message of the lesson's step build; then, the server on, "Compilar y ejecutar" the
// program unchanged fetches the compiler, saying how much of it came and then that it compiles,
// and the compiled program waits at its first prompt and finishes its dialogue. "Comprobar" says
// "mal" with a report, its headline numbered and timed, the first failing case whole and the
// others folded; the solution typed into the editor, "bien", the headline's number the next. A
// compiled program that crashes is said to in the checks' Spanish words; one that has its answer
// and goes on without reading is said to be running, after the end of the input too, never to
// wait, and an exit with status 3 is said in words. A check whose cases stop says which case
// runs meanwhile, and then which case stopped for time or for its output after the whole input
// was read. By the keys alone, at 1366x768 and at 360x740: after a failed compile the focus is on
// the first explanation's button, the line to change alone marked in the gutter, and Enter puts
// it in the middle of the editor and of the screen (a class without its semicolon explained at
// its brace; a mistyped name, whose compiler's note is in the page's «file, línea N» form);
// explaining the compiler's messages takes under 50 ms; the editor types nothing for the
// learner and indents by 4 spaces. A second exercise worked after the first keeps its own files
// and verdict, both shown again after a reload and on the chooser; "Entregar" downloads them in
// one file, for the teacher's scenario, and «Cambiar de estudiante» leaves nothing of the
// learner; the program's one copy kept from before becomes the first exercise's work. The times
// of the compiles and checks are printed.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { solutionNote, solutionWords } from "../../src/practice/solution-run.js";
import { SITE } from "../../src/site-paths.js";
import { typeDialogue } from "../support/dialogue.mjs";
import { downloaded, handedIn } from "../support/hand-ins.mjs";
import { megabytes, waitOfflineSaid } from "../support/kept-site.mjs";
import {
  COMPILE_TIMEOUT,
  check,
  chooseExercise,
  compileByKeys,
  editorTexts,
  failedBuildSeen,
  keptText,
  noteValues,
  openPractice,
  originalFile,
  PRACTICE,
  solvedFiles,
  untilNotBuilt,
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

// After a failed compile, by the keys alone (`where`: the screen's size): the focus is on the
// first explanation's button, which names the line to change, in sight with its message; that
// line alone is marked in the editors' gutters. Enter takes the editor there: the line stands
// in the editor's box, in its middle when the file lets the box scroll so far (`centred`), and
// in the middle of the screen, clear of the tab's bar.
async function badLineInView(page, fail, where, { file, line, centred }) {
  const name = `Ir a la línea ${line} de ${file}`;
  // The focus moves in the frame that draws the messages.
  await page
    .waitForFunction(() => document.activeElement?.closest("[data-diagnosticos]"), undefined, { timeout: 5000 })
    .catch(() => {});
  const built = await failedBuildSeen(page);
  if (!built.focusIsButton || built.focus !== name) {
    fail(`${where}: after a failed compile the focus is on ${JSON.stringify(built.focus)}, not on «${name}»`);
  } else {
    const [top, bottom] = built.focusOnScreen;
    const [from] = built.message;
    if (top < built.barBottom || bottom > built.height || from < 0) {
      fail(`${where}: the first explanation and its button are not in sight: ${JSON.stringify(built)}`);
    }
  }
  if (JSON.stringify(built.marked) !== JSON.stringify([{ file, line }])) {
    fail(`${where}: the gutters mark ${JSON.stringify(built.marked)}, not line ${line} of ${file} alone`);
  }
  await page.keyboard.press("Enter");
  await page
    .waitForFunction(
      (line) =>
        document.activeElement?.closest(".cm-editor")?.querySelector(".cm-activeLineGutter")?.textContent ===
        String(line),
      line,
      { timeout: 5000 },
    )
    .catch(() => {});
  await new Promise((wait) => setTimeout(wait, 200)); // the frame in which the page scrolls
  const seen = await failedBuildSeen(page);
  if (seen.cursorFile !== file || seen.cursorLine !== line) {
    fail(`${where}: «${name}» takes the editor to line ${seen.cursorLine} of ${seen.cursorFile}`);
    return;
  }
  const [top, bottom] = seen.onScreen;
  if (top < seen.barBottom || bottom > seen.height || top < seen.height * 0.2 || bottom > seen.height * 0.8) {
    fail(`${where}: line ${line} is not in the middle of the screen: ${JSON.stringify(seen)}`);
  }
  const [from, to] = seen.inBox;
  if (from < 0 || to > 1 || (centred && Math.abs((from + to) / 2 - 0.5) > 0.1)) {
    fail(
      `${where}: line ${line} is not ${centred ? "in the middle of" : "in"} the editor's box: ${JSON.stringify(seen)}`,
    );
  }
}

// A check's result as `check` reads it, held to what it should say: its headline, with the
// check's number in its box and the time, then `verdict`; the first failed case whole, with its
// title `whole`; each other one folded, closed, as `folded` says ([summary, stop's sentence]).
function expectReport(outcome, fail, what, { number, verdict, whole, folded, wholeStop = null }) {
  const headline = new RegExp(`^Comprobación ${number}, a las \\d\\d:\\d\\d:\\d\\d\\. `);
  if (!headline.test(outcome.headline ?? "") || !outcome.headline.endsWith(verdict)) {
    fail(
      `${what}: the headline is ${JSON.stringify(outcome.headline)}, not «Comprobación ${number}, a las …. ${verdict}»`,
    );
  }
  if (outcome.whole !== whole || outcome.wholeStop !== wholeStop) {
    fail(
      `${what}: the case shown whole is ${JSON.stringify([outcome.whole, outcome.wholeStop])}, not ${JSON.stringify([whole, wholeStop])}`,
    );
  }
  const seen = outcome.folded.map((fold) => [fold.summary, fold.stop]);
  if (JSON.stringify(seen) !== JSON.stringify(folded) || outcome.folded.some((fold) => fold.open)) {
    fail(`${what}: the cases folded are ${JSON.stringify(outcome.folded)}, not closed ${JSON.stringify(folded)}`);
  }
}

// What the terminal says of a compiled program's run, as it runs: a program that has its answer
// and goes on without asking is still running, never waiting; after the end of the input, that
// the input ended; an exit with another status than 0, what that means. The keys alone. The
// program is run as on a console: its name alone on its command line, which it writes first.
const BUSY = "El programa sigue en marcha y no pide nada. «Ejecutar de nuevo» lo detiene y empieza otra vez.";
const BUSY_AFTER_END =
  "La entrada terminó, pero el programa sigue en marcha. «Ejecutar de nuevo» lo detiene y empieza otra vez.";
const RETURNED_3 = "El programa terminó, pero devolvió 3 y no 0: así avisa de que algo salió mal.";
async function trueStates(page, fail, main) {
  const busy = [
    "#include <iostream>",
    "",
    "int main(int argc, char *argv[]) {",
    '    std::cout << argc << " " << argv[0] << "\\n";',
    '    std::cout << "Letra: ";',
    "    char letra = ' ';",
    "    std::cin >> letra;",
    "    if (letra == 'f') {",
    "        return 3;",
    "    }",
    "    volatile int vueltas = 0;",
    "    for (;;) {",
    "        vueltas = vueltas + 1;",
    "    }",
    "}",
    "",
  ].join("\n");
  await writeFile(page, main, busy);
  await watchTerminal(page);
  await compileByKeys(page, fail);
  await untilRunWaits(page, COMPILE_TIMEOUT);
  const screen = await screenText(page);
  if (!screen.split("\n").some((line) => line.trimEnd() === `1 ${PRACTICE.program}`)) {
    fail(`the compiled program is not given its name alone, as on a console, to write:\n${screen}`);
  }
  const said = (text) =>
    page
      .waitForFunction((text) => document.querySelector(".program .console .status").textContent === text, text, {
        timeout: 10000,
      })
      .then(() => true)
      .catch(() => false);
  const restart = async () => {
    await page.keyboard.press("Escape"); // out of the terminal, to "Ejecutar de nuevo"
    await page.keyboard.press("Enter");
    await nextStep(page, 0);
  };
  for (const [what, keys, words] of [
    ["an answer, then a loop that does not read", ["x", "Enter"], BUSY],
    ["the end of the input, then a loop that does not read", ["Control+d"], BUSY_AFTER_END],
    ["an answer, then an exit with status 3", ["f", "Enter"], RETURNED_3],
  ]) {
    if (what !== "an answer, then a loop that does not read") await restart();
    await watchTerminal(page);
    for (const key of keys) await page.keyboard.press(key);
    if (!(await said(words))) fail(`after ${what}, the terminal says: ${await statusText(page)}`);
    const states = await page.evaluate(() => window.terminalStates);
    if (words !== RETURNED_3 && states.at(-1) !== "ejecutando") fail(`after ${what}, the states are ${states}`);
  }
}

// A check whose cases stop, on the phone's screen: while it runs, the result says which case
// runs, of how many, and that a case is stopped after 5 s; once over, the case stopped for time
// and the one stopped for its output, each after the program read its whole input, say so.
const ENDLESS = [
  "#include <iostream>",
  "#include <string>",
  "",
  "int main() {",
  '    std::cout << "PROGRAMA QUE CALCULA EL AREA Y LONGITUD DE UNA CIRCUNFERENCIA\\n\\n";',
  '    std::cout << "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\\n";',
  "    double radio = 0;",
  "    const bool leido = static_cast<bool>(std::cin >> radio);",
  "    std::cin.clear();",
  "    char resto = ' ';",
  "    while (std::cin.get(resto)) {",
  "    }",
  "    volatile int vueltas = 0;",
  "    while (!leido) {",
  "        vueltas = vueltas + 1;",
  "    }",
  "    while (radio > 0.5 && radio < 1.5) {",
  "        std::cout << std::string(4096, '1');",
  "    }",
  '    std::cout << "AREA =\\t\\t" << radio << "\\n";',
  "    return 0;",
  "}",
  "",
].join("\n");
async function stoppedCases(page, fail, main) {
  const { exercise } = PRACTICE;
  await page.setViewportSize({ width: 360, height: 740 });
  await writeFile(page, main, ENDLESS);
  const outcome = await check(page, exercise, COMPILE_TIMEOUT);
  const running = `Comprobando: caso 4 de 4, «una palabra sigue dando 0». Un caso que tarda más de 5 s se detiene.`;
  if (!outcome.said.includes(running)) {
    fail(`while a case runs, the result does not say «${running}»: ${JSON.stringify(outcome.said)}`);
  }
  expectReport(outcome, fail, "a check whose cases stop", {
    number: 3,
    verdict: "Pasan 0 de 4 casos.",
    whole: `No pasa: ${exercise}, «radio 3 con el pi verdadero»`,
    folded: [
      [
        `No pasa: ${exercise}, «radio 1 con el pi verdadero»`,
        "Este caso se detuvo al pasar de 1 MB de texto: tu programa ya había leído toda la entrada y seguía escribiendo.",
      ],
      [`No pasa: ${exercise}, «radio negativo con el pi verdadero»`, null],
      [
        `No pasa: ${exercise}, «una palabra sigue dando 0»`,
        "Este caso se detuvo a los 5 s: tu programa ya había leído toda la entrada y seguía en marcha.",
      ],
    ],
  });
  await page.setViewportSize({ width: 1366, height: 768 });
}

// The editor types nothing for the learner, by the keys alone: a brace, a parenthesis and a
// closing brace typed by habit each stand once, and each new line takes the file's 4 spaces.
async function typedAsTyped(page, fail, program, main) {
  await writeFile(page, main, "int main() {\n    return 0;\n}\n");
  await page.keyboard.press("Control+Home");
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  await page.keyboard.type("if (true) {");
  await page.keyboard.press("Enter");
  await page.keyboard.type("int x = (1 + 2);");
  await page.keyboard.press("Enter");
  await page.keyboard.type("}");
  const typed = await keptText(page, program, main);
  const wanted = "int main() {\n    if (true) {\n        int x = (1 + 2);\n    }\n    return 0;\n}\n";
  if (typed !== wanted) fail(`the editor does not keep what is typed as it is typed: ${JSON.stringify(typed)}`);
}

// "Probar la solución": the exercise's expected program (radimet-pi's, whose answer to a radius of
// 3 is known), fetched only now, runs in the terminal, which names it, and answers what is typed; then "Ejecutar de nuevo" runs the learner's own
// program again, without those words.
async function expectedProgram({ page, served, fail }, exercise) {
  const fetched = () => served.asked().filter((path) => path.startsWith(`${SITE.solutions}/`));
  if (fetched().length) fail(`an expected program was fetched before it was asked for: ${fetched()}`);
  const flat = (text) => text.replace(/\s+/g, "");
  await watchTerminal(page);
  await page.click(`[data-accion="probar-solucion"][data-ejercicio="${exercise}"]`);
  await untilRunWaits(page, COMPILE_TIMEOUT);
  // The state says whose program waits.
  const waiting = await statusText(page);
  if (!waiting.startsWith(solutionNote(exercise).trim())) {
    fail(`while ${exercise}'s expected program waits, the state says ${JSON.stringify(waiting)}`);
  }
  await page.keyboard.type("3");
  await page.keyboard.press("Enter");
  const answered = await page
    .waitForFunction(() => document.querySelector(".program .console").dataset.estado === "terminado", undefined, {
      timeout: 10000,
    })
    .then(() => true)
    .catch(() => false);
  const screen = await screenText(page);
  if (!answered || !flat(screen).includes(flat(solutionWords(exercise))) || !screen.includes("28.2743")) {
    fail(`«Probar la solución» of ${exercise} does not run its expected program, named, to its answer:\n${screen}`);
  }
  if (JSON.stringify(fetched()) !== JSON.stringify([`${SITE.solutions}/${exercise}.wasm`])) {
    fail(`«Probar la solución» of ${exercise} fetched ${JSON.stringify(fetched())}`);
  }
  await watchTerminal(page);
  await page.click('[data-accion="reiniciar"]');
  await untilRunWaits(page, COMPILE_TIMEOUT);
  const again = await screenText(page);
  if (flat(again).includes(flat(solutionWords(exercise))) || !again.startsWith("PROGRAMA QUE CALCULA")) {
    fail(`after the expected program, «Ejecutar de nuevo» does not run the learner's program:\n${again}`);
  }
}

// Each exercise keeps its own work. A second exercise of the program, chosen after the first was
// worked on, starts from the lesson as it stands; its solution checked is "bien", and the first
// exercise, chosen again, has its own files back. After a reload each result box shows its last
// verdict with its time, and the editors the exercise chosen last; the chooser shows every
// exercise's state. "Entregar" without a name says what to do; with the name given once (kept
// across a reload), it downloads one file with both exercises as checked, which the teacher's
// scenario reads back. «Cambiar de estudiante», once refused and once accepted, then leaves
// nothing of the learner: no name, no files, no verdicts.
const SECOND = "radimet-diametro";
const LEARNER = { alumno: "Lucía Fernández", correo: "lucia@escuela.edu" };
async function workKept(session, firstChecked) {
  const { engine, page, root, site, fail, seconds } = session;
  const { program, exercise: first } = PRACTICE;
  const lesson = Object.fromEntries(Object.keys(firstChecked).map((file) => [file, originalFile(root, program, file)]));
  const firstFiles = await editorTexts(page);
  await chooseExercise(page, SECOND);
  const fresh = await editorTexts(page);
  if (JSON.stringify(fresh) !== JSON.stringify(lesson))
    fail(`${SECOND}, chosen first, does not hold the lesson's files`);
  const solved = { ...lesson, ...Object.fromEntries(solvedFiles(root, program, SECOND)) };
  for (const [file, text] of solvedFiles(root, program, SECOND)) await writeFile(page, file, text);
  const started = Date.now();
  const outcome = await check(page, SECOND, COMPILE_TIMEOUT);
  console.log(`${engine}: check of ${SECOND}, its solution: ${seconds(started)} s`);
  if (outcome.state !== "bien") fail(`${SECOND}'s solution checks ${outcome.state}:\n${outcome.text}`);
  await chooseExercise(page, first);
  if (JSON.stringify(await editorTexts(page)) !== JSON.stringify(firstFiles)) {
    fail(`${first}, chosen again, does not hold its own files back`);
  }

  // A new visit: the verdicts kept, with their time, and the exercise chosen last in the editors.
  await page.goto(`${program}.html`);
  await openPractice(page, program);
  const results = await page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll("[data-resultado]")].map((box) => [
        box.dataset.resultado,
        [box.dataset.estado ?? null, box.textContent],
      ]),
    ),
  );
  const kept = /^Tu última comprobación, el \d+ de \p{L}+ a las \d\d:\d\d:\d\d, /u;
  for (const [exercise, state] of [
    [first, "mal"],
    [SECOND, "bien"],
    ["radimet-varios", null],
  ]) {
    const [seen, text] = results[exercise] ?? [];
    if (seen !== state || (state && !kept.test(text))) {
      fail(`after a reload, ${exercise}'s result is ${JSON.stringify(results[exercise])}, not ${state} with its time`);
    }
  }
  if (JSON.stringify(await editorTexts(page)) !== JSON.stringify(firstFiles)) {
    fail(`after a reload, the editors do not hold ${first}'s files, chosen last`);
  }
  // Its next check is numbered after those kept: the box was checked once before the reload.
  const again = await check(page, SECOND, COMPILE_TIMEOUT);
  if (!/^Comprobación 2, a las /.test(again.headline ?? "")) {
    fail(`after a reload, ${SECOND}'s next check is headed ${JSON.stringify(again.headline)}, not «Comprobación 2, …»`);
  }

  // The chooser: each exercise's state.
  await page.goto("index.html");
  const states = await page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll("[data-progreso]")].map((item) => [item.dataset.progreso, item.dataset.estado]),
    ),
  );
  for (const name of session.programs) {
    for (const { name: exercise } of JSON.parse(readFileSync(join(root, "ejercicios", `${name}.json`), "utf8"))
      .exercises) {
      const wanted = { [first]: "mal", [SECOND]: "bien" }[exercise] ?? "pendiente";
      if (states[exercise] !== wanted) fail(`the chooser shows ${exercise} ${states[exercise]}, not ${wanted}`);
    }
  }

  // "Entregar": without a name, what to do; with it, one file of the work as checked.
  const unnamed = await downloaded(page, '[data-accion="entregar"]');
  const said = await page.evaluate(() => document.querySelector("[data-entrega-dice]").textContent);
  if (unnamed || said !== "Escribe tu nombre en «Tu nombre» y vuelve a pulsar «Entregar».") {
    fail(`"Entregar" without a name downloads ${unnamed?.name} and says ${JSON.stringify(said)}`);
  }
  for (const [input, text] of [
    ["[data-alumno]", LEARNER.alumno],
    ["[data-correo]", LEARNER.correo],
  ]) {
    await page.click(input);
    await page.keyboard.insertText(text);
  }
  await page.goto("index.html");
  const given = await page.evaluate(() => [
    document.querySelector("[data-alumno]").value,
    document.querySelector("[data-correo]").value,
  ]);
  if (JSON.stringify(given) !== JSON.stringify([LEARNER.alumno, LEARNER.correo])) {
    fail(`the name given is not kept: ${JSON.stringify(given)}`);
  }
  const file = await downloaded(page, '[data-accion="entregar"]');
  if (!file) {
    fail(`"Entregar" downloads nothing`);
  } else {
    handedIn.set(engine, file.text);
    const handIn = JSON.parse(file.text);
    const build = JSON.parse(readFileSync(join(site, "version.json"), "utf8")).version;
    const wanted = {
      [first]: { programa: program, estado: "mal", comprobaciones: 3, fuentes: firstChecked },
      [SECOND]: { programa: program, estado: "bien", comprobaciones: 2, fuentes: solved },
    };
    const seen = Object.fromEntries(
      Object.entries(handIn.ejercicios).map(([name, { programa, estado, comprobaciones, fuentes }]) => [
        name,
        { programa, estado, comprobaciones, fuentes },
      ]),
    );
    if (
      file.name !== "entrega-lucia-fernandez.json" ||
      handIn.alumno !== LEARNER.alumno ||
      handIn.correo !== LEARNER.correo ||
      handIn.origen !== "pagina" ||
      handIn.sitio !== build ||
      JSON.stringify(seen) !== JSON.stringify(wanted)
    ) {
      fail(`the hand-in downloaded as ${file.name} is not the work checked: ${file.text.slice(0, 2000)}`);
    }
  }

  // «Cambiar de estudiante» asks: refused, nothing is forgotten; accepted, everything is.
  const ask = (answer) =>
    page.evaluate((answer) => {
      window.beforeChange = true;
      window.confirm = (question) => {
        window.asked = question;
        return answer;
      };
    }, answer);
  await ask(false);
  await page.click('[data-accion="cambiar-estudiante"]');
  const refused = await page.evaluate(() => [window.asked, document.querySelector("[data-alumno]").value]);
  if (!refused[0]?.startsWith("¿Cambiar de estudiante?") || refused[1] !== LEARNER.alumno) {
    fail(`«Cambiar de estudiante» refused: asked ${JSON.stringify(refused[0])}, the name is now ${refused[1]}`);
  }
  await ask(true);
  await page.click('[data-accion="cambiar-estudiante"]');
  // The page opens again: its new document has none of the test's marks.
  const reopened = () =>
    page.evaluate(() => !window.beforeChange && document.readyState === "complete").catch(() => false);
  for (let i = 0; i < 100 && !(await reopened()); i++) await new Promise((wait) => setTimeout(wait, 100));
  const left = await page.evaluate(() => ({
    keys: Object.keys(localStorage).filter((key) => /^(practice|practica|entrega):/.test(key)),
    inputs: [document.querySelector("[data-alumno]").value, document.querySelector("[data-correo]").value],
    states: [...new Set([...document.querySelectorAll("[data-progreso]")].map((item) => item.dataset.estado))],
  }));
  if (left.keys.length || left.inputs.join("") || JSON.stringify(left.states) !== '["pendiente"]') {
    fail(`after «Cambiar de estudiante» the chooser keeps ${JSON.stringify(left)}`);
  }
  await page.goto(`${program}.html`);
  await openPractice(page, program);
  const after = await page.evaluate(() => ({
    verdicts: [...document.querySelectorAll("[data-resultado][data-estado]")].map((box) => box.dataset.resultado),
    name: document.querySelector("[data-alumno]").value,
  }));
  if (JSON.stringify(await editorTexts(page)) !== JSON.stringify(lesson) || after.verdicts.length || after.name) {
    fail(
      `after «Cambiar de estudiante» the practice tab keeps ${JSON.stringify(after)} or files that are not the lesson's`,
    );
  }

  // What a browser kept before each exercise had its own files, one copy of the program, becomes
  // the work of the first exercise that the editors hold, and is kept no more under its old key.
  const main = `${program}.cpp`;
  const former = `practice:${program}:${main}`;
  const before = `// Lo de antes.\n${lesson[main]}`;
  await page.evaluate(({ former, before }) => localStorage.setItem(former, before), { former, before });
  await page.goto(`${program}.html`);
  await openPractice(page, program);
  const moved = {
    shown: (await editorTexts(page))[main],
    kept: await keptText(page, program, main, first),
    left: await page.evaluate((former) => localStorage.getItem(former), former),
  };
  if (moved.shown !== before || moved.kept !== before || moved.left !== null) {
    fail(`the program's copy kept from before is not moved to ${first}: ${JSON.stringify(moved).slice(0, 300)}`);
  }
  await page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith("practice:")) localStorage.removeItem(key);
  });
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
  // Its three failing cases: the first whole, the other two folded under their first lines.
  expectReport(outcome, fail, "the unchanged program's check", {
    number: 1,
    verdict: "Pasa 1 de 4 casos.",
    whole: `No pasa: ${exercise}, «radio 3 con el pi verdadero»`,
    folded: [
      [`No pasa: ${exercise}, «radio 1 con el pi verdadero»`, null],
      [`No pasa: ${exercise}, «radio negativo con el pi verdadero»`, null],
    ],
  });

  // The solution typed into the editor, as a select-all and a paste: "bien".
  for (const [file, text] of solvedFiles(root, program, exercise)) {
    await writeFile(page, file, text);
    if ((await keptText(page, program, file)) !== text)
      fail(`${file}: the editor does not hold the solution typed into it`);
  }
  outcome = await check(page, exercise, COMPILE_TIMEOUT);
  console.log(`${engine}: recompile and check of ${exercise}, the solution: ${outcome.seconds.toFixed(1)} s`);
  if (outcome.state !== "bien") fail(`the solution's check says ${outcome.state}, not bien:\n${outcome.text}`);
  expectReport(outcome, fail, "the solution's check", {
    number: 2,
    verdict: "¡Bien! Pasan los 4 casos: el ejercicio está resuelto.",
    whole: null,
    folded: [],
  });
  const result = `[data-resultado="${exercise}"]`;
  await page.evaluate((result) => document.querySelector(result).scrollIntoView({ block: "center" }), result);
  await shot(page, `${program}-practica`);
  await expectedProgram(session, exercise);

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

  // A program that ends itself with abort is stopped as at a fault, and explained at its line
  // in the checks' Spanish words for a crash, with no error in the page.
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
  await page
    .waitForFunction(() => document.querySelector('[data-diagnosticos] [data-explicacion="crash"]'), undefined, {
      timeout: 10000,
    })
    .catch(() => {});
  const crashExplained = await page.evaluate(
    () => document.querySelector('[data-diagnosticos] [data-explicacion="crash"]')?.textContent ?? null,
  );
  if (
    !crash.startsWith("Tu programa se detuvo por un error al ejecutarse") ||
    !crashExplained?.startsWith(`${main}, línea 4: `) ||
    !crashExplained.includes("se detuvo a sí mismo (abort") ||
    /unreachable/i.test(crash + crashExplained)
  ) {
    fail(
      `a compiled program's abort is not said in the checks' Spanish words at its line: ${crash} / ${crashExplained}`,
    );
  }
  await trueStates(page, fail, main);
  await stoppedCases(page, fail, main);
  const checked = await editorTexts(page); // radimet-pi's files at its last check
  await typedAsTyped(page, fail, program, main);

  // A compile error explained in Spanish, by the keys alone: a class without its final
  // semicolon, which the explanation places at the class's closing brace, where its button,
  // which has the focus, takes the editor.
  const source = originalFile(root, program, main);
  await writeFile(page, main, source.replace("    void salidaDatos();\n};", "    void salidaDatos();\n}"));
  await compileByKeys(page, fail);
  await untilNotBuilt(page);
  const explained = await page.evaluate(() => {
    const explanation = document.querySelector('[data-diagnosticos] [data-explicacion="class-semicolon"]');
    return { text: explanation?.textContent, line: explanation?.dataset.linea };
  });
  if (!explained.text?.startsWith(`${main}, línea 17: `) || explained.line !== "17") {
    fail(`a class without its semicolon is not explained at its brace, line 17: ${JSON.stringify(explained)}`);
  }
  await badLineInView(page, fail, "at 1366x768", { file: main, line: 17, centred: true });
  const cursor = await page.evaluate(() => {
    const line = document.activeElement?.closest(".cm-editor")?.querySelector(".cm-activeLine");
    return [line?.previousElementSibling?.textContent, line?.textContent];
  });
  if (cursor[0] !== "    void salidaDatos();" || cursor[1] !== "}") {
    fail(`the explanation's button does not take the editor to line 17: ${JSON.stringify(cursor)}`);
  }
  // On a phone's screen, by the keys alone: a name mistyped, whose compiler's note, which names
  // the place of the right one, is in the page's words and goes there too; the line to change,
  // near the file's end, comes in sight.
  await page.setViewportSize({ width: 360, height: 740 });
  await writeFile(page, main, source.replace("area = radio * pi", "area = radi * pi"));
  await compileByKeys(page, fail);
  await untilNotBuilt(page);
  const places = await page.evaluate(() =>
    [...document.querySelectorAll("[data-diagnosticos] li > :is(p, button)")].map((part) => part.textContent),
  );
  if (!places.includes(`${main}, línea 9: nota: 'radio' declared here`)) {
    fail(`the compiler's note is not in the page's form «${main}, línea 9: nota: …»: ${JSON.stringify(places)}`);
  }
  if (places.some((text) => /\w\.(cpp|h):\d+:/.test(text))) {
    fail(`a compiler's place is left as the compiler writes it: ${JSON.stringify(places)}`);
  }
  await badLineInView(page, fail, "at 360x740", { file: main, line: 41, centred: false });
  await page.setViewportSize({ width: 1366, height: 768 });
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
  await workKept(session, checked);
}
