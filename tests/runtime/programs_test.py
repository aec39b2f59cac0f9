#!/usr/bin/env python3
"""Each beginner's program of programas.json that the build sees, built as a learner builds it
by hand (-Wall -Wextra, with the build's runtime checks, or plain and run under memcheck) and run
by the checker on its input, fails with the explanation that the table expects: its rule, at its
line, with its names; the same one that the page's mode --explain-fault gives of the recorded run.

    programs_test.py --build gcc|clang|memcheck --compiler CXX --work DIR
                     [--runtime "-fsanitize=..."] [--launcher "valgrind ..."]
                     [--env NAME=VALUE...] -- CHECKER

Needs only Python's standard library.
"""

import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
TABLE = HERE / "programas.json"


def expected(program, build):
    """The rule, line and names that `build` must explain `program` with."""
    override = program.get("memcheck" if build == "memcheck" else "native", {})
    return {key: override.get(key, program[key]) for key in ("rule", "line", "names")}


def prove(args, program, work, environment):
    """What is wrong with the program's explanation by this build, as sentences."""
    folder = work / program["name"]
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(HERE / "programas" / program["name"], folder)
    sources = sorted(path.name for path in folder.glob("*.cpp"))
    built = subprocess.run([args.compiler, "-std=c++17", "-Wall", "-Wextra", "-g",
                            *shlex.split(args.runtime), *sources, "-o", "programa"],
                           cwd=folder, capture_output=True, text=True)
    if built.returncode != 0:
        return [f"does not build: {built.stderr.strip().splitlines()[:3]}"]
    # One case: the program's input, and a screen that no run shows.
    case = {"name": "caso", "stdin": program["stdin"], "stdout": ["\u0000\n"]}
    table = {"program": "programa", "reads": {"prompt": "", "value": ".*"},
             "exercises": [{"name": "programa", "title": program["about"], "statement": [], "hint": [],
                            "cases": [case]}]}
    (folder / "caso.json").write_text(json.dumps(table), encoding="utf-8")
    record = folder / "ejecucion.json"
    subprocess.run([*args.checker, str(folder / "caso.json"), "programa", "0", "--record", str(record),
                    "--", *shlex.split(args.launcher), str(folder / "programa")],
                   capture_output=True, timeout=120, cwd=folder, env=environment)
    if not record.exists():
        return ["the check recorded no run"]
    answer = subprocess.run([*args.checker, "--explain-fault"], input=record.read_bytes(),
                            capture_output=True, timeout=120, env=environment)
    explanation = json.loads(answer.stdout.decode("utf-8"))
    if explanation is None:
        return ["no explanation"]
    want = expected(program, args.build)
    wrong = []
    if explanation["rule"] != want["rule"]:
        wrong.append(f"rule {explanation['rule']}, not {want['rule']}")
    begins = f"{program['file']}, línea {want['line']}: "
    if not explanation["text"].startswith(begins):
        wrong.append(f"does not begin {begins!r}")
    wrong += [f"does not say {name!r}" for name in want["names"] if name not in explanation["text"]]
    return [f"{sentence}: {explanation['text']}" for sentence in wrong[:1]] + wrong[1:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", choices=("gcc", "clang", "memcheck"), required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--runtime", default="")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("checker", nargs="+")
    args = parser.parse_args()
    programs = [p for p in json.loads(TABLE.read_text(encoding="utf-8"))["programs"]
                if args.build in p["seen"]]
    environment = dict(os.environ)
    environment.update(entry.split("=", 1) for entry in args.env)
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda each: prove(args, each, args.work, environment), programs))
    failures = [f"{program['name']}: {'; '.join(wrong)}"
                for program, wrong in zip(programs, results) if wrong]
    print(f"{len(programs) - len(failures)} of {len(programs)} programs explained as expected "
          f"by the {args.build} build")
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures or not programs else 0


if __name__ == "__main__":
    sys.exit(main())
