package Kestrel.quarry.drafter;

/** Test stand-in for the structure editor's class that declares the native search. */
public final class MonophisimSearch {
    static {
        System.loadLibrary("graphmatch");
    }

    private MonophisimSearch() {}

    public static native String[] StructureSearchJNI(String[] targetIds, int[] targetAtomCounts,
            int[] targetBondCounts, String[] query, String[] targetAtoms, String[] targetBondFirst,
            String[] targetBondSecond, String[] targetBondTypes);
}
