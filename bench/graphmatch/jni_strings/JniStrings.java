import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;

/**
 * CPU time per string of each way of reading a string's characters through JNI, on the
 * four lists of every target of the structure search benchmark (best of many calls, the
 * ways interleaved). Usage: JniStrings targets.tsv
 */
public final class JniStrings {
    static {
        System.loadLibrary("jni_strings");
    }

    static native int ways();

    static native long read(int way, String[] a, String[] b, String[] c, String[] d);

    static final String[] NAMES = {
        "GetObjectArrayElement only",
        "+ GetStringLength",
        "+ GetStringLength + GetStringRegion",
        "+ GetStringLength + GetStringUTFRegion",
        "+ GetStringUTFChars + ReleaseStringUTFChars",
        "+ GetStringLength + GetStringChars + ReleaseStringChars",
        "+ GetStringLength + GetStringCritical + ReleaseStringCritical",
    };

    public static void main(String[] args) throws Exception {
        List<String> lines = Files.readAllLines(Path.of(args[0]));
        lines.removeIf(String::isEmpty);
        int n = lines.size();
        String[][] lists = new String[4][n];
        long chars = 0;
        for (int i = 0; i < n; i++) {
            String[] f = lines.get(i).split("\t", -1);
            for (int k = 0; k < 4; k++) {
                lists[k][i] = f[3 + k];
                chars += f[3 + k].length();
            }
        }
        ThreadMXBean cpu = ManagementFactory.getThreadMXBean();
        int ways = ways();
        long[] best = new long[ways];
        java.util.Arrays.fill(best, Long.MAX_VALUE);
        long[] sums = new long[ways];
        for (int round = 0; round < 200; round++) {
            for (int w = 0; w < ways; w++) {
                long t0 = cpu.getCurrentThreadCpuTime();
                sums[w] = read(w, lists[0], lists[1], lists[2], lists[3]);
                best[w] = Math.min(best[w], cpu.getCurrentThreadCpuTime() - t0);
            }
        }
        System.out.printf(Locale.ROOT, "%d targets, %d strings, %.1f characters per string; CPU time, best of 200 calls%n%n",
                n, 4 * n, (double) chars / (4 * n));
        System.out.println("| way | ms per call (4 lists of every target) | ns per string | ns per string beyond fetching |");
        System.out.println("|---|---:|---:|---:|");
        for (int w = 0; w < ways; w++) {
            System.out.printf(Locale.ROOT, "| %s | %.3f | %.1f | %.1f |%n", NAMES[w], best[w] / 1e6,
                    best[w] / (4.0 * n), (best[w] - best[0]) / (4.0 * n));
        }
        if (sums[2] != sums[3] || sums[2] != sums[4] || sums[2] != sums[5] || sums[2] != sums[6]) {
            System.err.println("JniStrings: the ways read different characters");
            System.exit(1);
        }
    }
}
