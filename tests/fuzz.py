#!/usr/bin/env python3
"""Fuzzes one program's standard input with AFL++, for a bounded time.

    fuzz.py PROGRAM --seconds S --work DIR -- COMMAND

COMMAND is the program built with AFL++'s instrumenting compiler. The inputs of the program's
dialogue table are the seeds. Any crash or hang that AFL++ finds fails the run, and the input
that caused it is printed, to become a case of the table once fixed.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

from dialogue_cases import CASES


def main():
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    parser = argparse.ArgumentParser()
    parser.add_argument("program", choices=sorted(CASES))
    parser.add_argument("--seconds", type=int, required=True)
    parser.add_argument("--work", type=Path, required=True)
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]
    if not command:
        parser.error("give the command to fuzz after --")

    shutil.rmtree(args.work, ignore_errors=True)
    seeds = args.work / "seeds"
    seeds.mkdir(parents=True)
    for number, case in enumerate(CASES[args.program]):
        if case.stdin:  # AFL++ refuses empty seeds
            (seeds / f"case{number:02}").write_bytes(case.stdin.encode("ascii"))

    found = args.work / "found"
    environment = dict(
        os.environ,
        AFL_NO_UI="1",
        AFL_SKIP_CPUFREQ="1",
        AFL_NO_AFFINITY="1",
        AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES="1",
        AFL_SKIP_CRASHES="0",
    )
    fuzz = subprocess.run(
        ["afl-fuzz", "-i", str(seeds), "-o", str(found), "-V", str(args.seconds), "-t", "2000", "--"]
        + command,
        env=environment,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        check=False,
    )
    if fuzz.returncode != 0:
        print(fuzz.stdout[-4000:])
        print(f"FAIL: afl-fuzz ended with status {fuzz.returncode}")
        return 1

    stats = (found / "default" / "fuzzer_stats").read_text()
    executions = next(line for line in stats.splitlines() if line.startswith("execs_done"))
    print(f"{args.program}: {executions.split(':')[1].strip()} runs in {args.seconds} s")
    problems = sorted((found / "default" / "crashes").glob("id:*")) + sorted(
        (found / "default" / "hangs").glob("id:*")
    )
    for problem in problems:
        kind = "crash" if problem.parent.name == "crashes" else "hang"
        print(f"FAIL: {kind} on input {problem.read_bytes()!r} ({problem})")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
