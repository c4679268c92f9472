/*
 * Calls static Java methods from native code. invoke completes the signature, finds class and
 * method, creates the Java strings, makes the call that fits the return type, and then clears any
 * exception and frees its local references. setJavaVM has to come first; without a VM the lookup
 * fails and invoke returns false. Threads share the VM pointer and the class cache, while the
 * record of a thrown exception is kept per thread.
 */
#include "engine/platform/JniHelper.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/base/Log.h"

namespace eng {
namespace {

std::atomic<JavaVM*> theVm{nullptr};
thread_local bool threadThrew = false;

// Classes found so far, as global references. Besides saving lookups this
// matters on Android: FindClass on a thread attached from native code sees
// only the system class loader, so a class first found on a Java thread is
// reused from there.
std::mutex classMutex;
// Callers hold classMutex for as long as they use the returned map.
std::unordered_map<std::string, jclass>& classCache() {
    static std::unordered_map<std::string, jclass> cache;
    return cache;
}

// Logs and clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    logLevel(LogLevel::Warn, "JniHelper: Java exception in %s", what);
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    std::lock_guard<std::mutex> lock(classMutex);
    // Global references belong to the VM they came from.
    static JavaVM* cacheOwner = nullptr;
    // Setting the same VM again keeps the cache; with a different one the cached references no
    // longer mean anything.
    if (vm && vm != cacheOwner) {
        classCache().clear();
        cacheOwner = vm;
    }
    theVm.store(vm);
}

JavaVM* JniHelper::getJavaVM() { return theVm.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = theVm.load();
    if (!vm) {
        static bool warned = false;
        if (!warned) logLevel(LogLevel::Info, "JniHelper: no Java VM on this platform; Java calls are skipped");
        warned = true;
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // A JNIEnv is valid only on its own thread, so it is asked for each time; a native thread not
    // yet known to the VM is attached on demand.
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            logLevel(LogLevel::Error, "JniHelper: cannot attach this thread to the VM");
            return nullptr;
        }
    } else if (rc != JNI_OK) {
        logLevel(LogLevel::Error, "JniHelper: GetEnv failed (%d)", int(rc));
        return nullptr;
    }
    return env;
}

bool JniHelper::getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    info = MethodInfo{};
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = nullptr;
    {
        std::lock_guard<std::mutex> lock(classMutex);
        auto it = classCache().find(className);
        // The cached global reference is turned into a local one, so info.classID can be deleted
        // in the same way however the class was found.
        if (it != classCache().end()) cls = static_cast<jclass>(env->NewLocalRef(it->second));
    }
    if (!cls) {
        cls = env->FindClass(className);
        bool threw = clearException(env, className);  // always: a pending exception poisons later calls
        if (!cls || threw) {
            if (cls) env->DeleteLocalRef(cls);
            logLevel(LogLevel::Warn, "JniHelper: class %s not found", className);
            return false;
        }
        auto global = static_cast<jclass>(env->NewGlobalRef(cls));
        // Failing to cache is not an error: this call goes on with the local reference.
        if (global) {
            std::lock_guard<std::mutex> lock(classMutex);
            classCache().emplace(className, global);
        }
    }
    jmethodID mid = env->GetStaticMethodID(cls, methodName, signature);
    bool threw = clearException(env, methodName);
    if (!mid || threw) {
        logLevel(LogLevel::Warn, "JniHelper: static method %s.%s%s not found", className, methodName, signature);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    // The caller now owns this local reference and has to delete it, as invoke does.
    info.classID = cls;
    info.methodID = mid;
    return true;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringUTFChars");
        return std::string();
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

bool JniHelper::lastCallThrew() { return threadThrew; }

bool JniHelper::invoke(const std::string& className, const std::string& method, Arguments& args, Ret ret,
                       Result& result) {
    // Reset before the lookup, whose own exceptions do not set it. When invoke returns false, the
    // flag thus tells a method that threw from one that was not found.
    threadThrew = false;
    static const char* suffix[] = {"V", "Z", "I", "Ljava/lang/String;"};
    // suffix is indexed by Ret, so its order must follow the enum. Parameters "(I)" with Boolean
    // give "(I)Z".
    std::string signature = args.signature + suffix[int(ret)];
    MethodInfo info;
    if (!getStaticMethodInfo(info, className.c_str(), method.c_str(), signature.c_str())) return false;
    JNIEnv* env = info.env;

    // strings and stringSlots run in parallel: the k-th string goes into the argument at
    // stringSlots[k].
    for (size_t k = 0; k < args.stringSlots.size(); ++k) {
        args.values[size_t(args.stringSlots[k])].l = env->NewStringUTF(args.strings[k].c_str());
    }
    const jvalue* values = args.values.empty() ? nullptr : args.values.data();
    switch (ret) {
        case Ret::Void: env->CallStaticVoidMethodA(info.classID, info.methodID, values); break;
        case Ret::Boolean:
            result.z = env->CallStaticBooleanMethodA(info.classID, info.methodID, values) == JNI_TRUE;
            break;
        case Ret::Int: result.i = int(env->CallStaticIntMethodA(info.classID, info.methodID, values)); break;
        case Ret::String: {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(info.classID, info.methodID, values));
            // The string must not be read while an exception is pending; deleting a local
            // reference is still allowed then.
            if (!env->ExceptionCheck()) result.s = jstringToString(env, text);
            if (text) env->DeleteLocalRef(text);
            break;
        }
    }
    threadThrew = clearException(env, method.c_str());
    // Local references are otherwise freed only on return to Java, which a native thread may never
    // do, so they are deleted here to keep them from piling up.
    for (int slot : args.stringSlots) {
        if (args.values[size_t(slot)].l) env->DeleteLocalRef(args.values[size_t(slot)].l);
    }
    env->DeleteLocalRef(info.classID);
    return !threadThrew;
}

}  // namespace eng
