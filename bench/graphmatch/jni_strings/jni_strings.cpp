// The cost of each JNI way of reading the characters of many short Java strings, as the
// structure search reads a target's four lists: native methods that walk four string
// arrays and read every element one way, summing the characters so that nothing is
// skipped. Built and driven by run.sh; not part of the product.
#include <jni.h>

#include <cstdint>
#include <vector>

namespace {

enum Way : jint {
    kFetchOnly,  // GetObjectArrayElement alone
    kLength,     // + GetStringLength
    kRegion,     // + GetStringRegion (UTF-16 into a reused buffer)
    kUtfRegion,  // GetStringLength + GetStringUTFRegion (modified UTF-8 into a reused buffer)
    kUtfChars,   // GetStringUTFChars + ReleaseStringUTFChars (a copy the JVM allocates)
    kChars,      // GetStringLength + GetStringChars + ReleaseStringChars
    kCritical,   // GetStringLength + GetStringCritical + ReleaseStringCritical
    kWays
};

constexpr jsize kFrameTargets = 64;

template <class Char>
std::uint64_t sum(const Char* p, jsize n) {
    std::uint64_t s = 0;
    for (jsize i = 0; i < n; ++i) s += static_cast<std::uint64_t>(p[i]);
    return s;
}

// The characters of a string the JVM lends (a pointer given back after use).
template <class Get, class Release>
std::uint64_t sumBorrowed(JNIEnv* env, jstring s, Get get, Release release) {
    const jsize n = env->GetStringLength(s);
    const jchar* p = (env->*get)(s, nullptr);
    const std::uint64_t t = sum(p, n);
    (env->*release)(s, p);
    return t;
}

std::uint64_t readOne(JNIEnv* env, jint way, jstring s, std::vector<jchar>& chars, std::vector<char>& bytes) {
    switch (way) {
        case kFetchOnly:
            return s != nullptr;
        case kLength:
            return static_cast<std::uint64_t>(env->GetStringLength(s));
        case kRegion: {
            const jsize n = env->GetStringLength(s);
            if (chars.size() < static_cast<std::size_t>(n)) chars.resize(static_cast<std::size_t>(n));
            env->GetStringRegion(s, 0, n, chars.data());
            return sum(chars.data(), n);
        }
        case kUtfRegion: {
            const jsize n = env->GetStringLength(s);
            // Modified UTF-8 takes up to three bytes per character, and a closing NUL.
            if (bytes.size() < 3 * static_cast<std::size_t>(n) + 1) bytes.resize(3 * static_cast<std::size_t>(n) + 1);
            env->GetStringUTFRegion(s, 0, n, bytes.data());
            return sum(bytes.data(), n);
        }
        case kUtfChars: {
            const char* p = env->GetStringUTFChars(s, nullptr);
            std::uint64_t t = 0;
            for (const char* q = p; *q; ++q) t += static_cast<std::uint64_t>(*q);
            env->ReleaseStringUTFChars(s, p);
            return t;
        }
        case kChars:
            return sumBorrowed(env, s, &JNIEnv::GetStringChars, &JNIEnv::ReleaseStringChars);
        case kCritical:
            return sumBorrowed(env, s, &JNIEnv::GetStringCritical, &JNIEnv::ReleaseStringCritical);
    }
    return 0;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL Java_JniStrings_ways(JNIEnv*, jclass) { return kWays; }

extern "C" JNIEXPORT jlong JNICALL Java_JniStrings_read(JNIEnv* env, jclass, jint way, jobjectArray a, jobjectArray b,
                                                        jobjectArray c, jobjectArray d) {
    const jobjectArray lists[] = {a, b, c, d};
    const jsize n = env->GetArrayLength(a);
    std::vector<jchar> chars(256);
    std::vector<char> bytes(1024);
    std::uint64_t total = 0;
    for (jsize start = 0; start < n; start += kFrameTargets) {
        if (env->PushLocalFrame(4 * kFrameTargets) != 0) return -1;
        for (jsize i = start; i < n && i < start + kFrameTargets; ++i) {
            for (const jobjectArray list : lists) {
                total += readOne(env, way, static_cast<jstring>(env->GetObjectArrayElement(list, i)), chars, bytes);
            }
        }
        env->PopLocalFrame(nullptr);
    }
    return static_cast<jlong>(total);
}
