import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Ten thousand calls in one JVM after a warm-up, one in ten of them failing part-way
 * through a long target list: the native memory the calls leave held (NativeHeap) must
 * not grow, or the library keeps something a call should have let go of (a text, an int
 * array, a graph, a local reference).
 *
 * Usage: java -Dnativeheap=LIB [-Dnativeheap.plant=BYTES] LeakCheck, with LIB preloaded.
 */
public final class LeakCheck {
    static final int CALLS = 10_000;
    static final int PARTS = 4;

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

        if (!NativeHeap.load()) throw new IllegalStateException("no -Dnativeheap: nothing to count with");
        long[] held = new long[PARTS + 1];
        for (int i = -2000; i < CALLS; i++) {
            if (i >= 0 && i % (CALLS / PARTS) == 0) held[i / (CALLS / PARTS)] = NativeHeap.held();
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
        held[PARTS] = NativeHeap.held();
        // The first half still sees the JVM's own bookkeeping of its first calls settle.
        String problem = NativeHeap.growthProblem(held[PARTS / 2], held[PARTS], CALLS / 2);
        System.out.println("leak check: native bytes held every " + CALLS / PARTS + " calls " + Arrays.toString(held));
        if (problem != null) System.out.println("leak check: " + problem);
        System.out.println("graphmatch leak check: " + (problem == null ? "1 passed, 0 failed" : "0 passed, 1 failed"));
        System.exit(problem == null ? 0 : 1);
    }
}
