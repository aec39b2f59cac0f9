// The test of the folders' notes (../folder-notes-test.mjs) fails on what breaks a note, and only
// on that: on the planted trees beside this file, each with one import outside its note, and on
// trees made here, one for each way a note can be broken or kept.
//
//     node --test web/tests/folder-notes/cases-test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const check = join(here, "..", "folder-notes-test.mjs");

/** The check on `root`: { status, lines }, the lines without the last, which sums them up. */
function run(root, ...args) {
  const { status, stdout, stderr } = spawnSync(process.execPath, [check, "--root", root, ...args], {
    encoding: "utf8",
  });
  assert.equal(stderr, "", "the check itself failed");
  return { status, lines: stdout.trimEnd().split("\n").slice(0, -1) };
}

const PLANTED = [
  {
    tree: "planted",
    lines: [
      "parts/part.js:9: uses ../secrets/secret.js (secrets/secret.js), which its note does not allow: helpers/, codemirror",
    ],
  },
  {
    tree: "planted-cpp",
    lines: [
      "report/report.cpp:5: uses ../internal/detail.h (internal/detail.h), which its note does not allow: text/utf8.h",
    ],
  },
];

for (const { tree, lines } of PLANTED) {
  test(`folder notes: the planted tree ${tree} fails on its one use outside a note, and on nothing else`, () => {
    assert.deepEqual(run(join(here, tree)), { status: 1, lines });
  });
}

const note = (line) => `# A folder\n\nWhat it does.\n\n${line}\n`;
const table = (...rows) =>
  `# The root\n\n| folder | what it does | what it may use |\n|---|---|---|\n${rows.map((r) => `| ${r} |`).join("\n")}\n`;

// Each tree as { path: text }; `lines` what the check says of it, none when it passes.
const CASES = [
  {
    name: "every use that the notes allow passes, and a file beside an allowed one does not",
    files: {
      "README.md": table("`a/` | uses | `b/`, `c/one.js`, `codemirror`, `@lezer/`", "`b/` | is used | nothing"),
      "a/README.md": note("It may use: `b/`, `c/one.js`,\nthe packages `codemirror` and `@lezer/`."),
      "a/x.js":
        'import { y } from "./y.js";\nimport "../b/deep/z.js";\nexport * from "../c/one.js";\n' +
        'import("codemirror");\nimport("@lezer/highlight");\nnew Worker(new URL("./y.js", import.meta.url));\n',
      "a/y.js": "export const y = 1;\n",
      "a/x.cpp": '#include <vector>\n#include "x.h"\n#include "b/deep/z.h"\n#include "../c/one.h"\n',
      "a/x.h": "",
      "b/README.md": note("It may use: nothing."),
      "b/deep/README.md": note("It may use: everything."),
      "b/deep/z.js": 'import "../../a/x.js";\n',
      "b/deep/z.h": "",
      "c/README.md": note("It may use: nothing."),
      "c/one.js": "",
      "c/one.h": "",
    },
    lines: ["a/x.cpp:4: uses ../c/one.h (c/one.h), which its note does not allow: b/, c/one.js, codemirror, @lezer/"],
  },
  {
    name: "a folder's sub-folder is not its own, nor its parent",
    files: {
      "a/README.md": note("It may use: nothing."),
      "a/x.js": 'import "./inner/y.js";\n',
      "a/inner/README.md": note("It may use: nothing."),
      "a/inner/y.js": 'import "../x.js";\n',
    },
    lines: [
      "the root has no note (README.md)",
      "a/x.js:1: uses ./inner/y.js (a/inner/y.js), which its note does not allow: nothing",
      "a/inner/y.js:1: uses ../x.js (a/x.js), which its note does not allow: nothing",
    ],
  },
  {
    name: "every kind of import is held to the note: from, export from, dynamic, a Worker's address",
    files: {
      "README.md": note("It may use: nothing."),
      "a/README.md": note("It may use: nothing."),
      "a/x.js":
        'import { b } from "../b/b.js";\nexport { b } from "../b/b.js";\nimport("../b/b.js");\n' +
        'new Worker(new URL("../b/b.js", import.meta.url));\nimport("@codemirror/view");\n',
      "b/README.md": note("It may use: nothing."),
      "b/b.js": "",
    },
    lines: [1, 2, 3, 4]
      .map((line) => `a/x.js:${line}: uses ../b/b.js (b/b.js), which its note does not allow: nothing`)
      .concat(["a/x.js:5: uses @codemirror/view, which its note does not allow: nothing"]),
  },
  {
    name: "a folder without a note, and a note that does not say what its folder may use",
    files: {
      "README.md": note("It may use: nothing."),
      "a/x.js": "",
      "b/README.md": "# B\n\nIt uses what it likes.\n",
      "b/y.js": "",
      "c/README.md": note("It may use: whatever it wants."),
      "c/z.js": "",
      "d/README.md": "# Only pictures here\n",
      "d/picture.png": "",
    },
    lines: [
      "a/ has no note (README.md)",
      'b/: its note has no line "It may use: ..."',
      "c/: its note says in no way that can be read what it may use",
    ],
  },
  {
    name: "a note and the root's table that disagree, and a row of the table for no folder",
    files: {
      "README.md": `${table("`a/` | uses | `b/`", "`gone/` | was here | nothing")}\nIt may use: nothing.\n`,
      "a/README.md": note("It may use: `b/`, `c/`."),
      "b/README.md": note("It may use: nothing."),
      "c/README.md": note("It may use: nothing."),
    },
    lines: [
      "README.md: the table names gone/, which is not there",
      "a/: its note allows b/, c/, the table in README.md b/",
    ],
  },
  {
    name: "a note that allows a file that is not there, and an import of a file that is not there",
    files: {
      "README.md": note("It may use: nothing."),
      "a/README.md": note("It may use: `b/gone.js`, `b/`."),
      "a/x.js": 'import "./missing.js";\n',
      "b/README.md": note("It may use: nothing."),
    },
    lines: ["a/: its note allows b/gone.js, which is not there", "a/x.js:1: uses ./missing.js, which is not there"],
  },
  {
    name: "a folder that holds more files than allowed, its note counted",
    args: ["--max-files", "3"],
    files: {
      "README.md": note("It may use: nothing."),
      "a/README.md": note("It may use: nothing."),
      "a/1.js": "",
      "a/2.js": "",
      "a/3.js": "",
      "b/README.md": note("It may use: nothing."),
      "b/1.js": "",
      "b/2.js": "",
    },
    lines: ["a/ holds 4 files, more than 3"],
  },
];

for (const { name, files, args = [], lines } of CASES) {
  test(`folder notes: ${name}`, () => {
    const root = mkdtempSync(join(tmpdir(), "folder-notes-"));
    try {
      for (const [path, text] of Object.entries(files)) {
        mkdirSync(dirname(join(root, path)), { recursive: true });
        writeFileSync(join(root, path), text);
      }
      const result = run(root, ...args);
      assert.deepEqual(result, { status: lines.length ? 1 : 0, lines });
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  });
}
