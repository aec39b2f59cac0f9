#!/usr/bin/env python3
"""Each runtime mistake of the table, made in a program, built as a learner's build builds it and
run by the checker on its exercise's case, fails the case with the explanation that the table
expects: the right rule, at the right line, with the learner's names, within 80 columns; and the
run that the checker records, handed to the page's mode --explain-fault, is explained the same.

    explain_test.py --root SOURCE --build gcc|clang|memcheck|mingw --compiler CXX
                    --flags "-Wall ..." --work DIR [--runtime "-fsanitize=..."]
                    [--launcher "valgrind ..."] [--env NAME=VALUE...] [--table FILE]
                    -- [LAUNCHER...] CHECKER

--build names the learner's build: gcc or clang (with --runtime, their sanitizers), memcheck (a
plain build, each case run under --launcher), mingw (MinGW's GCC with its checks made illegal
instructions, the Windows checker run under Wine by LAUNCHER). Only the mistakes that the table
says that build sees are made. With the whole table, every rule of the checker (--fault-rules)
must be the expected one of some mistake, and the reverse. Needs only Python's standard library.
"""

import argparse
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import faults  # noqa: E402

COLUMNS = 80


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=Path, required=True)
    parser.add_argument("--build", choices=faults.SEEN, required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--flags", default="")
    parser.add_argument("--runtime", default="")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--table", type=Path, default=faults.TABLE)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("checker", nargs="+")
    return parser.parse_args()


def paragraphs(printed):
    """The printed report's paragraphs, each with its lines joined."""
    return [" ".join(part.split("\n")) for part in printed.strip("\n").split("\n\n")]


def prove(args, mistake, index, environment):
    """What is wrong with the mistake's explanation, as sentences."""
    folder = args.work / f"{index:02d}"
    windows = args.build == "mingw"
    flags = [*shlex.split(args.flags), *shlex.split(args.runtime)]
    files, program, output, status = faults.build(mistake, args.root, folder, args.compiler, flags,
                                                  windows)
    if status != 0:
        return [f"does not build with {args.compiler}: {output.strip().splitlines()[:3]}"], ""
    record = folder / "ejecucion.json"
    status, printed = faults.check(mistake, args.checker, program, record,
                                   shlex.split(args.launcher), environment)
    wrong = []
    if status != 1:
        wrong.append(f"the check's exit status is {status}, not 1")
    # The heading is the exercise's and the case's names, whatever their length.
    long_lines = [line for line in printed.splitlines()[1:] if len(line) > COLUMNS]
    if long_lines:
        wrong.append(f"lines over {COLUMNS} columns: {long_lines[0]!r}")
    begins = f"{mistake.file}, línea {mistake.line(files)}: "
    paragraph = next((p for p in paragraphs(printed) if p.startswith(begins)), None)
    if paragraph is None:
        wrong.append(f"no paragraph of the report begins {begins!r}")
    # The run as the page's mode takes it: the same explanation.
    if not record.exists():
        return wrong + ["the check recorded no run"], printed
    answer = subprocess.run([*args.checker, "--explain-fault"], input=record.read_bytes(),
                            capture_output=True, env=environment, timeout=120)
    explanation = json.loads(answer.stdout.decode("utf-8"))
    wrong += mistake.problems(explanation, files, args.build)
    if explanation and paragraph and explanation["text"] != paragraph:
        wrong.append("--explain-fault's text is not the report's paragraph")
    return wrong, printed


def main():
    args = arguments()
    table = faults.load(args.table)
    environment = dict(os.environ)
    environment.update(entry.split("=", 1) for entry in args.env)
    chosen = [(index, mistake) for index, mistake in enumerate(table) if mistake.sees(args.build)]
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda pair: prove(args, pair[1], pair[0], environment), chosen))

    failures = []
    for (_, mistake), (wrong, printed) in zip(chosen, results):
        if wrong:
            shown = "\n      ".join(printed.strip().splitlines()[-12:])
            failures.append(f"{mistake.name}: {'; '.join(wrong)}\n    printed (its end):\n      {shown}")
    if not chosen:
        failures.append(f"no mistake of the table is seen by {args.build}")

    # Every rule of the checker is the expected one of some mistake, and the reverse.
    if args.table == faults.TABLE:
        listed = subprocess.run([*args.checker, "--fault-rules"], capture_output=True, env=environment,
                                check=True).stdout.decode("utf-8").split()
        expected = {mistake.rule for mistake in table} | {m.mingw for m in table if m.mingw}
        for rule in sorted(set(listed) - expected):
            failures.append(f"no mistake of the table is explained by the rule {rule}")
        for rule in sorted(expected - set(listed)):
            failures.append(f"the checker has no rule {rule}")

    print(f"{len(chosen) - len([r for r in results if r[0]])} of {len(chosen)} mistakes explained "
          f"as expected by the {args.build} build")
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
