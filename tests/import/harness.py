"""What the importer's tests share: their command line (IMPORTER [CONCORD TABULATE CHECK])
and the skip (exit status 77) when R or one of its packages is missing."""
import os
import subprocess
import sys


def tools(argv):
    """IMPORTER, then CONCORD, TABULATE and CHECK (None when not given), as absolute paths."""
    paths = [os.path.abspath(a) for a in argv[1:5]]
    if len(paths) < 4:
        paths = paths[:1] + [None] * 3
    return paths


def skip_unless_r_has(packages, debian):
    """Exits with status 77 when Rscript or one of the R packages is missing."""
    check = "quit(status = !all(sapply(c(%s), requireNamespace, quietly = TRUE)))" % ", ".join(
        "'%s'" % p for p in packages)
    try:
        present = subprocess.run(["Rscript", "--vanilla", "-e", check], capture_output=True).returncode == 0
    except FileNotFoundError:
        present = False
    if not present:
        print("SKIPPED: R or its package %s is missing (Debian: %s)" % (" or ".join(packages), debian))
        sys.exit(77)
