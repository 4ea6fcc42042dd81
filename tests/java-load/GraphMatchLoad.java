import Kestrel.quarry.drafter.MonophisimSearch;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;

/**
 * The structure search under load: many calls (100,000 by default) in one JVM, with
 * random small molecules written in every token form the strings allow, and about one
 * call in three breaking the calling contract in one random way. Every valid call must
 * return what a brute-force search in Java finds, every invalid one must end in its
 * exception, and the native memory the calls leave held (NativeHeap) must stay flat
 * once the JVM has warmed up.
 *
 * Usage: java [-Dnativeheap=LIB [-Dnativeheap.plant=BYTES]] GraphMatchLoad [calls [faults]]
 * where faults lists the numbers (0-6, in FAULTS order) of the faults to inject
 * ("none": valid calls only).
 * Standard output carries the library's "finish dll" lines; the summary goes to
 * standard error. Exit status 0 when every call behaved.
 */
public final class GraphMatchLoad {
    static final int SAMPLE_EVERY = 10_000;

    static final Random rng = new Random(0x5eed);

    /** A molecule: atom codes, bonds (atom numbers from 1) and the strings that say so. */
    static final class Molecule {
        final int[] codes;
        final List<int[]> bonds = new ArrayList<>();  // {first, second, type}
        String atoms, first, second, types;
        int atomCount, bondCount;

        Molecule(int[] codes) {
            this.codes = codes;
        }

        /** Tokens of a list as the library counts them: runs of commas separate. */
        static int tokens(String list) {
            int n = 0;
            for (String t : list.split(",")) if (!t.isEmpty()) n++;
            return n;
        }

        int bondType(int a, int b) {  // 0-based atoms; -1 when not bonded
            for (int[] bond : bonds) {
                if ((bond[0] - 1 == a && bond[1] - 1 == b) || (bond[0] - 1 == b && bond[1] - 1 == a)) {
                    return bond[2] & 0xFF;
                }
            }
            return -1;
        }

        /** Renders the strings with random but meaningless variations. */
        Molecule write() {
            List<String> c = new ArrayList<>(), f = new ArrayList<>(), s = new ArrayList<>(), t = new ArrayList<>();
            for (int code : codes) c.add(Integer.toString(code));
            for (int[] bond : bonds) {
                f.add(Integer.toString(bond[0]));
                s.add(Integer.toString(bond[1]));
                t.add(Integer.toString(bond[2]));
            }
            if (rng.nextInt(8) == 0) {  // tokens past the bond count are not read
                f.add(Integer.toString(rng.nextInt(100)));
                s.add("x");
                t.add("7");
            }
            atoms = join(c);
            first = join(f);
            second = join(s);
            types = join(t);
            atomCount = codes.length;
            bondCount = bonds.size();
            return this;
        }

        Mol mol() {
            return new Mol(atoms, first, second, types, atomCount, bondCount);
        }
    }

    static String join(List<String> tokens) {
        StringBuilder out = new StringBuilder();
        if (rng.nextInt(10) == 0) out.append(',');
        for (int i = 0; i < tokens.size(); i++) {
            if (i > 0) out.append(rng.nextInt(10) == 0 ? ",," : ",");
            switch (rng.nextInt(12)) {
                case 0 -> out.append(' ').append(tokens.get(i));
                case 1 -> out.append("+").append(tokens.get(i));
                case 2 -> out.append(tokens.get(i)).append("ab");  // digits up to the first non-digit
                default -> out.append(tokens.get(i));
            }
        }
        if (rng.nextInt(10) == 0) out.append(',');
        return out.toString();
    }

    static final int[] CODES = {6, 6, 6, 7, 8, 262};  // 262 reads as 6

    static Molecule randomMolecule(int maxAtoms) {
        int n = rng.nextInt(maxAtoms + 1);
        int[] codes = new int[n];
        for (int i = 0; i < n; i++) codes[i] = CODES[rng.nextInt(CODES.length)];
        Molecule m = new Molecule(codes);
        int wanted = n < 2 ? 0 : rng.nextInt(n + 2);
        for (int tries = 0; m.bonds.size() < wanted && tries < 4 * wanted; tries++) {
            int a = rng.nextInt(n), b = rng.nextInt(n);
            if (a == b || m.bondType(a, b) >= 0) continue;
            m.bonds.add(new int[] {a + 1, b + 1, rng.nextInt(4) == 0 ? 2 : 1});
        }
        return m.write();
    }

    /** Whether q maps one-to-one into t keeping atom codes and bond types (low 8 bits). */
    static boolean contains(Molecule q, Molecule t) {
        return place(q, t, new int[q.codes.length], new boolean[t.codes.length], 0);
    }

