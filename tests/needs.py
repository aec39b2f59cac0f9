"""What a test needs beyond Python's standard library, and the one line that says what to install.

A test whose module or tool is missing still runs and fails with that line, so configuring and
building never depend on the test packages.
"""

import importlib
import shutil
import sys


def module(name, package):
    """The module name, or the end of the test with the Debian package to install."""
    try:
        return importlib.import_module(name)
    except ImportError:
        sys.exit(f"FAIL: the Python module {name} is missing: install the Debian package {package}")


def program(name, package):
    """The path of the program name, or the end of the test with the Debian package to install."""
    path = shutil.which(name)
    if not path:
        sys.exit(f"FAIL: the program {name} is missing: install the Debian package {package}")
    return path
