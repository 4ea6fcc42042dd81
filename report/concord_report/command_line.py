"""The command line of concord-report: its own options among concord's, the
helper's run, and the one place where failures become a message and an exit
status. The page is written to a temporary file beside the target and renamed
into place, so that a failed run leaves nothing behind."""
import datetime
import os
import subprocess
import sys
import tempfile

from concord_plot.reading import quoted

from .page import render
from .study import StudyError, read_study

PROG = "concord-report"
USAGE = (f"Usage: {PROG} [-o FILE.html] [-2L SIZE] [--step K] [--max M] [--pairings TEXT,... | --detail all] "
         "[--title TEXT] "
         "<concord arguments: mode, options, dir, selection_limit>")
DEFAULT_OUTPUT = "concord-report.html"


def fail(message):
    print(f"{PROG}: {message}", file=sys.stderr)
    return 1


def split_args(argv):
    """The report's own options (-o, --title) and the rest, which go to the helper
    (concord's arguments with -2L, --step, --max, --pairings and --detail among them)."""
    own, rest = {"output": DEFAULT_OUTPUT, "title": None}, []
    k = 0
    options_end = len(argv) - 2  # the tree and the selection limit are the last two tokens
    while k < len(argv):
        token = argv[k]
        if k < options_end and token in ("-o", "--title"):
            if k + 1 >= options_end:
                raise StudyError(f"{token} needs a value before the tree and the selection limit; {USAGE}")
            own["output" if token == "-o" else "title"] = argv[k + 1]
            k += 2
            continue
        rest.append(token)
        k += 1
    return own, rest


def run_helper(helper, args):
    """The study, read from the helper's stream as it comes. Its progress lines
    and its failure go to standard error under this command's name."""
    if helper is None:
        raise StudyError("cannot find its helper concord-report-data beside it or in ../lib/concord-report: "
                         "reinstall concord-report")
    with subprocess.Popen([PROG] + args, executable=helper, stdout=subprocess.PIPE) as proc:
        try:
            study = read_study(proc.stdout)
        except StudyError:
            proc.kill()
            raise
        if proc.wait() != 0:
            raise StudyError(None)  # the helper has said why
    if study["cut"]:
        raise StudyError("the helper's output ends inside a line")
    return study


def write_whole(path, text):
    """Writes the page to a temporary file in the target's folder, then renames it."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix=".concord-report-", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
        os.chmod(temporary, 0o666 & ~current_umask())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def main(argv, helper):
    if argv and argv[0] in ("-h", "--help"):
        print(USAGE)
        return 0
    try:
        own, rest = split_args(argv)
        if len(rest) < 3:
            raise StudyError(USAGE)
        study = run_helper(helper, rest)
        now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
        page = render(study, command=[PROG] + argv, date=now, title=own["title"])
        write_whole(own["output"], page)
    except StudyError as e:
        return fail(str(e)) if e.args[0] else 1
    except OSError as e:
        return fail(f"{quoted(e.filename)}: {e.strerror}" if e.filename else f"error: {e.strerror or e}")
    print(f"{PROG}: wrote {quoted(own['output'])}", file=sys.stderr)
    return 0