    static boolean place(Molecule q, Molecule t, int[] image, boolean[] used, int depth) {
        if (depth == q.codes.length) {
            for (int[] bond : q.bonds) {
                if (t.bondType(image[bond[0] - 1], image[bond[1] - 1]) != (bond[2] & 0xFF)) return false;
            }
            return true;
        }
        for (int v = 0; v < t.codes.length; v++) {
            if (used[v] || (q.codes[depth] & 0xFF) != (t.codes[v] & 0xFF)) continue;
            used[v] = true;
            image[depth] = v;
            boolean found = place(q, t, image, used, depth + 1);
            used[v] = false;
            if (found) return true;
        }
        return false;
    }

    /** The eight arguments of a call searching q in the targets, with random ids. */
    static Object[] callArgs(Molecule q, Molecule[] targets) {
        String[] ids = new String[targets.length];
        Mol[] mols = new Mol[targets.length];
        for (int i = 0; i < targets.length; i++) {
            ids[i] = "m" + rng.nextInt(1_000_000);
            mols[i] = targets[i].mol();
        }
        return Mol.args(q.mol(), ids, mols);
    }

    /** One way of breaking the contract: the exception it must end in. */
    record Fault(String name, Class<? extends RuntimeException> exception, String messagePart) {}

    static final Fault BAD_ATOM = new Fault("bond to a missing atom", IllegalArgumentException.class,
            "Bad param 1 in ARGEdit::InsertEdge: ");
    static final Fault REPEATED_BOND = new Fault("repeated or self bond", IllegalArgumentException.class,
            "Bad param 2 in ARGEdit::InsertEdge: ");
    static final Fault SHORT_LIST = new Fault("bond list shorter than the bond count",
            IllegalArgumentException.class, "fewer than the bond count");
    static final Fault NEGATIVE = new Fault("negative count", IllegalArgumentException.class, "Negative ");
    static final Fault NULL_TEXT = new Fault("null string", NullPointerException.class, "is null");
    static final Fault NULL_ARRAY = new Fault("null array", NullPointerException.class, "is null");
    static final Fault SHORT_ARRAY = new Fault("array shorter than targetAtoms", IllegalArgumentException.class,
            "has fewer elements");
    static final Fault[] FAULTS = {BAD_ATOM, REPEATED_BOND, SHORT_LIST, NEGATIVE, NULL_TEXT, NULL_ARRAY, SHORT_ARRAY};

    /** Breaks molecule m (already valid) so that building it fails with fault f. */
    static boolean breakMolecule(Molecule m, Fault f) {
        int n = m.codes.length;
        if (f == BAD_ATOM) {
            int[] outside = {0, n + 1, n + 7, -3, 70_000};
            int atom = outside[rng.nextInt(outside.length)];
            int other = n == 0 ? 1 : 1 + rng.nextInt(n);
            m.bonds.add(rng.nextBoolean() ? new int[] {atom, other, 1} : new int[] {other, atom, 1});
        } else if (f == REPEATED_BOND) {
            if (n == 0) return false;
            if (m.bonds.isEmpty() || rng.nextBoolean()) {
                int a = 1 + rng.nextInt(n);
                m.bonds.add(new int[] {a, a, 1});
            } else {
                int[] b = m.bonds.get(rng.nextInt(m.bonds.size()));
                m.bonds.add(rng.nextBoolean() ? b.clone() : new int[] {b[1], b[0], b[2]});
            }
        } else {
            return false;
        }
        m.write();
        return true;
    }

    static List<Fault> faultsInUse = Arrays.asList(FAULTS);
    static int expectedCalls, faultyCalls, checkedResults;
    static final int[] faultCounts = new int[FAULTS.length];

    static void fail(String what) {
        System.err.println("graphmatch load: " + what);
        System.exit(1);
    }

