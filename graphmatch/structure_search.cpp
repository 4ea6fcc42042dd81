// The exported native method: searches one query molecule in a list of target molecules
// for the Java structure editor. Every failure, whatever its cause, becomes a pending
// Java exception after the call has let go of everything it holds: ending the process
// would take the user's editor, and its unsaved work, down with it.
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "failure.hpp"
#include "jni_handles.hpp"
#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "kit/mono_search.hpp"
#include "molecule.hpp"
#include "policies.hpp"
#include "prescreen.hpp"

namespace graphmatch {
namespace {

struct SearchArgs {
    jobjectArray targetIds;
    jintArray targetAtomCounts;
    jintArray targetBondCounts;
    jobjectArray query;
    jobjectArray targetAtoms;
    jobjectArray targetBondFirst;
    jobjectArray targetBondSecond;
    jobjectArray targetBondTypes;
};

constexpr jsize kQueryElements = 6;
// Targets read in one frame of local references, and the references they need at most:
// four strings and an id each.
constexpr jsize kFrameTargets = 64;
constexpr jint kFrameRefs = 5 * kFrameTargets;

void requireArray(jarray array, const char* name) {
    if (!array) throw Failure(JavaError::NullPointer, std::string(name) + " is null");
}

void requireLength(JNIEnv* env, jarray array, const char* name, jsize needed, const char* neededName) {
    const jsize length = env->GetArrayLength(array);
    if (length < needed) {
        throw Failure(JavaError::IllegalArgument, std::string(name) + " has fewer elements (" + std::to_string(length) +
                                                      ") than " + neededName + " (" + std::to_string(needed) + ")");
    }
}

// Every argument is checked before anything is read, so that a call outside the
// contract fails before it holds anything; returns the number of targets.
jsize checkArgs(JNIEnv* env, const SearchArgs& a) {
    requireArray(a.targetIds, "targetIds");
    requireArray(a.targetAtomCounts, "targetAtomCounts");
    requireArray(a.targetBondCounts, "targetBondCounts");
    requireArray(a.query, "query");
    requireArray(a.targetAtoms, "targetAtoms");
    requireArray(a.targetBondFirst, "targetBondFirst");
    requireArray(a.targetBondSecond, "targetBondSecond");
    requireArray(a.targetBondTypes, "targetBondTypes");
    const jsize n = env->GetArrayLength(a.targetAtoms);
    requireLength(env, a.targetIds, "targetIds", n, "targetAtoms");
    requireLength(env, a.targetAtomCounts, "targetAtomCounts", n, "targetAtoms");
    requireLength(env, a.targetBondCounts, "targetBondCounts", n, "targetAtoms");
    requireLength(env, a.query, "query", kQueryElements, "a query needs");
    requireLength(env, a.targetBondFirst, "targetBondFirst", n, "targetAtoms");
    requireLength(env, a.targetBondSecond, "targetBondSecond", n, "targetAtoms");
    requireLength(env, a.targetBondTypes, "targetBondTypes", n, "targetAtoms");
    return n;
}

void installPolicies(kit::Graph& g) {
    g.setNodeReleaser(std::make_unique<AtomReleaser>());
    g.setEdgeReleaser(std::make_unique<BondReleaser>());
    g.setNodeComparator(std::make_unique<AtomMatcher>());
    g.setEdgeComparator(std::make_unique<BondMatcher>());
}

// Records in the call's found flag that the query is contained, and stops the search.
bool StopAtFirst(int, const kit::NodeId[], const kit::NodeId[], void* usr) {
    *static_cast<bool*>(usr) = true;
    return true;
}

// The query's six strings: atom list, first-atom list, second-atom list, bond type list,
// bond count, atom count.
void ReadQuery(JNIEnv* env, jobjectArray query, kit::ARGEdit& edit) {
    TextBuffer atomText, firstText, secondText, typeText, count;
    const Text<jchar> atoms = atomText.readElement(env, query, 0, "query");
    const Text<jchar> first = firstText.readElement(env, query, 1, "query");
    const Text<jchar> second = secondText.readElement(env, query, 2, "query");
    const Text<jchar> types = typeText.readElement(env, query, 3, "query");
    const std::int32_t bondCount = readInteger(count.readElement(env, query, 4, "query"));
    const std::int32_t atomCount = readInteger(count.readElement(env, query, 5, "query"));
    BuildMolecule(atomCount, bondCount, atoms, first, second, types, edit);
}

jobjectArray structureSearch(JNIEnv* env, const SearchArgs& a) {
    const jsize n = checkArgs(env, a);

    LocalRef<jstring> minusOne(env, env->NewStringUTF("-1"));
    checkJava(env);
    LocalRef<jclass> stringClass(env, env->GetObjectClass(minusOne.get()));
    LocalRef<jobjectArray> result(env, env->NewObjectArray(n, stringClass.get(), minusOne.get()));
    checkJava(env);

    kit::ARGEdit queryEdit;
    ReadQuery(env, a.query, queryEdit);
    kit::Graph queryGraph(queryEdit);
    installPolicies(queryGraph);

    IntElements bondCounts(env, a.targetBondCounts);
    IntElements atomCounts(env, a.targetAtomCounts);

    // One reader, graph and search state serve every target in turn: each is emptied and
    // refilled rather than rebuilt, which spares the allocations of a fresh one.
    kit::MonoSearch search(queryGraph);
    Prescreen screen(queryGraph);
    MoleculeReader reader;
    TextBuffer atomText, firstText, secondText, typeText;
    kit::Graph targetGraph;
    installPolicies(targetGraph);
    kit::ARGEdit targetEdit;
    for (jsize start = 0; start < n; start += kFrameTargets) {
        const LocalFrame frame(env, kFrameRefs);
        for (jsize i = start; i < n && i < start + kFrameTargets; ++i) {
            const Text<jchar> atoms = atomText.read(env, requireElement(env, a.targetAtoms, i, "targetAtoms"));
            const Text<jchar> first = firstText.read(env, requireElement(env, a.targetBondFirst, i, "targetBondFirst"));
            const Text<jchar> second =
                secondText.read(env, requireElement(env, a.targetBondSecond, i, "targetBondSecond"));
            const Text<jchar> types = typeText.read(env, requireElement(env, a.targetBondTypes, i, "targetBondTypes"));
            const std::int32_t atomCount = atomCounts[static_cast<std::size_t>(i)];
            const std::int32_t bondCount = bondCounts[static_cast<std::size_t>(i)];
            bool mayContain;
            if (reader.read(atomCount, bondCount, atoms, first, second, types)) {
                // Most targets that cannot match are told from their arrays, before any graph.
                mayContain = screen.mayContain(reader.molecule());
                // A query without atoms has its one (empty) map into any target, graph or none.
                if (mayContain && queryGraph.nodeCount() > 0) reader.buildGraph(targetGraph);
            } else {
                // The strings break a rule: the editor finds the first break and fails with its
                // message. (Should it take them after all, its molecule is the one searched.)
                targetEdit.clear();
                BuildMolecule(atomCount, bondCount, atoms, first, second, types, targetEdit, i);
                targetGraph.assign(targetEdit);
                mayContain = screen.mayContain(targetGraph);
            }
            bool found = false;
            if (mayContain) search.run(targetGraph, StopAtFirst, &found);
            // The id is only fetched for a target that contains the query: it is not read
            // otherwise. Storing a String into the String array raises nothing.
            if (found) env->SetObjectArrayElement(result.get(), i, requireElement(env, a.targetIds, i, "targetIds"));
        }
    }
    bondCounts.release();
    atomCounts.release();
    std::fputs("finish dll\n", stdout);
    std::fflush(stdout);
    return result.release();
}

// Called with nothing held any more: the message goes to standard error, then to the
// front end as a pending exception.
void raise(JNIEnv* env, const char* javaClass, const char* message) noexcept {
    std::fprintf(stderr, "ERROR: %s\n", message);
    std::fflush(stderr);
    const jclass cls = env->FindClass(javaClass);
    if (cls) env->ThrowNew(cls, message);  // else FindClass left its own exception pending
}

const char* javaClassOf(JavaError kind) {
    switch (kind) {
        case JavaError::IllegalArgument:
            return "java/lang/IllegalArgumentException";
        case JavaError::NullPointer:
            return "java/lang/NullPointerException";
        case JavaError::OutOfMemory:
            return "java/lang/OutOfMemoryError";
    }
    return "java/lang/RuntimeException";
}

}  // namespace
}  // namespace graphmatch

