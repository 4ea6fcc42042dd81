import graphmatchbench.BoostPeer;
import graphmatchbench.IsolatedLibrary;
import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;

/**
 * CPU time of one search call per query over the whole workload, for libgraphmatch.so,
 * for the Boost peer and, when given, for a build of an earlier commit, measured side by
 * side in one JVM (best of several calls each, the libraries interleaved); all must agree
 * on every result.
 * Usage: GraphMatchBench targets.tsv queries.tsv report.md classes libgraphmatch.so
 *        [baseline-libgraphmatch.so baseline-name]
 * (classes: the folder of the compiled Kestrel.quarry.drafter.MonophisimSearch, kept off
 * the class path so that each build gets a copy of its own.)
 */
public final class GraphMatchBench {
    record Mol(String name, int atomCount, int bondCount, String atoms, String first, String second, String types) {
        static Mol parse(String line) {
            String[] f = line.split("\t", -1);
            return new Mol(f[0], Integer.parseInt(f[1]), Integer.parseInt(f[2]), f[3], f[4], f[5], f[6]);
        }

        String[] asQuery() {
            return new String[] {atoms, first, second, types, Integer.toString(bondCount), Integer.toString(atomCount)};
        }
    }

    interface Search {
        String[] call(String[] query);
    }

    static List<Mol> read(String path) throws IOException {
        List<Mol> mols = new ArrayList<>();
        for (String line : Files.readAllLines(Path.of(path))) if (!line.isEmpty()) mols.add(Mol.parse(line));
        return mols;
    }

    static final ThreadMXBean CPU = ManagementFactory.getThreadMXBean();

    /**
     * CPU time of one call in nanoseconds. CPU time of the calling thread, not wall time:
     * the machines this runs on are shared, and waiting for a core is no part of any
     * library's cost.
     */
    static long time(Search s, String[] query) {
        long t0 = CPU.getCurrentThreadCpuTime();
        s.call(query);
        return CPU.getCurrentThreadCpuTime() - t0;
    }

    /** Geometric mean, lowest value and count of a series. */
    static final class Series {
        double logSum, min = Double.MAX_VALUE;
        int count;

        void add(double x) {
            logSum += Math.log(x);
            min = Math.min(min, x);
            count++;
        }

        double geoMean() {
            return Math.exp(logSum / count);
        }
    }

    public static void main(String[] args) throws Exception {
        List<Mol> targets = read(args[0]);
        List<Mol> queries = new ArrayList<>();
        queries.add(new Mol("(empty query)", 0, 0, "", "", "", ""));
        queries.addAll(read(args[1]));
        Path classes = Path.of(args[3]);
        boolean withBaseline = args.length >= 7;
        String baselineName = withBaseline ? args[6] : "";

        int n = targets.size();
        String[] ids = new String[n], atoms = new String[n], first = new String[n], second = new String[n],
                types = new String[n];
        int[] atomCounts = new int[n], bondCounts = new int[n];
        for (int i = 0; i < n; i++) {
            Mol t = targets.get(i);
            ids[i] = t.name;
            atomCounts[i] = t.atomCount;
            bondCounts[i] = t.bondCount;
            atoms[i] = t.atoms;
            first[i] = t.first;
            second[i] = t.second;
            types[i] = t.types;
        }
        IsolatedLibrary ourLib = new IsolatedLibrary(classes, Path.of(args[4]));
        Search ours = q -> ourLib.call(ids, atomCounts, bondCounts, q, atoms, first, second, types);
        Search peer = q -> BoostPeer.StructureSearchJNI(ids, atomCounts, bondCounts, q, atoms, first, second, types);
        IsolatedLibrary baseLib = withBaseline ? new IsolatedLibrary(classes, Path.of(args[5])) : null;
        Search base = withBaseline ? q -> baseLib.call(ids, atomCounts, bondCounts, q, atoms, first, second, types)
                                   : null;

        StringBuilder report = new StringBuilder();
        report.append(String.format(Locale.ROOT, "%d targets; CPU time of one call in ms, best of 75 calls "
                + "(the Boost peer: of 6), the libraries interleaved.%n%n", n));
        report.append("| query | atoms | bonds | matches | graphmatch ms |"
                + (withBaseline ? " " + baselineName + " ms | speed-up |" : "") + " Boost peer ms | × peer |\n");
        report.append("|---|---:|---:|---:|---:|" + (withBaseline ? "---:|---:|" : "") + "---:|---:|\n");
        Series oursMs = new Series(), baseMs = new Series(), speedUp = new Series(), peerRatio = new Series();
        boolean agree = true;
        for (Mol q : queries) {
            String[] query = q.asQuery();
            String[] a = ours.call(query), b = peer.call(query);
            if (!Arrays.equals(a, b) || (withBaseline && !Arrays.equals(a, base.call(query)))) {
                agree = false;
                System.err.println("results differ for " + q.name);
            }
            long matches = Arrays.stream(a).filter(s -> !s.equals("-1")).count();
            // Best of many calls each. graphmatch and the baseline alternate call by call, so
            // that both meet the machine in the same state; the far slower peer runs a few
            // times between blocks of them.
            long oursNs = Long.MAX_VALUE, baseNs = Long.MAX_VALUE, peerNs = Long.MAX_VALUE;
            for (int block = 0; block < 3; block++) {
                for (int i = 0; i < 25; i++) {
                    oursNs = Math.min(oursNs, time(ours, query));
                    if (withBaseline) baseNs = Math.min(baseNs, time(base, query));
                }
                for (int i = 0; i < 2; i++) peerNs = Math.min(peerNs, time(peer, query));
            }
            boolean empty = q.atomCount == 0;
            if (!empty) oursMs.add(oursNs / 1e6);
            if (!empty && withBaseline) baseMs.add(baseNs / 1e6);
            if (withBaseline) speedUp.add((double) baseNs / oursNs);
            peerRatio.add((double) peerNs / oursNs);
            report.append(String.format(Locale.ROOT, "| %s | %d | %d | %d | %.3f |", q.name, q.atomCount,
                    q.bondCount, matches, oursNs / 1e6));
            if (withBaseline) {
                report.append(String.format(Locale.ROOT, " %.3f | %.2f× |", baseNs / 1e6, (double) baseNs / oursNs));
            }
            report.append(String.format(Locale.ROOT, " %.1f | %.1f× |%n", peerNs / 1e6, (double) peerNs / oursNs));
        }
        report.append(String.format(Locale.ROOT, "%ngraphmatch: geometric mean %.3f ms per call over the %d "
                + "queries (the empty query aside).%n", oursMs.geoMean(), oursMs.count));
        if (withBaseline) {
            report.append(String.format(Locale.ROOT, "%s: geometric mean %.3f ms per call; speed-up over it: "
                    + "geometric mean %.2f×, lowest %.2f× (over all %d queries).%n", baselineName,
                    baseMs.geoMean(), speedUp.geoMean(), speedUp.min, speedUp.count));
        }
        report.append(String.format(Locale.ROOT, "Boost peer: lowest ratio %.1f×, geometric mean %.1f× over %d "
                + "queries; results %s.%n", peerRatio.min, peerRatio.geoMean(), peerRatio.count,
                agree ? "identical" : "DIFFER"));
        Files.writeString(Path.of(args[2]), report.toString());
        System.exit(agree ? 0 : 1);
    }
}
