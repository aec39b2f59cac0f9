// The page that offers the programs: the plain index.html offers every program, each with what
// it teaches, on a page of its own, and shows no program before one is chosen; every link of
// every page leads to a file the site serves, and to the element that its # names (a guide's
// heading, for the guide's own links).
export async function run({ page, programs, fail }) {
  await page.goto("index.html");
  const offered = await page.evaluate(() => ({
    links: [...document.querySelectorAll("#eleccion a[href]")].map((link) => link.getAttribute("href")),
    choices: [...document.querySelectorAll("#eleccion li")].map((item) => item.textContent),
    shown: document.querySelectorAll(".program:not([hidden])").length,
  }));
  for (const name of programs) {
    if (offered.links.filter((href) => href === `${name}.html`).length !== 1)
      fail(`index.html offers no link to ${name}`);
    const sentence = offered.choices.find((choice) => choice.startsWith(name));
    if (!sentence?.includes("enseña")) fail(`index.html says nothing of what ${name} teaches`);
  }
  if (offered.shown) fail("a program is shown before one is chosen");

  for (const from of ["index.html", ...programs.map((name) => `${name}.html`)]) {
    await page.goto(from);
    const broken = await page.evaluate(async () => {
      const files = new Map();
      const found = [];
      for (const link of document.querySelectorAll("a[href]")) {
        const url = new URL(link.href);
        if (url.origin !== location.origin) continue;
        const file = `${url.origin}${url.pathname}`;
        if (!files.has(file)) {
          const response = await fetch(file);
          files.set(file, response.ok ? await response.text() : null);
        }
        const text = files.get(file);
        const id = decodeURIComponent(url.hash.slice(1));
        if (text === null) found.push(`${link.getAttribute("href")}: the site has no such file`);
        else if (id && !new DOMParser().parseFromString(text, "text/html").getElementById(id)) {
          found.push(`${link.getAttribute("href")}: the page has no element with that id`);
        }
      }
      return found;
    });
    for (const link of broken) fail(`${from} links to ${link}`);
  }
}
