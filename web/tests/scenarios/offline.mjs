// The site kept in the browser, from a server that sends no header to help (the test's own,
// which counts the bytes it sends and can be switched off). The first visit is every scenario
// run before in the session: it kept the site and the compiler, and took at most 42 MB from the
// server (the compiler's 33.4 MB, the pages, and what the scenarios asked for besides: an
// exercise's expected program, the teacher's page and the learner's own program's page). A return visit of radimet's practice tab (the page opened, radimet-pi checked, which the
// unchanged program fails with a report, the program compiled and run through its dialogue)
// takes at most 1 MB, and the footer says that the page works offline, compiler included; with
// the server off, the same visit works, the footer says the same, and "Paso a paso" in radimet
// reaches main's first step.
import { typeDialogue } from "../support/dialogue.mjs";
import { megabytes, waitOfflineSaid } from "../support/kept-site.mjs";
import {
  COMPILE_TIMEOUT,
  check,
  openPractice,
  PRACTICE,
  untilRunWaits,
  watchTerminal,
} from "../support/practice-tab.mjs";
import { startSteps, stepState, waitFirstStep } from "../support/step-view.mjs";
import { openProgram } from "../support/terminal-screen.mjs";

// A visit of radimet's practice tab: the page opened, radimet-pi checked, then the program
// compiled and run through its dialogue.
async function practiseAgain({ engine, page, fail, dialogue: guide }, when) {
  const { program, exercise } = PRACTICE;
  await openProgram(page, program);
  await openPractice(page, program);
  const outcome = await check(page, exercise, COMPILE_TIMEOUT);
  console.log(`${engine}: ${when}: first check of ${exercise}, the compiler loaded: ${outcome.seconds.toFixed(1)} s`);
  if (outcome.state !== "mal" || !/Pasan? \d+ de \d+ casos\./.test(outcome.text)) {
    fail(`${when}: the unchanged program's check does not fail with a report: ${outcome.state}:\n${outcome.text}`);
  }
  // "Compilar y ejecutar" on the tab as it stands, then the guide's dialogue typed into the
  // compiled program.
  await watchTerminal(page);
  await page.click('[data-accion="compilar"]');
  await untilRunWaits(page, COMPILE_TIMEOUT);
  await typeDialogue(page, fail, `${when}: the compiled program's dialogue`, guide(program));
}

export async function run(session) {
  const { engine, page, served, fail, seconds } = session;
  const firstVisit = served.sent();
  console.log(`${engine}: sent by the server on the first visit (every scenario before): ${megabytes(firstVisit)}`);
  if (firstVisit > 42e6) fail(`the first visit took ${megabytes(firstVisit)} from the server, more than 42 MB`);

  const before = served.sent();
  await practiseAgain(session, "return visit");
  await waitOfflineSaid(page, fail, "todo", "return visit");
  const returned = served.sent() - before;
  console.log(`${engine}: sent by the server on a return visit: ${megabytes(returned)}`);
  if (returned > 1e6) fail(`a return visit took ${megabytes(returned)} from the server, more than 1 MB`);

  served.online(false);
  try {
    await practiseAgain(session, "offline");
    await waitOfflineSaid(page, fail, "todo", "offline");
    const started = await startSteps(page, "radimet");
    await waitFirstStep(page);
    console.log(`${engine}: offline: "Paso a paso" in radimet to its first step: ${seconds(started)} s`);
    const state = await stepState(page);
    if (state.step !== 1 || state.frames[0]?.name !== "main") {
      fail(`offline, the first step is not main's: ${JSON.stringify(state).slice(0, 600)}`);
    }
  } finally {
    served.online(true);
  }
}
