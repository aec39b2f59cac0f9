#!/usr/bin/env python3
"""Runs one case of a dialogue table against a built program and checks it exactly.

    run_dialogue.py PROGRAM --list
    run_dialogue.py --export FILE
    run_dialogue.py PROGRAM CASE [--windows] [--libcxx] [--timeout S] -- COMMAND [ARG...]

COMMAND is the program to run, with any emulator or checker in front of it (wine, valgrind). The
whole standard output must equal the case's, byte for byte, standard error must be empty and the
exit status 0. With --libcxx a case's reading by LLVM's C++ library, where it differs, is
expected instead. With --windows every line break is expected as CR LF, and a dialogue that
reaches filsum's final wait must go on with the command interpreter's PAUSE text. --export writes
every table as JSON, for the tests of the page's compiler.
"""

import argparse
import dataclasses
from dataclasses import dataclass
import json
import selectors
import subprocess
import sys
import time

from dialogue_cases import CASES

TABLES = CASES
# Far more output than any dialogue: a program caught in an endless loop is stopped here.
LIMIT = 1 << 20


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


@dataclass
class Run:
    stdout: bytes = b""
    stderr: bytes = b""
    returncode: int = None
    stopped: str = None  # why the program was stopped, if it was


def execute(command, stdin, timeout):
    """Runs command with stdin, collecting its output up to LIMIT and for up to timeout."""
    run = Run()
    process = subprocess.Popen(
        command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
    )
    try:
        process.stdin.write(stdin)
        process.stdin.close()
    except BrokenPipeError:  # the program ended without reading all of it
        pass
    streams = selectors.DefaultSelector()
    streams.register(process.stdout, selectors.EVENT_READ, "stdout")
    streams.register(process.stderr, selectors.EVENT_READ, "stderr")
    deadline = time.monotonic() + timeout
    while streams.get_map() and not run.stopped:
        left = deadline - time.monotonic()
        if left <= 0:
            run.stopped = f"no end within {timeout} s"
        for key, _ in streams.select(max(left, 0)):
            data = key.fileobj.read1(65536)
            if not data:
                streams.unregister(key.fileobj)
            setattr(run, key.data, getattr(run, key.data) + data)
        if len(run.stdout) + len(run.stderr) > LIMIT:
            run.stopped = f"more than {LIMIT} bytes of output"
    if run.stopped:
        process.kill()
    try:
        run.returncode = process.wait(max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        process.kill()
        run.stopped = run.stopped or f"no end within {timeout} s"
        run.returncode = process.wait()
    process.stdout.close()
    process.stderr.close()
    return run


def check(case, command, windows, timeout, libcxx=False):
    """Runs one case and prints what is wrong."""
    expected = (case.libcxx_stdout if libcxx and case.libcxx_stdout else case.stdout).encode("ascii")
    if windows:
        expected = expected.replace(b"\n", b"\r\n")
    run = execute(command, case.stdin.encode("ascii"), timeout)
    if run.stopped:
        run.stdout = run.stdout[: len(expected) + 4096]
    actual = run.stdout
    pause_missing = False
    if windows and case.waits and not run.stopped:
        # The PAUSE text is the command interpreter's own: only its presence is ours to check.
        pause = actual[len(expected):]
        actual = actual[: len(expected)]
        pause_missing = not pause.strip()
    ok = True
    if run.stopped:
        print(f"FAIL: the program was stopped: {run.stopped}")
        ok = False
    if pause_missing:
        print("FAIL: the command interpreter's PAUSE text does not follow the sums")
        ok = False
    if actual != expected:
        print("FAIL: standard output differs")
        print(f"input:    {case.stdin.encode('ascii')!r}")
        report(expected, actual)
        ok = False
    if run.stderr:
        print(f"FAIL: standard error is not empty: {run.stderr!r}")
        ok = False
    if run.returncode != 0 and not run.stopped:
        print(f"FAIL: exit status {run.returncode}, expected 0")
        ok = False
    return ok


def export(path):
    """The dialogue tables as JSON, for the tests of the page's compiler."""
    data = {program: [dataclasses.asdict(case) for case in table] for program, table in CASES.items()}
    with open(path, "w", encoding="utf-8") as file:
        json.dump(data, file, ensure_ascii=False, indent=1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("table", nargs="?", choices=sorted(TABLES))
    parser.add_argument("case", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--export", metavar="FILE", help="write every table as JSON")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--libcxx", action="store_true", help="the program uses LLVM's libc++")
    parser.add_argument("--timeout", type=float, default=10)
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]

    if args.export:
        export(args.export)
        return 0
    if not args.table:
        parser.error("name a program")
    cases = TABLES[args.table]
    if args.list:
        print("\n".join(case.name for case in cases))
        return 0
    matches = [case for case in cases if case.name == args.case]
    if len(matches) != 1 or not command:
        parser.error("name one case of the table and the command to run")
    ok = check(matches[0], command, args.windows, args.timeout, args.libcxx)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
