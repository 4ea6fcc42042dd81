#!/usr/bin/env python3
"""Runs the command-line golden cases of one tool and compares byte for byte.

A case is a folder cases/<tool>/<name>/ holding:
  args      the arguments, one per line ("$WORK" stands for a scratch folder,
            "$NL" for a newline inside an argument); in the outputs, the
            scratch folder's path is compared as "$WORK"
  setup     optional shell script run first in the scratch folder, to build
            fixtures that cannot be committed (FIFOs, large files, ...)
  stdout    expected standard output  (absent: empty)
  stderr    expected standard error   (absent: empty)
  stderr_tail  instead of stderr: what standard error must end with, where
            the lines before it depend on timing (a reader closing a pipe)
  status    expected exit status      (absent: 0)
  shell     optional: the command is run by sh with this text appended, as in
            "| head -n 1" or "> /dev/full"; stdout is then the pipeline's.
The tool runs with tests/cli as its working folder, so fixture paths in
arguments and messages are relative and stable.
"""
import os
import shlex
import subprocess
import sys
import tempfile

def read(path, default=b""):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default

def run_case(tool, case_dir, cli_dir):
    with tempfile.TemporaryDirectory() as work:
        setup = os.path.join(case_dir, "setup")
        if os.path.exists(setup):
            subprocess.run(["sh", setup], cwd=work, check=True,
                           env=dict(os.environ, CLI_DIR=cli_dir))
        args = [a.replace("$WORK", work).replace("$NL", "\n")
                for a in read(os.path.join(case_dir, "args")).decode().split("\n")]
        if args and args[-1] == "":
            args.pop()
        shell = read(os.path.join(case_dir, "shell")).decode().strip()
        if shell:
            cmd = " ".join(shlex.quote(x) for x in [tool] + args) + " " + shell + "; echo $? >&2"
            proc = subprocess.run(["bash", "-c", "set -o pipefail; " + cmd], cwd=cli_dir,
                                  capture_output=True, timeout=120)
        else:
            proc = subprocess.run([tool] + args, cwd=cli_dir, capture_output=True, timeout=120)
        scratch = work.encode()
        got = {"stdout": proc.stdout.replace(scratch, b"$WORK"), "stderr": proc.stderr.replace(scratch, b"$WORK"),
               "status": str(proc.returncode).encode() + b"\n"}
        want = {"stdout": read(os.path.join(case_dir, "stdout")),
                "stderr": read(os.path.join(case_dir, "stderr")),
                "status": read(os.path.join(case_dir, "status"), b"0\n")}
        if shell:
            got["status"] = b"0\n"
            want["status"] = b"0\n"
        tail = os.path.join(case_dir, "stderr_tail")
        if os.path.exists(tail):
            want["stderr"] = read(tail)
            if got["stderr"].endswith(want["stderr"]):
                got["stderr"] = want["stderr"]
        return [(k, want[k], got[k]) for k in ("status", "stdout", "stderr") if want[k] != got[k]]

def main():
    tool, cases_root = sys.argv[1], sys.argv[2]
    cli_dir = os.path.dirname(os.path.abspath(__file__))
    failed = 0
    names = sorted(os.listdir(cases_root))
    for name in names:
        diffs = run_case(os.path.abspath(tool), os.path.abspath(os.path.join(cases_root, name)), cli_dir)
        if diffs:
            failed += 1
            print(f"FAIL {name}")
            for what, want, got in diffs:
                print(f"  {what}: expected {want[:2000]!r}\n  {' ' * len(what)}  got      {got[:2000]!r}")
    print(f"{len(names) - failed} of {len(names)} cases passed")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
