"""Writes a large table in concord-chance's full form to standard output, for the
plot benchmark: PANELS compared pairs (test sites of one platform) times the six
measures, each pairing with rows for the n that concord writes (every n up to
1000, then about one per percent) up to its shortest ranked list.

    make_table.py PANELS LIST_LENGTH [SEED]

With 77 panels and lists of about 20,000 genes a direction it writes about
600,000 rows. The numbers are shaped like real ones (POG rising from its top
agreement towards the chance line, the chance line rising as n nears the list
lengths) but are not computed from any data.
"""
import math
import random
import sys

MEASURES = ["p", "fc", "fc|p<1.0e-2", "fc|p<5.0e-2", "p|fc>2^1.0", "p|fc>2^0.5"]
HEADER = ("Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\t"
          "SamplePair2\tGeneSelection2\tn\t2L\tUU\tDD\tUU_DD\tUD_DU\tPOG\tPAG\tU1\tD1\tU2\tD2\t"
          "ExpectedPOG\tExpectedPAG\tPOGLow95\tPOGHigh95\n")


def written(n):
    """concord's sampling rule for the rows of a pairing."""
    return n <= 1000 or math.floor(100 * math.log(2 * n)) != math.floor(100 * math.log(2 * n + 2))


def pairing(out, rng, sides, measure, length):
    lists = [int(length * rng.uniform(0.7, 1.1)) for _ in range(4)]  # U1 D1 U2 D2
    shared = 0.8
    top = rng.uniform(0.3, 0.9)
    rows = []
    for n in range(1, min(lists) + 1):
        if not written(n):
            continue
        e_uu = n * n * shared * min(lists[0], lists[2]) / (lists[0] * lists[2])
        e_dd = n * n * shared * min(lists[1], lists[3]) / (lists[1] * lists[3])
        e_w = n * n * 0.1 / min(lists)
        expected = (e_uu + e_dd) / (2 * n)
        fraction = n / min(lists)
        observed = min(1.0, expected + (top - expected) * (1 - fraction) + rng.gauss(0, 0.3 / math.sqrt(n)))
        same = max(0, min(2 * n, round(observed * 2 * n)))
        uu = same // 2
        wrong = min(2 * n - same, round(e_w * rng.uniform(0.5, 1.5)))
        spread = 1.96 * math.sqrt(max(expected * (1 - expected), 0) / (2 * n))
        rows.append(f"{sides[0]}\t{measure}\t{sides[1]}\t{measure}\t{n}\t{2 * n}\t{uu}\t{same - uu}\t{same}\t"
                    f"{wrong}\t{same / (2 * n) * 100!r}\t{wrong / (2 * n) * 100!r}\t"
                    f"{lists[0]}\t{lists[1]}\t{lists[2]}\t{lists[3]}\t{expected * 100!r}\t{e_w / (2 * n) * 100!r}\t"
                    f"{max(0.0, expected - spread) * 100!r}\t{min(1.0, expected + spread) * 100!r}\n")
    out.write("".join(rows))


def main():
    panels, length = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    out = sys.stdout
    out.write(HEADER)
    for k in range(panels):
        pair = f"S{k // 7}_vs_S{k % 7 + 10}"
        sides = (f"HGU133Plus2_site{k % 3}\tgiven\t{pair}", f"HGU133Plus2_site{k % 3 + 1}\tgiven\t{pair}")
        for measure in MEASURES:
            pairing(out, rng, sides, measure, length)


if __name__ == "__main__":
    main()
