#!/usr/bin/env python3
"""The site's archive for a teacher: it builds, and holds every file of the site, the same
bytes, under the one folder sitio/ that unpacks beside nothing else.

    site_archive_test.py --build DIR --site DIR --archive FILE
"""

import argparse
import hashlib
import subprocess
import sys
import zipfile
from pathlib import Path


def digest(data):
    return hashlib.sha256(data).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--site", type=Path, required=True)
    parser.add_argument("--archive", type=Path, required=True)
    args = parser.parse_args()
    built = subprocess.run(["cmake", "--build", args.build, "--target", "site_archive"],
                           capture_output=True, text=True, check=False)
    if built.returncode != 0:
        sys.exit(f"FAIL: the archive target does not build:\n{built.stdout}{built.stderr}")

    site = {f"sitio/{path.relative_to(args.site).as_posix()}": path
            for path in args.site.rglob("*") if path.is_file()}
    problems = []
    with zipfile.ZipFile(args.archive) as archive:
        packed = {info.filename: info for info in archive.infolist() if not info.is_dir()}
        for name in sorted(set(site) - set(packed)):
            problems.append(f"the archive lacks {name}")
        for name in sorted(set(packed) - set(site)):
            problems.append(f"the archive has {name}, which the site has not")
        for name in sorted(set(site) & set(packed)):
            if digest(archive.read(name)) != digest(site[name].read_bytes()):
                problems.append(f"{name} differs from the site's")
    for page in ["index.html", "ciclorep.html", "filsum.html", "radimet.html"]:
        if f"sitio/{page}" not in packed:
            problems.append(f"the archive has no sitio/{page}")
    for problem in problems:
        print(f"FAIL: {problem}")
    if not problems:
        print(f"ok: {args.archive.name} holds the site's {len(site)} files, byte for byte")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
