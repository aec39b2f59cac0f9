#!/usr/bin/env python3
"""A learner's path through the exercises, on a machine with CMake and a C++ compiler only.

    learner_path_test.py --source DIR --work DIR [--generator NAME]

In a copy of the sources, the guides' two commands, `cmake --preset ejercicios` once and then
`ctest --preset ejercicios -L <exercise>`, must configure without a single warning, build the
program and check it: as it is, it fails with the Spanish report; with the exercise's solution
applied, it passes. Every process that the two commands start is traced (strace): none is
Python. With --generator the configure step names a generator, as `cmake --preset ejercicios -G
"Ninja Multi-Config"` does; the checks must then still run without -C.
"""

import argparse
import re
import shutil
import subprocess
import sys
from pathlib import Path

import needs

SOURCES = ["CMakeLists.txt", "CMakePresets.json", "cmake", "ciclorep", "filsum", "radimet", "ejercicios"]
# A quick exercise, and one whose checks build a structure test too.
EXERCISES = ["radimet-pi", "ciclorep-camion"]


class Failed(Exception):
    pass


def traced(strace, log, command, cwd, expect_success):
    """Runs command, following every process it starts into log."""
    result = subprocess.run([strace, "-f", "-qq", "-e", "trace=execve", "-o", log, *command],
                            cwd=cwd, capture_output=True, text=True, encoding="utf-8", errors="replace")
    if (result.returncode == 0) != expect_success:
        verdict = "failed" if expect_success else "passed"
        raise Failed(f"$ {' '.join(command)} {verdict}:\n{result.stdout}{result.stderr}")
    return result


def started(log):
    """The programs that were started, as execve saw them."""
    return re.findall(r'execve\("([^"]+)"', Path(log).read_text(errors="replace"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--generator")
    args = parser.parse_args()
    strace = needs.program("strace", "strace")

    copy = args.work / "proyecto"
    shutil.rmtree(args.work, ignore_errors=True)
    copy.mkdir(parents=True)
    for entry in SOURCES:
        origin = args.source / entry
        if origin.is_dir():
            shutil.copytree(origin, copy / entry, ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copy2(origin, copy / entry)
    subprocess.run(["git", "init", "--quiet"], cwd=copy, check=True)

    logs = []
    problems = []
    try:
        configure = ["cmake", "--preset", "ejercicios"] + (["-G", args.generator] if args.generator else [])
        log = args.work / "configurar.log"
        logs.append(log)
        result = traced(strace, log, configure, copy, True)
        if "Warning" in result.stdout + result.stderr:
            problems.append(f"configuring prints a warning:\n{result.stdout}{result.stderr}")

        check = ["ctest", "--preset", "ejercicios", "-L", f"^({'|'.join(EXERCISES)})$"]
        log = args.work / "comprobar-sin-cambios.log"
        logs.append(log)
        unchanged = traced(strace, log, check, copy, False)
        for exercise in EXERCISES:
            if f"No pasa: {exercise}," not in unchanged.stdout:
                problems.append(
                    f"the unchanged program fails {exercise} without its report:\n{unchanged.stdout}")

        for exercise in EXERCISES:
            program = exercise.split("-")[0]
            subprocess.run(["git", "apply", copy / program / "soluciones" / f"{exercise}.patch"],
                           cwd=copy, check=True)
        log = args.work / "comprobar-soluciones.log"
        logs.append(log)
        solved = traced(strace, log, check, copy, True)
        if "No tests were found" in solved.stdout + solved.stderr:
            problems.append("the solutions' checks found no test")
    except Failed as failure:
        problems.append(str(failure))

    for log in logs:
        if log.exists():
            pythons = sorted({path for path in started(log) if "python" in Path(path).name})
            if pythons:
                problems.append(f"{log.name}: Python was started: {', '.join(pythons)}")
            if not started(log):
                problems.append(f"{log.name}: the trace shows no process at all, so it proves nothing")

    for problem in problems:
        print(f"FAIL: {problem}")
    if not problems:
        print(f"ok: configured{' with ' + args.generator if args.generator else ''}, built and "
              f"checked {', '.join(EXERCISES)} without Python")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
