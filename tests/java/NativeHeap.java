/**
 * What the structure search holds in native memory after the calls made through
 * {@link Mol#call}: the bytes that native code on the calling thread allocated during a
 * call and has not freed, counted by tests/java-load/native_heap.cpp, which must be
 * preloaded into the JVM (LD_PRELOAD) and named by the system property "nativeheap".
 * The JVM's own memory (its heap, compiled code, other threads) is never counted, so the
 * count stays flat unless something is really kept: a leak of even a few bytes a call
 * shows as growth proportional to the calls.
 */
final class NativeHeap {
    /**
     * Growth allowed between the end of the warm-up and the end of a run: room for the
     * JVM's own bookkeeping of its first calls, which settles within a few thousand
     * calls (about 2 kB in all), far below what a leak of a byte a call adds.
     */
    static final long ALLOWED_GROWTH_BYTES = 4096;

    static boolean loaded;
    /** Bytes leaked on purpose in every call, to show that a leak fails the check. */
    static int plantedBytes;

    private NativeHeap() {}

    /**
     * Loads the counter named by the property "nativeheap"; false when it is not set.
     * The property "nativeheap.plant" makes every call leak that many bytes and a text.
     */
    static boolean load() {
        String path = System.getProperty("nativeheap");
        if (path == null) return false;
        System.load(path);
        if (!active()) throw new IllegalStateException(path + " is loaded but not preloaded: it counts nothing");
        plantedBytes = Integer.getInteger("nativeheap.plant", 0);
        loaded = true;
        return true;
    }

    /** Null when the held bytes grew by at most the allowance since {@code before}, else what grew. */
    static String growthProblem(long before, long after, int calls) {
        if (before < 0 || after < 0) return "native memory held: too many blocks to count";
        if (after - before <= ALLOWED_GROWTH_BYTES) return null;
        return "native memory held grew by " + (after - before) + " bytes over " + calls + " calls (allowed "
                + ALLOWED_GROWTH_BYTES + ")";
    }

    static native boolean active();

    static native void enter();

    static native void leave();

    /** Bytes allocated during calls and not freed; -1 when too many blocks were kept to count. */
    static native long held();

    static native void plantLeak(int bytes, String text);
}
