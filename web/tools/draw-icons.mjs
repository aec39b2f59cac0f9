// Draws the page's icon, src/page/icono.svg, as the PNG files that a phone's home screen asks
// for (src/page/icono-SIZE.png), with Debian's Chromium. The PNGs are committed, being small; run
// this again after changing the SVG:
//
//   node web/tools/draw-icons.mjs
import { readFileSync } from "node:fs";
import { launchChromium } from "../tests/support/site-browser.mjs";

const ICON_SIZES = [180, 192, 512];
const folder = new URL("../src/page/", import.meta.url);
const svg = readFileSync(new URL("icono.svg", folder), "utf8");
const browser = await launchChromium();
try {
  for (const size of ICON_SIZES) {
    const page = await browser.newPage({ viewport: { width: size, height: size } });
    await page.setContent(
      `<body style="margin:0">${svg.replace("<svg ", `<svg width="${size}" height="${size}" `)}</body>`,
    );
    await page.screenshot({ path: new URL(`icono-${size}.png`, folder).pathname, omitBackground: true });
    await page.close();
  }
} finally {
  await browser.close();
}
