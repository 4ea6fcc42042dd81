package graphmatchbench;

/** The Boost-based peer of the native structure search, with the same parameters. */
public final class BoostPeer {
    static {
        System.loadLibrary("graphmatch_boost_peer");
    }

    private BoostPeer() {}

    public static native String[] StructureSearchJNI(String[] targetIds, int[] targetAtomCounts,
            int[] targetBondCounts, String[] query, String[] targetAtoms, String[] targetBondFirst,
            String[] targetBondSecond, String[] targetBondTypes);
}
