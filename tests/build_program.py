#!/usr/bin/env python3
"""Builds one program before an exercise's checks, and says in Spanish when it does not build.

    build_program.py CMAKE BUILD_DIR TARGET
"""

import subprocess
import sys


def main():
    cmake, build, target = sys.argv[1:]
    result = subprocess.run([cmake, "--build", build, "--target", target], check=False)
    if result.returncode != 0:
        sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
        print(
            "\nTu programa no compila, así que no se comprueba. Corrige el primer error que\n"
            "muestra el compilador, arriba, y vuelve a comprobar. Un aviso (warning) también\n"
            "para la compilación."
        )
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
