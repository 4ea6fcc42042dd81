import Kestrel.quarry.drafter.MonophisimSearch;

/**
 * Loads libgraphmatch.so the way the structure editor does, by name from the JVM's
 * default library path, and runs one search: a C-C bond is in a carbon ring and not
 * in a C-O bond.
 */
public final class LoadCheck {
    private LoadCheck() {}

    public static void main(String[] args) {
        String[] query = {"6,6", "1", "2", "1", "1", "2"};
        String[] found = MonophisimSearch.StructureSearchJNI(
                new String[] {"ring", "carbonyl"}, new int[] {3, 2}, new int[] {3, 1}, query,
                new String[] {"6,6,6", "6,8"}, new String[] {"1,2,3", "1"},
                new String[] {"2,3,1", "2"}, new String[] {"1,1,1", "2"});
        if (found.length != 2 || !found[0].equals("ring") || !found[1].equals("-1")) {
            System.err.println("unexpected result: " + String.join(",", found));
            System.exit(1);
        }
        System.err.println("search result: " + String.join(",", found));
    }
}
