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

    static String[] call(Object[] a) {
        return MonophisimSearch.StructureSearchJNI((String[]) a[0], (int[]) a[1], (int[]) a[2], (String[]) a[3],
                (String[]) a[4], (String[]) a[5], (String[]) a[6], (String[]) a[7]);
    }

    static String[] search(Mol query, String[] ids, Mol... targets) {
        return call(args(query, ids, targets));
    }

    static String[] search(Mol query, Mol... targets) {
        return call(args(query, targets));
    }
}
