#!/usr/bin/env python3
"""Each beginner's mistake of the table, made in a program and built with a real compiler, is
explained by the checker: the right rule, at the line to change, with the learner's names.

    explain_test.py --root SOURCE --compiler g++ --flags "-Wall ..." --work DIR
                    [--table FILE] [--via build|explain] -- [LAUNCHER...] CHECKER

--via build (the default) builds each mistake through the checker's own build mode, as a
learner's check does, and also holds its printed explanation to the form a learner reads: after
the compiler's output, paragraphs that begin "FILE, línea N: ", within 80 columns. --via explain
builds with the compiler directly and hands its output to the checker (a cross compiler whose
checker runs under an emulator: MinGW's GCC, and the Windows checker under Wine).
Needs only Python's standard library.
"""

import argparse
import json
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import mistakes  # noqa: E402

COLUMNS = 80


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=Path, required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--flags", default="")
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--table", type=Path, default=mistakes.TABLE)
    parser.add_argument("--via", choices=("build", "explain"), default="build")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("checker", nargs="+")
    return parser.parse_args()


def build(args, mistake, index):
    """Builds the mistake; gives (files, compiler's output, checker's printout or None, status)."""
    folder = args.work / f"{index:02d}" / mistake.program
    checker = args.checker if args.via == "build" else None
    return mistakes.build(mistake, args.root, folder, args.compiler, args.flags.split(), checker)


def printed_problems(mistake, files, printed):
    """What is wrong with the explanation as the command line prints it."""
    if printed is None:
        return ["the checker printed no explanation"]
    wrong = []
    long_lines = [line for line in printed.splitlines() if len(line) > COLUMNS]
    if long_lines:
        wrong.append(f"lines over {COLUMNS} columns: {long_lines[0]!r}")
    paragraphs = [" ".join(p.split("\n")) for p in printed.strip().split("\n\n")]
    expected = f"{mistake.file}, línea {mistake.line(files)}: "
    if len(paragraphs) < 2 or not paragraphs[1].startswith(expected):
        wrong.append(f"its first explanation does not begin {expected!r}")
    else:
        # Cut between words, a name in backquotes may span two lines: compare without breaks.
        for name in mistake.names:
            if name not in paragraphs[1]:
                wrong.append(f"the printed explanation does not say {name!r}")
    return wrong


def main():
    args = arguments()
    table = mistakes.load(args.table)
    with ThreadPoolExecutor(args.jobs) as pool:
        built = list(pool.map(lambda pair: build(args, pair[1], pair[0]), enumerate(table)))

    failures = []
    requests = []
    for mistake, (files, output, printed, status) in zip(table, built):
        if status == 0:
            failures.append(f"{mistake.name}: builds with {args.compiler}")
        requests.append({"output": output, "files": files})
    answer = subprocess.run([*args.checker, "--explain"], input=json.dumps(requests),
                            capture_output=True, text=True, encoding="utf-8", check=True)
    for mistake, (files, output, printed, status), result in zip(table, built, json.loads(answer.stdout)):
        if status == 0:
            continue
        explanations = [message["explanation"] for message in result["messages"] if message["explanation"]]
        wrong = mistake.problems(explanations[0] if explanations else None, files)
        if args.via == "build":
            wrong += printed_problems(mistake, files, printed)
        if wrong:
            first = explanations[0]["text"] if explanations else "(none)"
            failures.append(f"{mistake.name}: {'; '.join(wrong)}\n    explained: {first}\n"
                            f"    compiler: {output.strip().splitlines()[:3]}")

    # Every rule of the checker is the expected one of some mistake, and the reverse.
    rules = subprocess.run([*args.checker, "--rules"], capture_output=True, text=True,
                           encoding="utf-8", check=True).stdout.split()
    if args.table == mistakes.TABLE:
        expected = {mistake.rule for mistake in table}
        for rule in sorted(set(rules) - expected):
            failures.append(f"no mistake of the table is explained by the rule {rule}")
        for rule in sorted(expected - set(rules)):
            failures.append(f"the checker has no rule {rule}")

    wrong = {failure.split(": ")[0] for failure in failures}
    explained = sum(1 for mistake in table if mistake.name not in wrong)
    print(f"{explained} of {len(table)} mistakes explained as expected with {args.compiler}")
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