    static void oneCall(int index) {
        Molecule q = randomMolecule(4);
        Molecule[] targets = new Molecule[rng.nextInt(7)];
        for (int i = 0; i < targets.length; i++) targets[i] = randomMolecule(7);

        Fault fault = rng.nextInt(3) == 0 ? FAULTS[rng.nextInt(FAULTS.length)] : null;
        if (fault != null && !faultsInUse.contains(fault)) fault = null;
        int n = targets.length;
        // The molecule a fault is put in: the query (-1) or one target. Everything read
        // before it is valid, so the fault decides how the call ends.
        int which = rng.nextInt(n + 1) - 1;
        Molecule broken = which < 0 ? q : targets[which];
        if ((fault == BAD_ATOM || fault == REPEATED_BOND) && !breakMolecule(broken, fault)) fault = null;
        if (fault == SHORT_LIST) {
            while (Molecule.tokens(broken.first) != broken.bonds.size()) broken.write();  // no extra tokens
        }
        Object[] call = callArgs(q, targets);
        String[] query = (String[]) call[Mol.QUERY];
        if (fault == SHORT_LIST) {
            if (which < 0) query[4] = Integer.toString(broken.bondCount + 1);
            else ((int[]) call[Mol.BOND_COUNTS])[which] = broken.bondCount + 1;
        } else if (fault == NEGATIVE) {
            int value = -1 - rng.nextInt(1000);
            if (which < 0) query[rng.nextBoolean() ? 4 : 5] = Integer.toString(value);
            else ((int[]) call[rng.nextBoolean() ? Mol.ATOM_COUNTS : Mol.BOND_COUNTS])[which] = value;
        } else if (fault == NULL_TEXT) {
            int[] lists = {Mol.ATOMS, Mol.FIRST, Mol.SECOND, Mol.TYPES, Mol.IDS};
            int list = lists[rng.nextInt(lists.length)];
            if (which < 0) {
                query[rng.nextInt(6)] = null;
            } else {
                ((String[]) call[list])[which] = null;
                // An id is read only when its target contains the query: otherwise "-1".
                if (list == Mol.IDS && !contains(q, targets[which])) fault = null;
            }
        } else if (fault == NULL_ARRAY) {
            call[rng.nextInt(8)] = null;
        } else if (fault == SHORT_ARRAY) {
            int[] shortened = {Mol.IDS, Mol.ATOM_COUNTS, Mol.BOND_COUNTS, Mol.FIRST, Mol.SECOND, Mol.TYPES, Mol.QUERY};
            int at = n == 0 ? Mol.QUERY : shortened[rng.nextInt(shortened.length)];
            if (at == Mol.QUERY) call[at] = Arrays.copyOf(query, rng.nextInt(6));
            else if (at == Mol.ATOM_COUNTS || at == Mol.BOND_COUNTS) call[at] = Arrays.copyOf((int[]) call[at], n - 1);
            else call[at] = Arrays.copyOf((String[]) call[at], n - 1);
        }

        if (fault == null) {
            String[] result = Mol.call(call);
            if (result.length != n) fail("call " + index + ": " + result.length + " results for " + n + " targets");
            for (int i = 0; i < n; i++) {
                String want = contains(q, targets[i]) ? ((String[]) call[Mol.IDS])[i] : "-1";
                if (!want.equals(result[i])) {
                    Molecule t = targets[i];
                    fail("call " + index + ", target " + i + ": got " + result[i] + ", expected " + want
                            + "\n  query " + Arrays.toString(query) + "\n  target " + t.atoms + " | " + t.first
                            + " | " + t.second + " | " + t.types + " | " + t.bondCount);
                }
                checkedResults++;
            }
            expectedCalls++;
            return;
        }
        try {
            Mol.call(call);
            fail("call " + index + " (" + fault.name() + ") returned instead of failing");
        } catch (RuntimeException e) {
            if (e.getClass() != fault.exception() || e.getMessage() == null
                    || !e.getMessage().contains(fault.messagePart())) {
                fail("call " + index + " (" + fault.name() + ") failed with " + e);
            }
        }
        faultyCalls++;
        faultCounts[Arrays.asList(FAULTS).indexOf(fault)]++;
    }

    public static void main(String[] args) throws Exception {
        int calls = args.length > 0 ? Integer.parseInt(args[0]) : 100_000;
        if (args.length > 1) {  // a comma-separated list of fault numbers, to narrow down a failure
            faultsInUse = new ArrayList<>();
            for (String f : args[1].split(",")) if (f.matches("[0-6]")) faultsInUse.add(FAULTS[Integer.parseInt(f)]);
        }
        // What the calls leave held in native memory, counted exactly (NativeHeap): the
        // first half warms up (the JVM may keep a few bookkeeping blocks of its first
        // calls); from then on nothing may be kept.
        boolean counted = NativeHeap.load();
        long half = -1;
        List<Long> samples = new ArrayList<>();
        for (int i = 0; i < calls; i++) {
            if (counted && i > 0 && i % SAMPLE_EVERY == 0) samples.add(NativeHeap.held());
            if (counted && i == calls / 2) half = NativeHeap.held();
            oneCall(i);
        }
        System.err.println("graphmatch load: " + calls + " calls, " + expectedCalls + " valid (" + checkedResults
                + " target results checked against brute force), " + faultyCalls + " invalid, each ended in its exception");
        for (int f = 0; f < FAULTS.length; f++) System.err.println("  " + faultCounts[f] + " x " + FAULTS[f].name());
        System.err.println("  valid calls: " + expectedCalls);
        if (!counted) {
            System.err.println("  native memory not counted (no -Dnativeheap)");
            return;
        }
        long after = NativeHeap.held();
        System.err.println("  native bytes held every " + SAMPLE_EVERY + " calls " + samples + ", at end " + after);
        String problem = NativeHeap.growthProblem(half, after, calls - calls / 2);
        if (problem != null) fail(problem + " in the second half");
    }
}
