import Kestrel.quarry.drafter.MonophisimSearch;

/** A molecule as the front end passes it, and the calls the tests make with molecules. */
final class Mol {
    final String atoms, first, second, types;
    final int atomCount, bondCount;

    Mol(String atoms, String first, String second, String types, int atomCount, int bondCount) {
        this.atoms = atoms;
        this.first = first;
        this.second = second;
        this.types = types;
        this.atomCount = atomCount;
        this.bondCount = bondCount;
    }

    /** Counts taken from the lists themselves. */
    static Mol of(String atoms, String first, String second, String types) {
        return new Mol(atoms, first, second, types, tokens(atoms), tokens(first));
    }

    static Mol atoms(String atoms) {
        return of(atoms, "", "", "");
    }

    static int tokens(String list) {
        int n = 0;
        for (String t : list.split(",")) if (!t.isEmpty()) n++;
        return n;
    }

    String[] asQuery() {
        return new String[] {atoms, first, second, types, Integer.toString(bondCount), Integer.toString(atomCount)};
    }

    /** The eight arguments of a call searching query in targets named by ids. */
    static Object[] args(Mol query, String[] ids, Mol... targets) {
        int n = targets.length;
        int[] atomCounts = new int[n], bondCounts = new int[n];
        String[] atoms = new String[n], first = new String[n], second = new String[n], types = new String[n];
        for (int i = 0; i < n; i++) {
            atomCounts[i] = targets[i].atomCount;
            bondCounts[i] = targets[i].bondCount;
            atoms[i] = targets[i].atoms;
            first[i] = targets[i].first;
            second[i] = targets[i].second;
            types[i] = targets[i].types;
        }
        return new Object[] {ids, atomCounts, bondCounts, query.asQuery(), atoms, first, second, types};
    }

    /** Ids "t0", "t1", ... */
    static Object[] args(Mol query, Mol... targets) {
        String[] ids = new String[targets.length];
        for (int i = 0; i < ids.length; i++) ids[i] = "t" + i;
        return args(query, ids, targets);
    }

    /** Positions of the arguments in an args array. */
    static final int IDS = 0, ATOM_COUNTS = 1, BOND_COUNTS = 2, QUERY = 3, ATOMS = 4, FIRST = 5, SECOND = 6,
            TYPES = 7;

    /** The call, counted by NativeHeap when it is loaded. */
    static String[] call(Object[] a) {
        if (!NativeHeap.loaded) return rawCall(a);
        NativeHeap.enter();
        try {
            return rawCall(a);
        } finally {
            if (NativeHeap.plantedBytes > 0) NativeHeap.plantLeak(NativeHeap.plantedBytes, "planted");
            NativeHeap.leave();
        }
    }

    private static String[] rawCall(Object[] a) {
        return MonophisimSearch.StructureSearchJNI((String[]) a[IDS], (int[]) a[ATOM_COUNTS], (int[]) a[BOND_COUNTS],
                (String[]) a[QUERY], (String[]) a[ATOMS], (String[]) a[FIRST], (String[]) a[SECOND],
                (String[]) a[TYPES]);
    }

    static String[] search(Mol query, String[] ids, Mol... targets) {
        return call(args(query, ids, targets));
    }

    static String[] search(Mol query, Mol... targets) {
        return call(args(query, targets));
    }
}
