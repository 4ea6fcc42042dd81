// Benchmark peer, never part of the product: the same native search written the plain
// way on Boost's vf2_subgraph_mono, for graphmatchbench.BoostPeer. Each text is fetched
// with GetStringUTFChars and tokenised on a private copy, each molecule becomes an
// undirected Boost graph with atom and bond codes, and the search stops at the first map.
#include <jni.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/vf2_sub_graph_iso.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Molecule = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                       boost::property<boost::vertex_name_t, std::uint8_t>,
                                       boost::property<boost::edge_name_t, std::uint8_t>>;

// Parses comma-separated integers; strtok writes NULs into its input, hence the private copy.
// Non-numeric tokens become 0.
std::vector<int> tokens(const char* text) {
    std::string copy(text);
    std::vector<int> out;
    for (char* t = std::strtok(copy.data(), ","); t; t = std::strtok(nullptr, ",")) out.push_back(std::atoi(t));
    return out;
}

// Holds element i of a string array and its UTF chars; the destructor gives back the chars and
// drops the local reference, so each Text must be destroyed before env goes out of use.
struct Text {
    JNIEnv* env;
    jstring s;
    const char* chars;
    Text(JNIEnv* e, jobjectArray a, jsize i)
        : env(e), s(static_cast<jstring>(e->GetObjectArrayElement(a, i))), chars(e->GetStringUTFChars(s, nullptr)) {}
    ~Text() {
        env->ReleaseStringUTFChars(s, chars);
        env->DeleteLocalRef(s);
    }
};

// Vertex labels come from atoms; first and second hold 1-based atom numbers, hence the −1; only
// the first bondCount entries of first, second and types are read.
Molecule build(const char* atoms, const char* first, const char* second, const char* types, int bondCount) {
    const std::vector<int> codes = tokens(atoms), a = tokens(first), b = tokens(second), t = tokens(types);
    Molecule m(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        boost::put(boost::vertex_name, m, i, static_cast<std::uint8_t>(codes[i]));
    for (int k = 0; k < bondCount; ++k) {
        boost::add_edge(static_cast<std::size_t>(a[k] - 1), static_cast<std::size_t>(b[k] - 1),
                        static_cast<std::uint8_t>(t[k]), m);
    }
    return m;
}

// Returning false tells vf2_subgraph_mono to stop after the first mapping; found records that one
// existed.
struct StopAtFirst {
    bool* found;
    template <class Map1, class Map2>
    bool operator()(const Map1&, const Map2&) const {
        *found = true;
        return false;
    }
};

// A mapping must place every query vertex on a target vertex with an equal code and every query
// edge on a target edge with an equal code; the target may have extra edges.
bool contains(const Molecule& query, const std::vector<std::size_t>& order, const Molecule& target) {
    bool found = false;
    boost::vf2_subgraph_mono(
        query, target, StopAtFirst{&found}, order,
        boost::edges_equivalent(boost::make_property_map_equivalent(boost::get(boost::edge_name, query),
                                                                    boost::get(boost::edge_name, target)))
            .vertices_equivalent(boost::make_property_map_equivalent(boost::get(boost::vertex_name, query),
                                                                     boost::get(boost::vertex_name, target))));
    return found;
}

}  // namespace

extern "C" JNIEXPORT jobjectArray JNICALL Java_graphmatchbench_BoostPeer_StructureSearchJNI(
    JNIEnv* env, jclass, jobjectArray ids, jintArray atomCounts, jintArray bondCounts, jobjectArray query,
    jobjectArray atoms, jobjectArray first, jobjectArray second, jobjectArray types) {
    const jsize n = env->GetArrayLength(atoms);
    // Every slot starts as "-1"; only targets that contain the query get their id.
    jstring minusOne = env->NewStringUTF("-1");
    jobjectArray result = env->NewObjectArray(n, env->GetObjectClass(minusOne), minusOne);
    Molecule q;
    {
        // Slots 0 to 4 of query hold atoms, first, second, types and the bond count as text.
        Text qa(env, query, 0), qf(env, query, 1), qs(env, query, 2), qt(env, query, 3), qb(env, query, 4);
        q = build(qa.chars, qf.chars, qs.chars, qt.chars, std::atoi(qb.chars));
    }
    // Computed once and reused for every target, since it depends only on the query.
    const std::vector<std::size_t> order = boost::vertex_order_by_mult(q);  // once per query
    jint* bonds = env->GetIntArrayElements(bondCounts, nullptr);
    jint* atomCount = env->GetIntArrayElements(atomCounts, nullptr);
    for (jsize i = 0; i < n; ++i) {
        // These Text objects are destroyed at the end of each pass, so local references do not
        // pile up across n targets.
        Text ta(env, atoms, i), tf(env, first, i), ts(env, second, i), tt(env, types, i);
        const Molecule target = build(ta.chars, tf.chars, ts.chars, tt.chars, bonds[i]);
        // A query with more atoms than the target cannot map injectively, so the search is
        // skipped.
        if (boost::num_vertices(q) <= boost::num_vertices(target) && contains(q, order, target)) {
            jobject id = env->GetObjectArrayElement(ids, i);
            env->SetObjectArrayElement(result, i, id);
            env->DeleteLocalRef(id);
        }
    }
    // JNI_ABORT hands back the elements without copying anything back, since they were only read.
    env->ReleaseIntArrayElements(bondCounts, bonds, JNI_ABORT);
    env->ReleaseIntArrayElements(atomCounts, atomCount, JNI_ABORT);
    std::fputs("finish dll\n", stdout);
    return result;
}
