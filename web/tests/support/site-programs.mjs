// The programs that a built site has a page for: those whose .wasm it serves, in name order.
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { SITE } from "../../src/site-paths.js";

export const sitePrograms = (site) =>
  readdirSync(join(site, SITE.programs))
    .filter((file) => file.endsWith(".wasm"))
    .map((file) => file.slice(0, -".wasm".length))
    .sort();
