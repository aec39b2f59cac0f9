#!/usr/bin/env python3
"""Runs one case of the dialogue table against a built program and checks it exactly.

    run_dialogue.py PROGRAM --list
    run_dialogue.py PROGRAM CASE [--windows] [--timeout S] -- COMMAND [ARG...]

COMMAND is the program to run, with any emulator or checker in front of it (wine, valgrind).
The whole standard output must equal the case's, byte for byte, standard error must be empty
and the exit status 0. With --windows every line break is expected as CR LF, and a dialogue
that reaches filsum's final wait must go on with the command interpreter's PAUSE text.
"""

import argparse
import subprocess
import sys

from dialogue_cases import CASES


def first_difference(expected, actual):
    for offset, (a, b) in enumerate(zip(expected, actual)):
        if a != b:
            return offset
    return min(len(expected), len(actual))


def report(expected, actual):
    offset = first_difference(expected, actual)
    line = expected[:offset].count(b"\n") + 1
    print(f"expected: {expected!r}")
    print(f"actual:   {actual!r}")
    print(f"first difference at byte {offset} (line {line}):")
    print(f"  expected {expected[offset:offset + 40]!r}")
    print(f"  actual   {actual[offset:offset + 40]!r}")


def check(case, command, windows, timeout):
    expected = case.stdout.encode("ascii")
    if windows:
        expected = expected.replace(b"\n", b"\r\n")
    try:
        run = subprocess.run(
            command,
            input=case.stdin.encode("ascii"),
            capture_output=True,
            timeout=timeout,
            check=False,
        )
    except subprocess.TimeoutExpired:
        print(f"FAIL: no end within {timeout} s")
        return False

    ok = True
    actual = run.stdout
    if windows and case.waits:
        # The PAUSE text is the command interpreter's own: only its presence is ours to check.
        pause = actual[len(expected):]
        actual = actual[: len(expected)]
        if not pause.strip():
            print("FAIL: the command interpreter's PAUSE text does not follow the sums")
            ok = False
    if actual != expected:
        print("FAIL: standard output differs")
        report(expected, actual)
        ok = False
    if run.stderr:
        print(f"FAIL: standard error is not empty: {run.stderr!r}")
        ok = False
    if run.returncode != 0:
        print(f"FAIL: exit status {run.returncode}, expected 0")
        ok = False
    return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", choices=sorted(CASES))
    parser.add_argument("case", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--timeout", type=float, default=10)
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]

    cases = CASES[args.program]
    if args.list:
        print("\n".join(case.name for case in cases))
        return 0
    matches = [case for case in cases if case.name == args.case]
    if len(matches) != 1 or not command:
        parser.error("name one case of the table and the command to run")
    return 0 if check(matches[0], command, args.windows, args.timeout) else 1


if __name__ == "__main__":
    sys.exit(main())
