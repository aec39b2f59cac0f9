#!/usr/bin/env python3
"""Proves every exercise: its checks fail on the program as it is, and pass with its solution.

    prove_exercises.py --source DIR --work DIR [--jobs N] [--windows WINE] [NAME...]

Each worker makes a copy of the sources in a repository of its own and configures it once as a
learner does (the ejercicios preset's settings), then for each exercise (or each one named):
runs `ctest -L <name>` (which builds the program first) and sees it fail with the learner's
report; applies `<program>/soluciones/<name>.patch` with `git apply` at the copy's root and sees
the same checks pass, and the dialogues that the guide shows for the exercise too; then breaks
the build and sees the checks fail with the compiler's message. So no check is vacuous or judges
a stale program, no solution is out of date with the program, and no guide promises what the
solution does not do. The learner's build has the compiler's runtime checks: neither the program
as it is nor its solution may have a fault as it runs (the solution's checks pass, and the
program's reports explain none). The other answers that an exercise lists (ejercicios/intentos/) must be
accepted or rejected as it says.

With --windows, the copy is cross-built for Windows and the checks run the Windows checker
against the .exe programs under WINE (a Wine session must be running: WINEPREFIX set).
"""

import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

from exercises import EXERCISES

# What a build of the programs and their checks needs; the rest of the tree stays behind.
SOURCES = ["CMakeLists.txt", "cmake", "ciclorep", "filsum", "radimet", "ejercicios", "tests"]


class Failed(Exception):
    pass


def run(command, cwd, expect_success=True, why=""):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True, encoding="utf-8",
                            errors="replace")
    if (result.returncode == 0) != expect_success:
        raise Failed(f"{why}$ {' '.join(map(str, command))}\n{result.stdout}{result.stderr}")
    return result


class Copy:
    """A configured copy of the sources, in a repository of its own so that git apply works at
    its root as a learner's would; reset to the sources before each job."""

    def __init__(self, name, source, work, wine):
        self.root = work / name
        self.build = work / f"{name}-build"
        self.wine = wine
        for folder in (self.root, self.build):
            shutil.rmtree(folder, ignore_errors=True)
        self.root.mkdir(parents=True)
        for entry in SOURCES:
            origin = source / entry
            if origin.is_dir():
                shutil.copytree(origin, self.root / entry,
                                ignore=shutil.ignore_patterns("__pycache__"))
            else:
                shutil.copy2(origin, self.root / entry)
        git = ["git", "-c", "user.name=prueba", "-c", "user.email=prueba@localhost"]
        run(["git", "init", "--quiet"], self.root)
        run(["git", "add", "--all"], self.root)
        run([*git, "commit", "--quiet", "--message", "sources"], self.root)
        # Debug, as the learner's preset builds, on Windows too.
        settings = ["-DCMAKE_COMPILE_WARNING_AS_ERROR=ON", "-DLEARNER_BUILD=ON", "-DEXERCISE_CHECKS=ON",
                    "-DCMAKE_BUILD_TYPE=Debug"]
        if wine:
            settings += [f"-DCMAKE_TOOLCHAIN_FILE={self.root / 'cmake' / 'mingw-w64-x86_64.cmake'}"]
        run(["cmake", "-S", self.root, "-B", self.build, *settings], self.root)

    def reset(self):
        run(["git", "reset", "--hard", "--quiet"], self.root)

    def checks(self, exercise, expect_success, why):
        """The learner's one command: it builds the program, then runs the exercise's checks."""
        command = ["ctest", "--test-dir", self.build, "-C", "Debug", "-L", f"^{exercise.name}$",
                   "--no-tests=error", "--output-on-failure"]
        return run(command, self.root, expect_success, why)


# A runtime fault explained in a report, which a lesson as it stands must never have: the
# runtime checks of the learner's build find nothing in it (no false alarm).
FAULT = re.compile(r"^\S+\.(cpp|h), línea \d+: |terminó de golpe", re.MULTILINE)


