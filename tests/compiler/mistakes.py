"""The table of beginner's mistakes (mistakes.json) and what each one's explanation must say.

Shared by the tests that build the mistakes with GCC, Clang and MinGW here, and read by the
page's test in Node (web/tests/compile/explain-test.mjs) from the same file.
"""

import json
import os
from dataclasses import dataclass, field
from pathlib import Path

TABLE = Path(__file__).with_name("mistakes.json")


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
