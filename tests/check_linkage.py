#!/usr/bin/env python3
"""Checks that built programs carry their runtime with them.

    check_linkage.py windows-imports OBJDUMP EXE...   each .exe imports only Windows' own DLLs
    check_linkage.py static-elf READELF PROGRAM...    each program has no dynamic section
"""

import re
import subprocess
import sys

# DLLs that every Windows installation has: the kernel and the system's C runtime.
SYSTEM_DLLS = re.compile(r"(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll", re.IGNORECASE)


def windows_imports(objdump, program):
    headers = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True)
    dlls = re.findall(r"DLL Name: (\S+)", headers.stdout)
    if not dlls:
        return "no imports found; is this a Windows executable?"
    foreign = [dll for dll in dlls if not SYSTEM_DLLS.fullmatch(dll)]
    return f"imports DLLs that Windows does not have: {foreign}" if foreign else None


def static_elf(readelf, program):
    dynamic = subprocess.run([readelf, "-d", program], capture_output=True, text=True, check=True)
    if "There is no dynamic section" not in dynamic.stdout:
        return "is linked dynamically:\n" + dynamic.stdout
    return None


CHECKS = {"windows-imports": windows_imports, "static-elf": static_elf}

if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] not in CHECKS:
        print(__doc__)
        sys.exit(2)
    check, tool, programs = CHECKS[sys.argv[1]], sys.argv[2], sys.argv[3:]
    failed = False
    for program in programs:
        problem = check(tool, program)
        print(f"{'FAIL' if problem else 'ok'}: {program}{': ' + problem if problem else ''}")
        failed = failed or bool(problem)
    sys.exit(1 if failed else 0)
