"""The table of beginner's mistakes (mistakes.json) and what each one's explanation must say.

Shared by the tests that build the mistakes with GCC, Clang and MinGW here, and read by the
page's test in Node (web/tests/compile/explain-test.mjs) from the same file.
"""

import json
import shutil
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from edits import Edit  # noqa: E402

TABLE = Path(__file__).with_name("mistakes.json")
# Where the checker's own words begin, after the compiler's output.
FAILED_BUILD = "\nTu programa no compila"


@dataclass(kw_only=True)
class Mistake(Edit):
    builds: list = field(default_factory=list)  # "compiler: why"

    def files(self, root):
        """The program's files with the mistake made: {name: text}."""
        folder = Path(root) / self.program
        return self.made({path.name: path.read_text(encoding="utf-8")
                          for path in sorted(folder.iterdir()) if path.suffix in (".cpp", ".h")})

    def problems(self, explanation, files):
        """What the explanation gets wrong, as sentences; none when it is right."""
        return self.wrong(explanation, files, self.rule, self.names)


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
