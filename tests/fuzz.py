#!/usr/bin/env python3
"""Fuzzes one program's standard input with AFL++, for a bounded time.

    fuzz.py PROGRAM --seconds S --work DIR [--seed TEXT]... [--expect-finding] -- COMMAND

COMMAND is the program built with AFL++'s instrumenting compiler and with AddressSanitizer and
UndefinedBehaviorSanitizer, so that a bad read that happens not to crash still ends the run as
a crash. The inputs of the program's dialogue table are the seeds, unless --seed gives others.
Any crash or hang that AFL++ finds fails the run, and the input that caused it is printed, to
become a case of the table once fixed. With --expect-finding it is the other way round: the run
stops at the first crash and passes only if there is one (for a program with a planted fault).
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
    parser.add_argument("program", help="names the dialogue table whose inputs are the seeds")
    parser.add_argument("--seconds", type=int, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--seed", action="append", help="a seed input instead of the table's")
    parser.add_argument("--expect-finding", action="store_true")
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]
    if not command:
        parser.error("give the command to fuzz after --")
    if not args.seed and args.program not in CASES:
        parser.error(f"no dialogue table for {args.program}: give --seed")

    shutil.rmtree(args.work, ignore_errors=True)
    seeds = args.work / "seeds"
    seeds.mkdir(parents=True)
    inputs = args.seed or [case.stdin for case in CASES[args.program]]
    for number, text in enumerate(inputs):
        if text:  # AFL++ refuses empty seeds
            (seeds / f"case{number:02}").write_bytes(text.encode("ascii"))

    found = args.work / "found"
    environment = dict(
        os.environ,
        AFL_NO_UI="1",
        AFL_SKIP_CPUFREQ="1",
        AFL_NO_AFFINITY="1",
        AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES="1",
        AFL_SKIP_CRASHES="0",
        # A sanitizer's finding must end the program with a signal for AFL++ to see a crash.
        ASAN_OPTIONS="abort_on_error=1:symbolize=0:detect_leaks=0",
        UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:symbolize=0",
    )
    if args.expect_finding:
        environment["AFL_BENCH_UNTIL_CRASH"] = "1"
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
    figures = dict(map(str.strip, line.split(":", 1)) for line in stats.splitlines())
    runs, seconds = figures["execs_done"], figures["run_time"]
    print(f"{args.program}: {runs} runs in {seconds} s")
    problems = sorted((found / "default" / "crashes").glob("id:*")) + sorted(
        (found / "default" / "hangs").glob("id:*")
    )
    for problem in problems:
        kind = "crash" if problem.parent.name == "crashes" else "hang"
        verdict = "found" if args.expect_finding else "FAIL"
        print(f"{verdict}: {kind} on input {problem.read_bytes()!r} ({problem})")
    if args.expect_finding:
        if not problems:
            print("FAIL: the planted fault was not found")
        return 0 if problems else 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
