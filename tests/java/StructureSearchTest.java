import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;

/**
 * The real libgraphmatch.so through the JVM: what a search finds, every failure as a
 * Java exception with its exact message (the JVM lives on and the next call works), and
 * exactly what the library writes to standard output and standard error.
 */
public final class StructureSearchTest {
    private static int passed, failed;

    private static void check(String name, boolean ok, String detail) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + name + ": " + detail);
        }
    }

    static final Mol CC = Mol.of("6,6", "1", "2", "1");
    static final Mol RING3 = Mol.of("6,6,6", "1,2,3", "2,3,1", "1,1,1");

    record Containment(String name, Mol query, Mol target, boolean contained) {}

    static final Containment[] CONTAINMENT = {
        new Containment("single bond in a ring", CC, RING3, true),
        new Containment("bond types must agree", Mol.of("6,6", "1", "2", "2"), CC, false),
        new Containment("atoms in reverse order", Mol.of("6,8", "1", "2", "1"), Mol.of("8,6", "1", "2", "1"), true),
        new Containment("more atoms than the target", Mol.atoms("6,6,6"), Mol.atoms("6,6"), false),
        new Containment("empty query, empty target", Mol.atoms(""), Mol.atoms(""), true),
        new Containment("empty query, any target", Mol.atoms(""), RING3, true),
        new Containment("chain in a ring", Mol.of("6,6,6", "1,2", "2,3", "1,1"), RING3, true),
        new Containment("ring not in a chain", RING3, Mol.of("6,6,6,6", "1,2,3", "2,3,4", "1,1,1"), false),
        new Containment("262 equals 6", Mol.atoms("262"), Mol.atoms("6"), true),
        new Containment("bond type 257 equals 1", Mol.of("6,6", "1", "2", "257"), CC, true),
        new Containment("-250 equals 6", Mol.atoms("-250"), Mol.atoms("6"), true),
        new Containment("comma runs in the query", Mol.atoms("6, 6,,8"), Mol.atoms("6,6,8"), true),
        new Containment("comma runs make three atoms", Mol.atoms("6, 6,,8"), Mol.atoms("6,8,8"), false),
        new Containment("comma runs in the target", Mol.atoms("8,6,6"), Mol.atoms(",6, 6,,8,"), true),
        new Containment("digits up to the first non-digit", Mol.atoms("6,8,7"), Mol.atoms("6x,8.5, +7"), true),
        new Containment("no digits reads 0", Mol.atoms("abc"), Mol.atoms("0"), true),
        new Containment("no digits is not 6", Mol.atoms("abc"), Mol.atoms("6"), false),
        new Containment("atom numbers keep their low 16 bits", CC, Mol.of("6,6", "65537", "2", "1"), true),
        new Containment("bonds past the bond count are unused", CC, new Mol("6,6", "1,9", "2,9", "1,1", 2, 1), true),
    };

    static void containment() {
        for (Containment c : CONTAINMENT) {
            String[] r = Mol.search(c.query, c.target);
            String want = c.contained ? "t0" : "-1";
            check(c.name, r.length == 1 && r[0].equals(want), "got " + Arrays.toString(r) + ", want " + want);
        }
    }

    static void results() {
        check("no targets", Mol.search(CC).length == 0, "expected an empty result");

        String x1 = new String("X"), x2 = new String("X");
        String[] r = Mol.search(CC, new String[] {x1, x2, "Y"}, RING3, RING3, Mol.atoms("8"));
        check("equal ids keep their own element", r[0] == x1 && r[1] == x2 && r[2].equals("-1"), Arrays.toString(r));

        r = Mol.search(CC, new String[] {null, "t1"}, Mol.atoms("8"), CC);
        check("an id is read only for a match", Arrays.equals(r, new String[] {"-1", "t1"}), Arrays.toString(r));

        r = Mol.search(Mol.atoms("9"), RING3, CC, RING3);
        check("one shared -1", r[0].equals("-1") && r[0] == r[1] && r[1] == r[2], Arrays.toString(r));

        Object[] a = Mol.args(CC, RING3, CC);
        a[3] = new String[] {"6,6", "1", "2", "2", " +1x", "2"};
        check("query bond count read as text", Arrays.equals(Mol.call(a), new String[] {"-1", "-1"}), "bond of type 2");
        a[3] = new String[] {"6,6", "1", "2", "2", "0", "2"};
        check("query without bonds", Arrays.equals(Mol.call(a), new String[] {"t0", "t1"}), "bond count 0");

        String manyAtoms = String.join(",", java.util.Collections.nCopies(65535, "6"));
        r = Mol.search(Mol.atoms("6,6"), Mol.atoms(manyAtoms));
        check("65535 atoms", r[0].equals("t0"), Arrays.toString(r));
    }

    record Fault(String name, Object[] args, Class<? extends Throwable> kind, String message) {}

    static Object[] with(Object[] args, Consumer<Object[]> change) {
        Object[] a = args.clone();
        change.accept(a);
        return a;
    }

    static List<Fault> faults() {
        String[] names = {"targetIds", "targetAtomCounts", "targetBondCounts", "query", "targetAtoms",
            "targetBondFirst", "targetBondSecond", "targetBondTypes"};
        Object[] two = Mol.args(CC, RING3, CC);
        List<Fault> f = new ArrayList<>();
        Class<IllegalArgumentException> bad = IllegalArgumentException.class;
        f.add(new Fault("bad first atom", Mol.args(CC, Mol.of("6,6", "9", "2", "1")), bad,
                "Bad param 1 in ARGEdit::InsertEdge: 8"));
        f.add(new Fault("bad second atom", Mol.args(CC, Mol.of("6,6", "1", "9", "1")), bad,
                "Bad param 1 in ARGEdit::InsertEdge: 8"));
        f.add(new Fault("atom number 0", Mol.args(CC, Mol.of("6,6", "0", "1", "1")), bad,
                "Bad param 1 in ARGEdit::InsertEdge: 65535"));
        f.add(new Fault("bond given twice", Mol.args(CC, RING3, Mol.of("6,6", "1,2", "2,1", "1,1"), RING3), bad,
                "Bad param 2 in ARGEdit::InsertEdge: 0"));
        f.add(new Fault("bond to itself", Mol.args(CC, Mol.of("6,6", "2", "2", "1")), bad,
                "Bad param 2 in ARGEdit::InsertEdge: 1"));
        f.add(new Fault("bad query", Mol.args(Mol.of("6,6", "1,2", "2,1", "1,1"), RING3), bad,
                "Bad param 2 in ARGEdit::InsertEdge: 0"));
        for (int i = 0; i < names.length; i++) {
            final int at = i;
            f.add(new Fault(names[i] + " null", with(two, a -> a[at] = null), NullPointerException.class,
                    names[i] + " is null"));
        }
        f.add(new Fault("null atom list", with(two, a -> a[4] = new String[] {"6,6,6", null}),
                NullPointerException.class, "targetAtoms[1] is null"));
        f.add(new Fault("null id", with(two, a -> a[0] = new String[] {null, "t1"}), NullPointerException.class,
                "targetIds[0] is null"));
        f.add(new Fault("null query string", with(two, a -> a[3] = new String[] {"6", "", "", "", null, "1"}),
                NullPointerException.class, "query[4] is null"));
        f.add(new Fault("short id array", with(two, a -> a[0] = new String[] {"t0"}), bad,
                "targetIds has fewer elements (1) than targetAtoms (2)"));
        f.add(new Fault("short count array", with(two, a -> a[2] = new int[] {3}), bad,
                "targetBondCounts has fewer elements (1) than targetAtoms (2)"));
        f.add(new Fault("short type array", with(two, a -> a[7] = new String[] {"1,1,1"}), bad,
                "targetBondTypes has fewer elements (1) than targetAtoms (2)"));
        f.add(new Fault("short query", with(two, a -> a[3] = new String[] {"6", "", "", "", "0"}), bad,
                "query has fewer elements (5) than a query needs (6)"));
        f.add(new Fault("short first-atom list", Mol.args(CC, new Mol("6,6,6", "1", "2,3", "1,1", 3, 2)), bad,
                "First-atom list of target 0 has 1 tokens, fewer than the bond count 2"));
        f.add(new Fault("huge bond count", Mol.args(CC, RING3, new Mol("6,6", "1,2", "2", "1,1", 2, Integer.MAX_VALUE)),
                bad, "Second-atom list of target 1 has 1 tokens, fewer than the bond count 2147483647"));
        f.add(new Fault("short query type list", Mol.args(new Mol("6,6", "1", "2", "", 2, 1), CC), bad,
                "Bond type list of query has 0 tokens, fewer than the bond count 1"));
        f.add(new Fault("negative atom count", Mol.args(CC, CC, new Mol("6", "", "", "", -1, 0)), bad,
                "Negative atom count in target 1: -1"));
        f.add(new Fault("negative query bond count", Mol.args(new Mol("6", "", "", "", 1, -3), CC), bad,
                "Negative bond count in query: -3"));
        String tooMany = String.join(",", java.util.Collections.nCopies(65536, "6"));
        f.add(new Fault("65536 atoms", Mol.args(CC, Mol.atoms(tooMany)), bad,
                "More than 65535 atoms in the atom list of target 0"));
        return f;
    }

    static void checkFaults() {
        for (Fault f : faults()) {
            Throwable thrown = null;
            try {
                Mol.call(f.args);
            } catch (Throwable t) {
                thrown = t;
            }
            check(f.name, thrown != null && thrown.getClass() == f.kind && f.message.equals(thrown.getMessage()),
                    "got " + thrown + ", want " + f.kind.getName() + ": " + f.message);
            String[] next = Mol.search(CC, RING3);
            check(f.name + ", then a call", next.length == 1 && next[0].equals("t0"), Arrays.toString(next));
        }
    }

    /** The calls whose standard output and error the parent checks byte for byte. */
    static void stdioScript() {
        Mol[] many = new Mol[40];
        Arrays.fill(many, RING3);
        Mol.search(CC, many);  // more targets than JNI's default 16 local references
        try {
            Mol.search(CC, Mol.of("6,6", "1,2", "2,1", "1,1"));
        } catch (IllegalArgumentException expected) {
            // reported on standard error
        }
        try {
            Mol.call(with(Mol.args(CC, CC), a -> a[0] = null));
        } catch (NullPointerException expected) {
            // reported on standard error
        }
        Mol.search(CC);
    }

    static void checkStdio() throws Exception {
        List<String> command = new ArrayList<>();
        command.add(ProcessHandle.current().info().command().orElse("java"));
        command.addAll(ManagementFactory.getRuntimeMXBean().getInputArguments());
        command.addAll(List.of("-cp", System.getProperty("java.class.path"), "StructureSearchTest", "stdio"));
        Process p = new ProcessBuilder(command).start();
        p.getOutputStream().close();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        Thread errReader = new Thread(() -> copy(p.getErrorStream(), err));
        errReader.start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        errReader.join();
        int status = p.waitFor();
        String errText = err.toString(StandardCharsets.UTF_8);
        check("child exit status", status == 0, "status " + status);
        check("standard output", out.equals("finish dll\nfinish dll\n"), "got [" + out + "]");
        check("standard error",
                errText.equals("ERROR: Bad param 2 in ARGEdit::InsertEdge: 0\nERROR: targetIds is null\n"),
                "got [" + errText + "]");
    }

    private static void copy(InputStream in, ByteArrayOutputStream out) {
        try {
            in.transferTo(out);
        } catch (java.io.IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length == 1 && args[0].equals("stdio")) {
            stdioScript();
            return;
        }
        containment();
        results();
        checkFaults();
        checkStdio();
        System.out.println("graphmatch JVM tests: " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
