// Borrowed JNI references, arrays and texts, handed back to the JVM when they go out of
// scope, so that a call gives back everything it holds on every way out of it.
#pragma once

#include <jni.h>

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "failure.hpp"
#include "molecule.hpp"

namespace graphmatch {

// A JNI function failed and left its own Java exception pending: the call returns at
// once (after releasing what it holds) and the front end sees that exception.
struct JavaPending {};

inline void checkJava(JNIEnv* env) {
    if (env->ExceptionCheck()) throw JavaPending{};
}

template <class T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef& operator=(LocalRef&&) = delete;
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }

    T get() const { return ref_; }
    T release() { return std::exchange(ref_, nullptr); }

private:
    JNIEnv* env_;
    T ref_;
};

// The elements of an int array, released without copying back (nothing is written).
class IntElements {
public:
    IntElements(JNIEnv* env, jintArray array)
        : env_(env), array_(array), elements_(env->GetIntArrayElements(array, nullptr)) {
        if (!elements_) {
            checkJava(env);
            throw std::bad_alloc();
        }
    }
    IntElements(const IntElements&) = delete;
    IntElements& operator=(const IntElements&) = delete;
    ~IntElements() { release(); }

    jint operator[](std::size_t i) const { return elements_[i]; }

    void release() {
        if (elements_) env_->ReleaseIntArrayElements(array_, std::exchange(elements_, nullptr), JNI_ABORT);
    }

private:
    JNIEnv* env_;
    jintArray array_;
    jint* elements_;
};

// A frame of local references: every reference made while it is open is let go of at
// once when it closes, which spares a DeleteLocalRef per reference. It must not close
// before the references made in it are done with.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env->PushLocalFrame(capacity) != 0) throw JavaPending{};  // it left an OutOfMemoryError
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }

private:
    JNIEnv* env_;
};

// Element i of a string array, as a reference that the caller (or its LocalFrame) lets go
// of; a null element is a NullPointerException naming it. The caller has checked the
// array's length, so the JVM has no exception to raise here (nor in reading the whole of
// a string below).
inline jstring requireElement(JNIEnv* env, jobjectArray array, jsize i, const char* arrayName) {
    const auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
    if (!s) throw Failure(JavaError::NullPointer, std::string(arrayName) + "[" + std::to_string(i) + "] is null");
    return s;
}

inline LocalRef<jstring> stringElement(JNIEnv* env, jobjectArray array, jsize i, const char* arrayName) {
    return LocalRef<jstring>(env, requireElement(env, array, i, arrayName));
}

// A string's UTF-16 text, copied into memory kept from one string to the next: the same
// characters that GetStringUTFChars would give, without an allocation per string.
class TextBuffer {
public:
    Text<jchar> read(JNIEnv* env, jstring s) {
        const jsize length = env->GetStringLength(s);
        if (chars_.size() < static_cast<std::size_t>(length)) chars_.resize(static_cast<std::size_t>(length));
        if (length > 0) env->GetStringRegion(s, 0, length, chars_.data());
        return {chars_.data(), static_cast<std::size_t>(length)};
    }

    // Element i of a string array, read and let go of at once.
    Text<jchar> readElement(JNIEnv* env, jobjectArray array, jsize i, const char* arrayName) {
        return read(env, stringElement(env, array, i, arrayName).get());
    }

private:
    std::vector<jchar> chars_;
};

}  // namespace graphmatch
