package graphmatchbench;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * One build of libgraphmatch.so behind its own copy of the editor's class, so that two
 * builds (today's and an earlier commit's) can run side by side in one JVM: each copy
 * of the class lives in a class loader of its own, and that loader hands the JVM its own
 * library file when the class asks for "graphmatch".
 */
public final class IsolatedLibrary {
    private static final String CLASS = "Kestrel.quarry.drafter.MonophisimSearch";

    private final Method search;

    /** classes: the folder holding the compiled class, off the class path; library: the .so. */
    public IsolatedLibrary(Path classes, Path library) throws ReflectiveOperationException, MalformedURLException {
        ClassLoader loader = new URLClassLoader(new URL[] {classes.toUri().toURL()}) {
            @Override
            protected String findLibrary(String name) {
                return name.equals("graphmatch") ? library.toAbsolutePath().toString() : null;
            }
        };
        search = Class.forName(CLASS, true, loader).getMethod("StructureSearchJNI", String[].class, int[].class,
                int[].class, String[].class, String[].class, String[].class, String[].class, String[].class);
    }

    public String[] call(String[] ids, int[] atomCounts, int[] bondCounts, String[] query, String[] atoms,
            String[] first, String[] second, String[] types) {
        try {
            return (String[]) search.invoke(null, ids, atomCounts, bondCounts, query, atoms, first, second, types);
        } catch (IllegalAccessException e) {
            throw new IllegalStateException(e);
        } catch (InvocationTargetException e) {
            throw new IllegalStateException(e.getCause());
        }
    }
}