extern "C" JNIEXPORT jobjectArray JNICALL Java_Kestrel_quarry_drafter_MonophisimSearch_StructureSearchJNI(
    JNIEnv* env, jobject, jobjectArray targetIds, jintArray targetAtomCounts, jintArray targetBondCounts,
    jobjectArray query, jobjectArray targetAtoms, jobjectArray targetBondFirst, jobjectArray targetBondSecond,
    jobjectArray targetBondTypes) {
    using namespace graphmatch;
    // Each handler runs after the search's frames, and with them every reference, array
    // and allocation of the call, are gone.
    try {
        return structureSearch(env, SearchArgs{targetIds, targetAtomCounts, targetBondCounts, query, targetAtoms,
                                               targetBondFirst, targetBondSecond, targetBondTypes});
    } catch (const JavaPending&) {
    } catch (const Failure& f) {
        raise(env, javaClassOf(f.kind()), f.what());
    } catch (const kit::GraphError& e) {
        raise(env, "java/lang/IllegalArgumentException", e.what());
    } catch (const std::bad_alloc&) {
        raise(env, "java/lang/OutOfMemoryError", "Out of memory");
    } catch (const std::length_error&) {
        raise(env, "java/lang/OutOfMemoryError", "Out of memory");
    } catch (const std::exception& e) {
        raise(env, "java/lang/RuntimeException", e.what());
    } catch (...) {
        raise(env, "java/lang/RuntimeException", "Unexpected failure in the structure search");
    }
    return nullptr;
}
