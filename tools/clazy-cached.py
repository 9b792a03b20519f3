#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The auxCtrl authors
# SPDX-License-Identifier: MIT
"""clazy on the project's sources of a configured tree, with a stamp per clean file.

    tools/clazy-cached.py BUILD_DIR SOURCE_ROOT JOBS [--cached]

Runs clazy-standalone (CHECKS) on every C++ file of BUILD_DIR's
compile_commands.json that is the project's own (under SOURCE_ROOT, not
under its build/), prints what it finds, and fails on any finding. A file
it finds nothing in gets a stamp in BUILD_DIR/clazy-stamps named by the
hash of everything its result depends on: clazy's version and checks, the
compile command, and the content of the file and of every file it includes
(as clang's preprocessor finds them, with the same command: a header that
comes to shadow another changes the list). With --cached, a file whose
stamp is there is not linted again; any change to what it reads, or a
finding last time, lints it.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

CHECKS = "level0,level1"
CLAZY = "clazy-standalone"
# clang's own driver reads the command as clazy does: the same headers.
SCANNER = "clang++-14"


def project_sources(build_dir, root):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    build = os.path.join(root, "build") + os.sep
    chosen = {}
    for entry in entries:
        path = entry["file"]
        if path.endswith(".cpp") and path.startswith(root + os.sep) and not path.startswith(build):
            chosen.setdefault(path, entry)
    return [chosen[path] for path in sorted(chosen)]


def dependencies(entry):
    """The files the entry's compilation reads, by clang's preprocessor."""
    args = shlex.split(entry["command"])
    # The object and its output dropped: -M prints the dependencies.
    kept = []
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg in ("-c", "-Werror"):
            continue
        kept.append(arg)
    command = [SCANNER, *kept, "-M", "-w"]
    result = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        return None
    text = result.stdout.replace("\\\n", " ")
    _, _, files = text.partition(": ")
    return sorted(set(files.split()))


def stamp_name(entry, version):
    files = dependencies(entry)
    if files is None:
        return None
    digest = hashlib.sha256()
    for part in (version, CHECKS, entry["directory"], entry["command"]):
        digest.update(part.encode() + b"\0")
    for path in files:
        try:
            with open(os.path.join(entry["directory"], path), "rb") as f:
                content = f.read()
        except OSError:
            return None
        digest.update(path.encode() + b"\0" + hashlib.sha256(content).digest())
    return digest.hexdigest()


def lint(entry, build_dir, stamps, version, cached):
    stamp = stamp_name(entry, version)
    if cached and stamp and os.path.exists(os.path.join(stamps, stamp)):
        return entry["file"], "", True, True
    result = subprocess.run([CLAZY, f"-checks={CHECKS}", "-p", build_dir, entry["file"]],
                            capture_output=True, text=True, check=False)
    output = result.stdout + result.stderr
    clean = result.returncode == 0 and "warning:" not in output and "error:" not in output
    if clean and stamp:
        with open(os.path.join(stamps, stamp), "w", encoding="utf-8") as f:
            f.write(entry["file"] + "\n")
    return entry["file"], output, clean, False


def main():
    if len(sys.argv) not in (4, 5) or (len(sys.argv) == 5 and sys.argv[4] != "--cached"):
        sys.exit(__doc__)
    build_dir, root, jobs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
    cached = len(sys.argv) == 5
    stamps = os.path.join(build_dir, "clazy-stamps")
    os.makedirs(stamps, exist_ok=True)
    version = subprocess.run([CLAZY, "--version"], capture_output=True, text=True, check=True).stdout
    entries = project_sources(build_dir, root)
    findings = skipped = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for _, output, clean, hit in pool.map(lambda e: lint(e, build_dir, stamps, version, cached), entries):
            sys.stdout.write(output)
            findings += not clean
            skipped += hit
    print(f"clazy: {len(entries)} files, {skipped} unchanged since they were last clean, {findings} with findings",
          file=sys.stderr)
    sys.exit(1 if findings else 0)


if __name__ == "__main__":
    main()
