// Every usage line at the top of the page's scripts, its tools' and its tests' (a comment line
// that starts with `node`, as "//   node web/tools/build-site.mjs --out DIR ...") names a script
// that is there: from the repository's root, or from the script's own folder.
//
//     node --test web/tests/usage-lines-test.mjs
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const web = fileURLToPath(new URL("..", import.meta.url));
const root = join(web, "..");

function scripts(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === "node_modules" ? [] : scripts(path);
    return /\.m?js$/.test(entry.name) ? [path] : [];
  });
}

// The comment lines that open a script, and the scripts that their `node` commands run.
function usages(file) {
  const lines = readFileSync(file, "utf8").split("\n");
  const opening = lines.slice(
    0,
    lines.findIndex((line) => !line.startsWith("//")),
  );
  return opening.flatMap((line) => {
    const command = /^\/\/\s+node\s+((?:--\S+\s+)*)(\S+)/.exec(line);
    return command ? [command[2]] : [];
  });
}

const files = ["src", "tools", "tests"].flatMap((folder) => scripts(join(web, folder)));
const found = files.flatMap((file) => [...new Set(usages(file))].map((script) => ({ file, script })));

test("usage lines: the page's scripts show how they are run", () => {
  // The site's build, its packing and the tests that take arguments, at least.
  for (const name of ["build-site.mjs", "pack-site.mjs", "run-steps-test.mjs"]) {
    assert.ok(
      found.some(({ file }) => file.endsWith(name)),
      `${name} has no usage line`,
    );
  }
});

for (const { file, script } of found) {
  test(`usage lines: ${relative(root, file)} runs ${script}`, () => {
    assert.ok(existsSync(join(root, script)) || existsSync(join(dirname(file), script)), `${script} is not there`);
  });
}
