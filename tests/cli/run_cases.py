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
  env       optional: NAME=VALUE lines set for the run (a case that sets
            CONCORD_JOBS runs once, at its own setting)
The tool runs with tests/cli as its working folder, so fixture paths in
arguments and messages are relative and stable.

Every case runs at each job count of --jobs (CONCORD_JOBS; default 1,2,8):
what a tool prints must not depend on the number of jobs, so each run must
match the expected files, and the runs must match each other: the same
standard output, standard error and exit status, failures included. Only
where a case gives stderr_tail (a reader that closes the pipe early stops
the tool after a number of progress lines that depends on timing, at any
job count) is standard error compared by its tail alone.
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

def run_case(tool, case_dir, cli_dir, jobs):
    env = dict(os.environ, CONCORD_JOBS=str(jobs))
    for line in read(os.path.join(case_dir, "env")).decode().splitlines():
        name, _, value = line.partition("=")
        env[name] = value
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
                                  capture_output=True, timeout=300, env=env)
        else:
            proc = subprocess.run([tool] + args, cwd=cli_dir, capture_output=True, timeout=300, env=env)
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
        return got, [(k, want[k], got[k]) for k in ("status", "stdout", "stderr") if want[k] != got[k]]

def main():
    tool, cases_root = sys.argv[1], sys.argv[2]
    job_counts = [1, 2, 8]
    if len(sys.argv) > 4 and sys.argv[3] == "--jobs":
        job_counts = [int(j) for j in sys.argv[4].split(",")]
    cli_dir = os.path.dirname(os.path.abspath(__file__))
    failed = 0
    names = sorted(os.listdir(cases_root))
    for name in names:
        case_dir = os.path.abspath(os.path.join(cases_root, name))
        own_jobs = "CONCORD_JOBS=" in read(os.path.join(case_dir, "env")).decode()
        first = None
        problems = []
        for jobs in job_counts[:1] if own_jobs else job_counts:
            got, diffs = run_case(os.path.abspath(tool), case_dir, cli_dir, jobs)
            problems += [(f"{what} at {jobs} jobs", want, out) for what, want, out in diffs]
            if first is None:
                first = (jobs, got)
            else:
                problems += [(f"{what} at {jobs} jobs against {first[0]}", first[1][what], got[what])
                             for what in ("status", "stdout", "stderr") if got[what] != first[1][what]]
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for what, want, got in problems:
                print(f"  {what}: expected {want[:2000]!r}\n  {' ' * len(what)}  got      {got[:2000]!r}")
    jobs_text = ", ".join(map(str, job_counts))
    print(f"{len(names) - failed} of {len(names)} cases passed (each at {jobs_text} jobs)")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
