#!/usr/bin/env python3
"""A learner's first command on a machine without the test packages: configure, build, run.

    bare_build_test.py --source DIR --work DIR

Configures the development preset into a scratch folder with a Python that sees none of the
installed modules (python3 -S: no site or dist-packages), builds the programs and runs one. Then
a test that needs a missing module must fail with the one line that names its Debian package.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

from dialogue_cases import CASES
from run_dialogue import check


def run(command, expect_success=True):
    result = subprocess.run(command, capture_output=True, text=True)
    if (result.returncode == 0) != expect_success:
        sys.exit(f"FAIL: $ {' '.join(map(str, command))}\n{result.stdout}{result.stderr}")
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    args.work.mkdir(parents=True)

    bare = args.work / "python3"
    bare.write_text(f'#!/bin/sh\nexec {sys.executable} -S "$@"\n')
    bare.chmod(0o755)
    if subprocess.run([bare, "-c", "import pexpect"], capture_output=True).returncode == 0:
        sys.exit(f"FAIL: {bare} still sees pexpect; this test would prove nothing")

    build = args.work / "build"
    run(["cmake", "--preset", "default", "-S", args.source, "-B", build,
         f"-DPython3_EXECUTABLE={bare}"])
    run(["cmake", "--build", build, "--target", "ciclorep", "filsum", "radimet"])
    program = build / "radimet" / "radimet"
    if not check(CASES["radimet"][0], [str(program)], windows=False, timeout=30):
        sys.exit("FAIL: the program built without the test modules does not run as it should")
    print(f"configured and built with {bare}; radimet runs")

    tests = run(["ctest", "--test-dir", build, "-N", "-R", "^terminal: radimet"]).stdout
    if "Total Tests: 1" not in tests:
        sys.exit(f"FAIL: the terminal test is not registered without its modules:\n{tests}")
    failing = run(["ctest", "--test-dir", build, "-R", "^terminal: radimet", "--output-on-failure"],
                  expect_success=False).stdout
    line = "the Python module pexpect is missing: install the Debian package python3-pexpect"
    if line not in failing:
        sys.exit(f"FAIL: the terminal test does not say what to install:\n{failing}")
    print("a test whose module is missing fails and names its package")
    return 0


if __name__ == "__main__":
    os.environ.pop("CTEST_OUTPUT_ON_FAILURE", None)
    sys.exit(main())
