#!/usr/bin/env python3
"""Bytes of the test result files a concord run read: each file counted once per
pairing group (consecutive pairings naming the same two files), read off the
progress lines the run wrote to standard error.

    bench/concord/bytes_read.py TREE_DIR STDERR_FILE
"""
import os
import re
import sys

top, err = sys.argv[1], sys.argv[2]
side = re.compile(r'Exp "((?:[^"\\]|\\.)*)" NormMethod "((?:[^"\\]|\\.)*)" \("((?:[^"\\]|\\.)*)","((?:[^"\\]|\\.)*)"\)')
total, last = 0, None
for line in open(err):
    sides = side.findall(line)
    paths = tuple(os.path.join(top, "tree", e, n, f + "_vs_" + s) for e, n, f, s in sides[:2])
    if paths != last:
        total += sum(os.path.getsize(p) for p in paths)
        last = paths
print(total)
