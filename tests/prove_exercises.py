#!/usr/bin/env python3
"""Proves every exercise: its checks fail on the program as it is, and pass with its solution.

    prove_exercises.py --source DIR --work DIR [--jobs N] [NAME...]

For each exercise (or each one named), in a scratch copy of the sources of its own: configure
once, build only the exercise's program, run `ctest -L <name>` and see it fail; apply
`<program>/soluciones/<name>.patch` with `git apply` at the copy's root, rebuild, and see the
same checks pass, and the dialogues that the guide shows for the exercise too. So no check is
vacuous, no solution is out of date with the program, and no guide promises what the solution
does not do.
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


def prove(exercise, source, work):
    copy = work / exercise.name
    shutil.rmtree(copy, ignore_errors=True)
    copy.mkdir(parents=True)
    for name in SOURCES:
        origin = source / name
        if origin.is_dir():
            shutil.copytree(origin, copy / name, ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copy2(origin, copy / name)
    # A repository of its own, so that git apply works at its root as a learner's would.
    run(["git", "init", "--quiet"], copy)
    build = copy / "build"
    run(
        [
            "cmake", "-S", copy, "-B", build, "-DCMAKE_BUILD_TYPE=Debug",
            "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON", "-DEXERCISE_CHECKS=ON",
        ],
        copy,
    )
    checks = ["ctest", "--test-dir", build, "-L", f"^{exercise.name}$", "--no-tests=error"]
    target = ["cmake", "--build", build, "--target", exercise.program]

    run(target, copy)
    why = "the checks pass on the program as it is, so they prove nothing:\n"
    unchanged = run(checks, copy, expect_success=False, why=why)
    if "No tests were found" in unchanged.stdout + unchanged.stderr:
        raise Failed(f"no check carries the label {exercise.name}")

    patch = copy / exercise.program / "soluciones" / f"{exercise.name}.patch"
    run(["git", "apply", patch], copy, why="the solution does not apply to the program:\n")
    run(target, copy, why="the program does not build with the solution:\n")
    run(checks, copy, why="the checks fail with the solution:\n")
    guide = copy / exercise.program / "README.md"
    program = build / exercise.program / exercise.program
    show = [sys.executable, copy / "tests" / "docs_test.py", "dialogues", guide]
    run(show + [f"{exercise.name}={program}"], copy, why="the guide's dialogue is not the solution's:\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    exercises = [e for e in EXERCISES if not args.names or e.name in args.names]

    def attempt(exercise):
        started = time.monotonic()
        try:
            prove(exercise, args.source.resolve(), args.work.resolve())
            return exercise.name, None, time.monotonic() - started
        except Failed as failure:
            return exercise.name, str(failure), time.monotonic() - started

    failures = 0
    with ThreadPoolExecutor(args.jobs) as pool:
        for name, failure, seconds in pool.map(attempt, exercises):
            print(f"{'FAIL' if failure else 'ok'} {name} ({seconds:.0f} s)")
            if failure:
                print(failure)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
