#!/usr/bin/env python3
"""Changes a listed file while the tool is known to be past its directory
listing and before it reads that file, with no timing guesses.

Usage: tool ARGS | block_then.py ACTION RELPATH

This script reads the tool's standard output from a pipe but does not drain
it until the pipe is full: the tool is then blocked writing the report of an
earlier group (which must be longer than the pipe plus the tool's own
buffer), so it has listed the tree and has not yet opened the later group's
file. Then it applies ACTION to RELPATH inside the tool's tree argument:
  remove   unlink the file (it vanishes between listing and reading)
  fifo     replace it with a FIFO (it stops being readable as a results file)
prints what it did, drains the pipe and prints how many lines it drained.
"""
import fcntl
import os
import sys
import termios
import time

def pipe_writer():
    """The process writing into our standard input: the tool."""
    mine = os.readlink("/proc/self/fd/0")
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            if os.readlink(f"/proc/{pid}/fd/1") == mine:
                return int(pid)
        except OSError:
            pass
    return None

def wait_until_full(deadline):
    capacity = fcntl.fcntl(0, fcntl.F_GETPIPE_SZ)
    buf = bytearray(4)
    while time.monotonic() < deadline:
        fcntl.ioctl(0, termios.FIONREAD, buf)
        if int.from_bytes(buf, sys.byteorder) >= capacity:
            return True
        time.sleep(0.01)
    return False

def main():
    action, relpath = sys.argv[1], sys.argv[2]
    done = "the tool never blocked: nothing changed"
    if wait_until_full(time.monotonic() + 60):
        pid = pipe_writer()
        args = open(f"/proc/{pid}/cmdline", "rb").read().decode().split("\0") if pid else []
        trees = [a for a in args if a.startswith("/") and os.path.lexists(os.path.join(a, relpath))]
        if trees:
            path = os.path.join(trees[0], relpath)
            os.unlink(path)
            if action == "fifo":
                os.mkfifo(path)
            done = f"{action} {relpath} while the tool was blocked"
    print(done)
    print(f"{sum(1 for _ in sys.stdin.buffer)} lines of report drained")

if __name__ == "__main__":
    main()