def prove(copy, exercise):
    why = "the checks pass on the program as it is, so they prove nothing:\n"
    unchanged = copy.checks(exercise, False, why)
    if "No pasa:" not in unchanged.stdout:
        raise Failed(f"a failed check shows no report:\n{unchanged.stdout}")
    if FAULT.search(unchanged.stdout):
        raise Failed(f"the program as it is has a fault as it runs:\n{unchanged.stdout}")

    patch = copy.root / exercise.program / "soluciones" / f"{exercise.name}.patch"
    run(["git", "apply", patch], copy.root, why="the solution does not apply to the program:\n")
    copy.checks(exercise, True, "the checks fail with the solution:\n")

    # A change that does not compile: the checks fail with the compiler's message and judge no
    # program, not even the solution built a moment ago.
    main_file = copy.root / exercise.program / f"{exercise.program}.cpp"
    solved = main_file.read_text()
    main_file.write_text(solved + "\nint roto = ;\n")
    broken = copy.checks(exercise, False, "the checks pass although the program does not compile:\n")
    said = "Tu programa no compila" in broken.stdout or copy.wine
    judged = any(f"{exercise.name}:" in line and "Passed" in line for line in broken.stdout.splitlines())
    if not said or judged:
        raise Failed(f"a build error does not stop the checks:\n{broken.stdout}")
    main_file.write_text(solved)

    if not copy.wine:
        guide = copy.root / exercise.program / "README.md"
        program = copy.build / exercise.program / exercise.program
        show = [sys.executable, copy.root / "tests" / "docs_test.py", "dialogues", guide]
        run(show + [f"{exercise.name}={program}"], copy.root,
            why="the guide's dialogue is not the solution's:\n")


def attempt(copy, exercise, attempt_):
    run(["git", "apply", copy.root / "ejercicios" / "intentos" / attempt_.patch], copy.root,
        why="the attempt does not apply to the program:\n")
    why = "the checks reject it:\n" if attempt_.accepted else "the checks accept it:\n"
    result = copy.checks(exercise, attempt_.accepted, why)
    if not attempt_.accepted and "No pasa:" not in result.stdout:
        raise Failed(f"the attempt is rejected without a report:\n{result.stdout}")
    if FAULT.search(result.stdout):
        raise Failed(f"the attempt has a fault as it runs, which its check did not mean:\n{result.stdout}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--windows", metavar="WINE")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    if args.windows:
        # The checker and the programs run under Wine, started by CTest as the emulator.
        os.environ.setdefault("WINEDEBUG", "-all")
    exercises = [e for e in EXERCISES if not args.names or e.name in args.names]
    jobs = queue.Queue()
    for exercise in exercises:
        jobs.put((f"{exercise.name}: proof", prove, (exercise,)))
        for each in exercise.attempts:
            verb = "accepts" if each.accepted else "rejects"
            jobs.put((f"{exercise.name}: {verb} {each.why}", attempt, (exercise, each)))

    results = []
    lock = threading.Lock()

    def worker(number):
        try:
            copy = Copy(f"copia-{number}", args.source.resolve(), args.work.resolve(), args.windows)
        except Failed as failure:
            with lock:
                results.append((f"worker {number}: configure", str(failure), 0))
            return
        while True:
            try:
                title, function, arguments = jobs.get_nowait()
            except queue.Empty:
                return
            started = time.monotonic()
            try:
                copy.reset()
                function(copy, *arguments)
                failure = None
            except Failed as failed:
                failure = str(failed)
            with lock:
                results.append((title, failure, time.monotonic() - started))
                print(f"{'FAIL' if failure else 'ok'} {title} ({time.monotonic() - started:.0f} s)",
                      flush=True)
                if failure:
                    print(failure, flush=True)

    threads = [threading.Thread(target=worker, args=(n,)) for n in range(args.jobs)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for title, failure, _ in results:
        if failure and title.startswith("worker"):
            print(f"FAIL {title}\n{failure}")
    unproved = not jobs.empty()
    if unproved:
        print("FAIL: no worker could prove the exercises left")
    return 1 if unproved or any(failure for _, failure, _ in results) else 0


if __name__ == "__main__":
    sys.exit(main())
