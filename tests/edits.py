"""One edit made in a program's file, as the tables of mistakes give it (tests/compiler/mistakes.json,
tests/runtime/faults.json), and what an explanation of the program with the edit must say: its
rule, the line where it begins, and the names it must use.
"""

import os
from dataclasses import dataclass


@dataclass(kw_only=True)
class Edit:
    name: str
    program: str
    file: str
    find: str
    replace: str
    rule: str
    names: list
    # A piece of the file with the edit made where the explanation begins; else at the edit.
    at: str = ""

    def made(self, files):
        """`files` ({name: text}) with the edit made in its file."""
        text = files[self.file]
        if self.find not in text:
            raise ValueError(f"{self.name}: {self.file} no longer holds {self.find!r}")
        self.original = text
        return {**files, self.file: text.replace(self.find, self.replace, 1)}

    def line(self, files, at_end=False):
        """The line where the explanation begins in the file with the edit: the first that
        holds `at` (with `at_end`, the one where it ends), or else the edit's first line."""
        text = files[self.file]
        if self.at:
            start = text.index(self.at)
            return text.count("\n", 0, start + (len(self.at.rstrip("\n")) if at_end else 0)) + 1
        # The edit begins where the file with the edit first differs from the program.
        edit = len(os.path.commonprefix([self.original, text]))
        return text.count("\n", 0, edit) + 1

    def wrong(self, explanation, files, rule, names, at_end=False):
        """What `explanation` ({rule, file, text}, or None) gets wrong, as sentences: not `rule`,
        not beginning "FILE, línea N: ", or not saying one of `names`."""
        if explanation is None:
            return ["no explanation"]
        wrong = []
        if explanation["rule"] != rule:
            wrong.append(f"rule {explanation['rule']}, not {rule}")
        expected = f"{self.file}, línea {self.line(files, at_end)}: "
        if explanation["file"] != self.file or not explanation["text"].startswith(expected):
            wrong.append(f"does not begin {expected!r}")
        wrong += [f"does not say {name!r}" for name in names if name not in explanation["text"]]
        return wrong
