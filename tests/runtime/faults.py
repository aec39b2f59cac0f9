"""The table of runtime mistakes (faults.json): each made in a program, built as a learner's build
builds it, and run by the checker on a case of an exercise; and what its explanation must say.

Shared by the tests that build the mistakes with GCC, Clang, a plain build under Valgrind and
MinGW's GCC (explain_test.py), and by the guides' test (docs_test.py faults), which shows some of
them.
"""

import json
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from edits import Edit  # noqa: E402

TABLE = Path(__file__).with_name("faults.json")
EXERCISES = Path(__file__).resolve().parent.parent.parent / "ejercicios"
# The learner's builds that the table names.
SEEN = ("gcc", "clang", "memcheck", "mingw")


@dataclass(kw_only=True)
class Mistake(Edit):
    exercise: str
    case: str
    solution: str = ""
    seen: list = field(default_factory=lambda: ["gcc", "clang"])
    mingw: str = ""
    # What the page's checks explain where they see the fault otherwise: rule, at, names.
    page: dict = field(default_factory=dict)

    def sees(self, build):
        """Whether the learner's build `build` (one of SEEN) explains the mistake."""
        return bool(self.mingw) if build == "mingw" else build in self.seen

    def expected_rule(self, build):
        return self.mingw if build == "mingw" else self.rule

    def make(self, root, folder):
        """Writes the program's files with the solution applied, if any, and the mistake made,
        into `folder`/PROGRAM; gives them: {name: text}."""
        shutil.rmtree(folder, ignore_errors=True)
        source = Path(root).resolve() / self.program
        target = Path(folder).resolve() / self.program
        target.mkdir(parents=True)
        for path in source.iterdir():
            if path.suffix in (".cpp", ".h"):
                shutil.copy2(path, target / path.name)
        if self.solution:
            # git apply takes paths from the root of the repository it runs in: the folder is
            # one of its own.
            subprocess.run(["git", "init", "--quiet"], cwd=folder, check=True)
            patch = source / "soluciones" / f"{self.solution}.patch"
            subprocess.run(["git", "apply", str(patch)], cwd=folder, check=True)
        files = self.made({path.name: path.read_text(encoding="utf-8")
                           for path in sorted(target.iterdir()) if path.suffix in (".cpp", ".h")})
        (target / self.file).write_text(files[self.file], encoding="utf-8")
        return files

    def line(self, files, at_end=True):
        """The line where the explanation begins: where `at` ends in the file with the mistake,
        or the edit's first line."""
        return super().line(files, at_end)

    def case_index(self):
        table = json.loads((EXERCISES / f"{self.program}.json").read_text(encoding="utf-8"))
        exercise = next(e for e in table["exercises"] if e["name"] == self.exercise)
        return next(i for i, c in enumerate(exercise["cases"]) if c["name"] == self.case)

    def problems(self, explanation, files, build):
        """What the explanation gets wrong, as sentences; none when it is right. Under MinGW the
        names are those of the line, which the rule there may not say."""
        return self.wrong(explanation, files, self.expected_rule(build),
                          self.names if build != "mingw" else [], at_end=True)


def build(mistake, root, folder, compiler, flags, windows=False):
    """Makes the mistake in a copy of its program in `folder` and builds it with `compiler` and
    `flags`. Gives (files, the built program, the compiler's output, its exit status)."""
    files = mistake.make(root, folder)
    where = Path(folder).resolve() / mistake.program
    sources = sorted(name for name in files if name.endswith(".cpp"))
    program = where / ("programa.exe" if windows else "programa")
    done = subprocess.run([compiler, "-std=c++17", *flags, "-Werror", "-g", *sources, "-o", program.name],
                          cwd=where, capture_output=True, text=True, encoding="utf-8", errors="replace")
    return files, program, done.stdout + done.stderr, done.returncode


def check(mistake, checker, program, record, launcher=(), environment=None):
    """Runs the checker on the mistake's case against the built program, its run recorded in
    `record`. Gives (the checker's exit status, what it printed)."""
    table = EXERCISES / f"{mistake.program}.json"
    done = subprocess.run([*checker, str(table), mistake.exercise, str(mistake.case_index()),
                           "--record", str(record), "--", *launcher, str(program)],
                          capture_output=True, env=environment, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")


def load(table=TABLE):
    entries = json.loads(Path(table).read_text(encoding="utf-8"))["mistakes"]
    return [Mistake(**entry) for entry in entries]


def export(root, table=TABLE):
    """Each mistake as the page's test takes it: its files, its case, the line where the
    explanation begins and what it must say."""
    cases = []
    with tempfile.TemporaryDirectory() as folder:
        for mistake in load(table):
            files = mistake.make(root, folder)
            seen = {"rule": mistake.rule, "at": mistake.at, "names": mistake.names, **mistake.page}
            mistake.at = seen["at"]
            cases.append({"name": mistake.name, "program": mistake.program, "files": files,
                          "file": mistake.file, "line": mistake.line(files), "exercise": mistake.exercise,
                          "case": mistake.case_index(), "rule": seen["rule"], "names": seen["names"]})
    return cases


if __name__ == "__main__":
    import argparse
    import sys

    parser = argparse.ArgumentParser(description="Writes the table's mistakes made, as JSON.")
    parser.add_argument("--root", required=True)
    parser.add_argument("--table", default=TABLE)
    arguments = parser.parse_args()
    json.dump(export(arguments.root, arguments.table), sys.stdout, ensure_ascii=False)
