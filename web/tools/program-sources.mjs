// A program's source files as the page's editors hold them unchanged: the .cpp and .h files of
// its folder. For the tools that build the site and for the Node tests.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

/** { name: text } of the .cpp and .h files in `folder`, in the order of their names. */
export function programSources(folder) {
  const files = {};
  for (const name of readdirSync(folder).sort()) {
    if (/\.(cpp|h)$/.test(name)) files[name] = readFileSync(join(folder, name), "utf8");
  }
  return files;
}
