#!/usr/bin/env python3
"""Proves every exercise: its checks fail on the program as it is, and pass with its solution.

    prove_exercises.py --source DIR --work DIR [--jobs N] [NAME...]

For each exercise (or each one named), in a scratch copy of the sources of its own: configure
once, run `ctest -L <name>` (which builds the program first) and see it fail with the learner's
report; apply `<program>/soluciones/<name>.patch` with `git apply` at the copy's root and see the
same checks pass, and the dialogues that the guide shows for the exercise too; then break the
build and see the checks fail with the compiler's message. So no check is vacuous or judges a
stale program, no solution is out of date with the program, and no guide promises what the
solution does not do. Other attempts in `tests/intentos/` must be accepted or rejected as
ATTEMPTS says.
"""

import argparse
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from exercise_cases import EXERCISES

# What a build of the programs and their tests needs; the rest of the tree stays behind.
SOURCES = ["CMakeLists.txt", "cmake", "ciclorep", "filsum", "radimet", "tests"]


class Failed(Exception):
    pass


def run(command, cwd, expect_success=True, why=""):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if (result.returncode == 0) != expect_success:
        raise Failed(f"{why}$ {' '.join(map(str, command))}\n{result.stdout}{result.stderr}")
    return result


# Other answers to some exercises, each a patch of the program that its checks must accept or
# reject: the checks ask for what the exercise states, neither more nor less.
ATTEMPTS = [
    ("ciclorep-camion", "ciclorep-camion-this.patch", True,
     "parameters named like the fields they set, through this->"),
    ("filsum-mayor", "filsum-mayor-cero.patch", False,
     "a test of columnas == 0 alone, which reads a cell never read for a negative count"),
]


def scratch(name, source, work):
    """A configured copy of the sources, in a repository of its own so that git apply works at
    its root as a learner's would."""
    copy = work / name
    shutil.rmtree(copy, ignore_errors=True)
    copy.mkdir(parents=True)
    for entry in SOURCES:
        origin = source / entry
        if origin.is_dir():
            shutil.copytree(origin, copy / entry, ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copy2(origin, copy / entry)
    run(["git", "init", "--quiet"], copy)
    build = copy / "build"
    run(
        [
            "cmake", "-S", copy, "-B", build, "-DCMAKE_BUILD_TYPE=Debug",
            "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON", "-DEXERCISE_CHECKS=ON",
        ],
        copy,
    )
    return copy, build


def checks(exercise, build):
    """The learner's one command: it builds the program, then runs the exercise's cases."""
    return ["ctest", "--test-dir", build, "-L", f"^{exercise.name}$", "--no-tests=error",
            "--output-on-failure"]


def prove(exercise, source, work):
    copy, build = scratch(exercise.name, source, work)
    why = "the checks pass on the program as it is, so they prove nothing:\n"
    unchanged = run(checks(exercise, build), copy, expect_success=False, why=why)
    if "No tests were found" in unchanged.stdout + unchanged.stderr:
        raise Failed(f"no check carries the label {exercise.name}")
    if "No pasa:" not in unchanged.stdout:
        raise Failed(f"a failed check shows no report:\n{unchanged.stdout}")

    patch = copy / exercise.program / "soluciones" / f"{exercise.name}.patch"
    run(["git", "apply", patch], copy, why="the solution does not apply to the program:\n")
    run(checks(exercise, build), copy, why="the checks fail with the solution:\n")

    # A change that does not compile: the checks fail with the compiler's message and judge no
    # program, not even the solution built a moment ago.
    main_file = copy / exercise.program / f"{exercise.program}.cpp"
    solved = main_file.read_text()
    main_file.write_text(solved + "\nint roto = ;\n")
    broken = run(checks(exercise, build), copy, expect_success=False,
                 why="the checks pass although the program does not compile:\n")
    if "Tu programa no compila" not in broken.stdout or "Passed" in broken.stdout:
        raise Failed(f"a build error does not stop the checks:\n{broken.stdout}")
    main_file.write_text(solved)

    guide = copy / exercise.program / "README.md"
    program = build / exercise.program / exercise.program
    show = [sys.executable, copy / "tests" / "docs_test.py", "dialogues", guide]
    run(show + [f"{exercise.name}={program}"], copy, why="the guide's dialogue is not the solution's:\n")


def attempt(exercise, patch, accepted, source, work):
    copy, build = scratch(f"{exercise.name}-{Path(patch).stem}", source, work)
    run(["git", "apply", copy / "tests" / "intentos" / patch], copy,
        why="the attempt does not apply to the program:\n")
    why = "the checks accept it:\n" if not accepted else "the checks reject it:\n"
    run(checks(exercise, build), copy, expect_success=accepted, why=why)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    exercises = [e for e in EXERCISES if not args.names or e.name in args.names]

    by_name = {exercise.name: exercise for exercise in EXERCISES}
    jobs = [(f"{e.name}: proof", prove, (e,)) for e in exercises]
    jobs += [
        (f"{name}: {'accepts' if accepted else 'rejects'} {what}", attempt,
         (by_name[name], patch, accepted))
        for name, patch, accepted, what in ATTEMPTS
        if by_name[name] in exercises
    ]

    def perform(job):
        title, function, arguments = job
        started = time.monotonic()
        try:
            function(*arguments, args.source.resolve(), args.work.resolve())
            return title, None, time.monotonic() - started
        except Failed as failure:
            return title, str(failure), time.monotonic() - started

    failures = 0
    with ThreadPoolExecutor(args.jobs) as pool:
        for title, failure, seconds in pool.map(perform, jobs):
            print(f"{'FAIL' if failure else 'ok'} {title} ({seconds:.0f} s)")
            if failure:
                print(failure)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
