// With a screen reader, as Chromium's accessibility tree shows the page: the chooser and each
// program's page have one level-1 heading; the terminal's input and the controls have Spanish
// names; every line of the dialogue, prompts, answers and results, reaches the tree once the
// dialogue is done.
//
// Chromium alone: the accessibility tree is read through the Chrome DevTools Protocol.
import { followDialogue } from "../support/dialogue.mjs";
import { expandTabs, openProgram } from "../support/terminal-screen.mjs";

export const onlyIn = "chromium";

// The page's accessibility tree, the nodes that are not ignored: role, name, heading level.
async function tree(page) {
  const cdp = await page.playwright.context().newCDPSession(page.playwright);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const property = (node, key) => node.properties?.find((p) => p.name === key)?.value.value;
  return nodes
    .filter((node) => !node.ignored)
    .map((node) => ({ role: node.role?.value, name: node.name?.value ?? "", level: property(node, "level") }));
}
const levelOne = (nodes) => nodes.filter((node) => node.role === "heading" && node.level === 1).length;

export async function run({ page, programs, fail, dialogue: guide }) {
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.goto("index.html");
  const onChooser = levelOne(await tree(page));
  if (onChooser !== 1) fail(`the chooser has ${onChooser} level-1 headings`);

  for (const name of programs) {
    const dialogue = guide(name);
    await openProgram(page, name);
    let nodes = await tree(page);
    if (levelOne(nodes) !== 1) fail(`${name}.html has ${levelOne(nodes)} level-1 headings`);
    const input = nodes.find((node) => node.role === "textbox");
    if (!input?.name.startsWith("Entrada de la terminal")) {
      fail(`${name}.html: the terminal's input is named ${JSON.stringify(input?.name)}`);
    }
    for (const label of ["Ejecutar de nuevo", "Fin de la entrada (Ctrl-D)"]) {
      if (!nodes.some((node) => node.role === "button" && node.name === label)) {
        fail(`${name}.html: no button named "${label}"`);
      }
    }
    await page.click(".program .xterm");
    await followDialogue(page, dialogue);
    const wanted = dialogue
      .split("\n")
      .map((line) => expandTabs(line).trim())
      .filter(Boolean);
    let missing = wanted;
    for (let tries = 0; tries < 30 && missing.length; tries++) {
      await new Promise((wait) => setTimeout(wait, 200));
      nodes = await tree(page);
      const texts = nodes.map((node) => node.name.replace(/\u00a0/g, " ").trim());
      missing = wanted.filter((line) => !texts.some((text) => text === line || text.startsWith(`${line} `)));
    }
    if (missing.length) fail(`${name}.html: the accessibility tree lacks ${JSON.stringify(missing)}`);
  }
}
