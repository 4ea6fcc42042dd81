import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Ten thousand calls in one JVM, one in ten of them failing part-way through a long
 * target list: resident memory must stay flat, or the library keeps something a call
 * should have let go of (a text, an int array, a graph, a local reference). A leak grows
 * memory in every part of the run alike; the JVM's own one-off growth (a late JIT
 * compilation) shows in one part only, so the least growth of the parts is what counts.
 */
public final class LeakCheck {
    static final int CALLS = 10_000;
    static final int PARTS = 4;
    static final long ALLOWED_GROWTH_KB = 128;  // per part of 2,500 calls: a leak of 64 bytes a call shows

    static long residentKb() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        }
        throw new IllegalStateException("no VmRSS in /proc/self/status");
    }

    static Mol chain(int atoms) {
        StringBuilder codes = new StringBuilder(), first = new StringBuilder(), second = new StringBuilder(),
                types = new StringBuilder();
        for (int i = 1; i <= atoms; i++) {
            codes.append(i % 5 == 0 ? "8," : "6,");
            if (i < atoms) {
                first.append(i).append(',');
                second.append(i + 1).append(',');
                types.append(i % 3 == 0 ? "2," : "1,");
            }
        }
        return Mol.of(codes.toString(), first.toString(), second.toString(), types.toString());
    }

    public static void main(String[] args) throws Exception {
        Mol query = Mol.of("6,6,8", "1,2", "2,3", "1,1");
        Mol[] targets = new Mol[64];
        for (int i = 0; i < targets.length; i++) targets[i] = chain(10 + i % 40);
        String[] expected = Mol.search(query, targets);
        Mol[] late = targets.clone();
        late[60] = Mol.of("6,6", "1,2", "2,1", "1,1");
        Mol[] nullAtEnd = targets.clone();
        List<Object[]> faulty = new ArrayList<>();
        faulty.add(Mol.args(query, late));
        Object[] nullId = Mol.args(query, targets);
        ((String[]) nullId[0])[50] = null;
        faulty.add(nullId);
        faulty.add(Mol.args(query, Arrays.copyOf(nullAtEnd, 63)));
        ((String[]) faulty.get(2)[6])[62] = "2";  // second-atom list shorter than the bond count
        faulty.add(Mol.args(Mol.of("6,6", "1", "3", "1"), targets));

        long[] resident = new long[PARTS + 1];
        for (int i = -2000; i < CALLS; i++) {
            if (i >= 0 && i % (CALLS / PARTS) == 0) {
                System.gc();
                resident[i / (CALLS / PARTS)] = residentKb();
            }
            if (i % 10 == 9) {
                try {
                    Mol.call(faulty.get((i / 10) % faulty.size()));
                    throw new AssertionError("a faulty call succeeded");
                } catch (IllegalArgumentException | NullPointerException expectedFailure) {
                    // the library reported it and let go of everything
                }
            } else if (!Arrays.equals(Mol.search(query, targets), expected)) {
                throw new AssertionError("results changed at call " + i);
            }
        }
        System.gc();
        resident[PARTS] = residentKb();
        long growth = Long.MAX_VALUE;
        for (int p = 0; p < PARTS; p++) growth = Math.min(growth, resident[p + 1] - resident[p]);
        boolean ok = growth <= ALLOWED_GROWTH_KB;
        System.out.println("leak check: resident kB every " + CALLS / PARTS + " calls " + Arrays.toString(resident)
                + ", least growth " + growth + " kB (allowed " + ALLOWED_GROWTH_KB + ")");
        System.out.println("graphmatch leak check: " + (ok ? "1 passed, 0 failed" : "0 passed, 1 failed"));
        System.exit(ok ? 0 : 1);
    }
}
