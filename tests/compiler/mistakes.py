"""The table of beginner's mistakes (mistakes.json) and what each one's explanation must say.

Shared by the tests that build the mistakes with GCC, Clang and MinGW here, and read by the
page's test in Node (web/tests/compile/explain-test.mjs) from the same file.
"""

import json
import os
import shutil
import subprocess
from dataclasses import dataclass, field
from pathlib import Path

TABLE = Path(__file__).with_name("mistakes.json")
# Where the checker's own words begin, after the compiler's output.
FAILED_BUILD = "\nTu programa no compila"


@dataclass
class Mistake:
    name: str
    program: str
    file: str
    find: str
    replace: str
    rule: str
    names: list
    at: str = ""
    builds: list = field(default_factory=list)  # "compiler: why"

    def files(self, root):
        """The program's files with the mistake made: {name: text}."""
        folder = Path(root) / self.program
        files = {path.name: path.read_text(encoding="utf-8")
                 for path in sorted(folder.iterdir()) if path.suffix in (".cpp", ".h")}
        text = files[self.file]
        if self.find not in text:
            raise ValueError(f"{self.name}: {self.file} no longer holds {self.find!r}")
        self.original = text
        files[self.file] = text.replace(self.find, self.replace, 1)
        return files

    def line(self, files):
        """The line to change in the file with the mistake: the edit's, or the first that
        holds `at`."""
        text = files[self.file]
        if self.at:
            return text.count("\n", 0, text.index(self.at)) + 1
        # The edit begins where the file with the mistake first differs from the program.
        edit = len(os.path.commonprefix([self.original, text]))
        return text.count("\n", 0, edit) + 1

    def problems(self, explanation, files):
        """What the explanation gets wrong, as sentences; none when it is right."""
        wrong = []
        if explanation is None:
            return ["no explanation"]
        if explanation["rule"] != self.rule:
            wrong.append(f"rule {explanation['rule']}, not {self.rule}")
        expected = f"{self.file}, línea {self.line(files)}: "
        if explanation["file"] != self.file or not explanation["text"].startswith(expected):
            wrong.append(f"does not begin {expected!r}")
        for name in self.names:
            if name not in explanation["text"]:
                wrong.append(f"does not say {name!r}")
        return wrong


def build(mistake, root, folder, compiler, flags, checker=None):
    """Makes the mistake in a copy of its program in `folder` and builds it with `compiler`:
    through the checker's build mode (`checker`, a command) as a learner's check does, or
    else directly. Gives (files, the compiler's output, what the checker printed after it or
    None, the exit status)."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    files = mistake.files(root)
    for name, text in files.items():
        (folder / name).write_text(text, encoding="utf-8")
    sources = sorted(name for name in files if name.endswith(".cpp"))
    command = [compiler, "-std=c++17", *flags, "-Werror", "-g"]
    if not checker:
        done = subprocess.run([*command, *sources, "-o", "programa"], cwd=folder,
                              capture_output=True, text=True, encoding="utf-8", errors="replace")
        return files, done.stdout + done.stderr, None, done.returncode
    # As CMake builds: the sources by their whole path.
    given = [option for name in files for option in ("--source", str(folder / name))]
    done = subprocess.run([*checker, "--build", *given, "--",
                           *command, *(str(folder / name) for name in sources), "-o", "programa"],
                          cwd=folder, capture_output=True, text=True, encoding="utf-8")
    output, _, printed = done.stdout.partition(FAILED_BUILD)
    return files, output, FAILED_BUILD + printed if printed else None, done.returncode


def load(table=TABLE):
    return [Mistake(**entry) for entry in json.loads(Path(table).read_text(encoding="utf-8"))["mistakes"]]


def export(root, table=TABLE):
    """Each mistake as the page's test takes it: its files, the line to change and what the
    explanation must be."""
    cases = []
    for mistake in load(table):
        files = mistake.files(root)
        cases.append({"name": mistake.name, "files": files, "file": mistake.file, "line": mistake.line(files),
                      "rule": mistake.rule, "names": mistake.names,
                      "builds": [which.split(":")[0] for which in mistake.builds]})
    return cases


if __name__ == "__main__":
    import argparse
    import sys

    parser = argparse.ArgumentParser(description="Writes the table's mistakes made, as JSON.")
    parser.add_argument("--root", required=True)
    parser.add_argument("--table", default=TABLE)
    json.dump(export(parser.parse_args().root, parser.parse_args().table), sys.stdout, ensure_ascii=False)
