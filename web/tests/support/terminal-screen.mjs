// What the page's tests read of the terminal, as a person sees it: the screen's text, its
// width in columns, and the state that the page shows of the program. `page` is a Playwright
// page or any page of browser-page.mjs: only its evaluate and waitForFunction are used.
export const TIMEOUT = 30000;

export function expandTabs(line) {
  let out = "";
  for (const char of line) out += char === "\t" ? " ".repeat(8 - (out.length % 8)) : char;
  return out;
}
export const visible = (line) => expandTabs(line).trimEnd();
// The lines a terminal of `columns` shows for a text: a longer line goes on the next row.
export const screenLines = (text, columns) =>
  text
    .trimEnd()
    .split("\n")
    .flatMap((line) => expandTabs(line).match(new RegExp(`.{1,${columns}}`, "g")) ?? [""])
    .map((line) => line.trimEnd());

// Waits until the program waits for input again (after `seen` waits) or has ended.
export async function nextStep(page, seen) {
  await page.waitForFunction(
    (seen) => {
      const console_ = document.querySelector(".program:not([hidden]) .console");
      return (
        console_.dataset.estado === "terminado" ||
        (console_.dataset.estado === "esperando" && Number(console_.dataset.esperas) > seen)
      );
    },
    seen,
    { timeout: TIMEOUT },
  );
  return page.evaluate(() => {
    const console_ = document.querySelector(".program:not([hidden]) .console");
    return { ended: console_.dataset.estado === "terminado", waits: Number(console_.dataset.esperas ?? 0) };
  });
}

export const untilEnded = (page) =>
  page.waitForFunction(
    () => document.querySelector(".program:not([hidden]) .console").dataset.estado === "terminado",
    null,
    { timeout: TIMEOUT },
  );

// The whole screen as a person reads it: every row up to the last one with text, and the
// cursor's row up to the cursor, so that a prompt's last blank is there.
export async function screenText(page) {
  // The terminal draws on the next animation frame: let two pass before reading it.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const { lines, cursor, column } = await page.evaluate(() => {
    const rows = [...document.querySelectorAll(".program:not([hidden]) .xterm-rows > div")];
    const cursor = rows.findIndex((row) => row.querySelector(".xterm-cursor"));
    let column = -1;
    if (cursor >= 0) {
      const walker = document.createTreeWalker(rows[cursor], NodeFilter.SHOW_TEXT);
      const mark = rows[cursor].querySelector(".xterm-cursor");
      column = 0;
      while (walker.nextNode() && !mark.contains(walker.currentNode)) {
        column += walker.currentNode.textContent.length;
      }
    }
    return { lines: rows.map((row) => row.textContent.replace(/\u00a0/g, " ")), cursor, column };
  });
  const last = Math.max(
    cursor,
    lines.findLastIndex((line) => line.trim() !== ""),
  );
  const shown = lines.slice(0, last + 1).map((line) => line.trimEnd());
  if (cursor >= 0 && cursor === last) shown[cursor] = lines[cursor].slice(0, column);
  return shown.join("\n");
}

// The terminal's width in columns: the width of its screen over that of one cell, as the
// widest run of text on it shows.
export async function terminalColumns(page) {
  return page.evaluate(() => {
    const screen = document.querySelector(".program .xterm-screen").getBoundingClientRect();
    const runs = [...document.querySelectorAll(".program .xterm-rows span")].filter((span) => span.textContent.length);
    const widest = runs.reduce((a, b) => (b.textContent.length > a.textContent.length ? b : a));
    return Math.round(screen.width / (widest.getBoundingClientRect().width / widest.textContent.length));
  });
}

// What the page says of the program, under the terminal, and what it says once a run ended well.
export const statusText = (page) =>
  page.evaluate(() => document.querySelector(".program:not([hidden]) .console .status").textContent.trim());
export const ENDED = "El programa terminó bien.";

// A program's page of the site, opened afresh, once the program waits at its first prompt.
export async function openProgram(page, name) {
  await page.goto(`${name}.html`);
  await nextStep(page, 0);
}

// A paste into the terminal, as the browser delivers one: the terminal takes the whole text in
// one go, before the program reads any of it.
export const paste = (page, text) =>
  page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData("text/plain", text);
    const target = document.querySelector(".program:not([hidden]) .xterm-helper-textarea");
    target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
  }, text);
