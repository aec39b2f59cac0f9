#!/usr/bin/env python3
"""Lints the tests' Python (tests/ and web/tests/) with flake8, as the project's .flake8 says.

    python_lint.py ROOT
"""

import sys

import needs


def main():
    root = sys.argv[1]
    cli = needs.module("flake8.main.cli", "python3-flake8")
    return cli.main(["--config", f"{root}/.flake8", f"{root}/tests", f"{root}/web/tests"])


if __name__ == "__main__":
    sys.exit(main())
