#!/usr/bin/env python3
"""concord-chance's observed columns are concord's rows, on the examples in all four modes.

    observed_match.py CONCORD CONCORD_CHANCE EXAMPLES_DIR

For every example tree and mode: the same progress lines (after one note in
the two modes whose sides come from the same samples, and only there), the
same pairings,
n and counts row for row (the table without n and its columns after PAG is
concord's report), 2L = 2n, and the summary form's rows equal to the full
table's rows at the same n.
"""
import os
import subprocess
import sys

NOTE = b"concord-chance: note: "
DEPENDENT_MODES = ("-compare_normmethods", "-compare_sigmeasures")

def run(cmd):
    proc = subprocess.run(cmd, capture_output=True, check=True)
    return proc.stdout.decode().splitlines(), proc.stderr

def main():
    concord, chance, examples = sys.argv[1:4]
    failed = 0
    for example in ("all", "synthetic"):
        top = os.path.join(examples, example)
        mapping = os.path.join(top, "refseq_mapping.tsv")
        for mode in (["-compare_sites"], ["-compare_platforms_with_refseq_mapping", mapping],
                     ["-compare_normmethods"], ["-compare_sigmeasures", "-median_intensity_filter"]):
            args = mode + [os.path.join(top, "tree"), "3000"]
            report, report_err = run([concord] + args)
            table, table_err = run([chance] + args)
            summary, summary_err = run([chance, "-summary"] + args)
            problems = []
            for err in (table_err, summary_err):
                notes = [line for line in err.splitlines(keepends=True) if line.startswith(NOTE)]
                if len(notes) != (1 if mode[0] in DEPENDENT_MODES else 0) or (notes and not err.startswith(notes[0])):
                    problems.append("the note on dependent sides is missing, repeated or out of place")
                if err[len(notes[0]) if notes else 0:] != report_err:
                    problems.append("progress lines differ")
            observed = ["\t".join(r[:8] + r[9:16]) for r in (line.split("\t") for line in table)]
            if observed[1:] != report[1:]:
                problems.append("observed columns differ from concord's rows")
            rows = [line.split("\t") for line in table[1:]]
            if any(int(r[9]) != 2 * int(r[8]) for r in rows):
                problems.append("2L is not 2n")
            full = {tuple(r[:9]): r for r in rows}
            for line in summary[1:]:
                r = line.split("\t")
                if tuple(r[:9]) in full and full[tuple(r[:9])] != r[:24]:
                    problems.append(f"summary row differs from the full table's: {line}")
                    break
            for p in problems:
                failed += 1
                print(f"FAIL {example} {' '.join(mode)}: {p}")
            print(f"{example} {mode[0]}: {len(report) - 1} rows, {len(summary) - 1} summary rows")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
