// Finds and calls static Java methods of the activity through JNI. The VM is
// handed over once by JNI_OnLoad; every call attaches the calling thread when
// needed, clears any Java exception it raised (logged, never propagated into
// the game) and frees the local references it made.
//
// Without a VM (the desktop host, unit tests) every call logs once and reports
// failure, so game code needs no platform checks of its own.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace eng {

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment (attached on first use); null without a VM.
    static JNIEnv* getEnv();

    struct MethodInfo {
        JNIEnv* env = nullptr;
        jclass classID = nullptr;  // a local reference: release with env->DeleteLocalRef
        jmethodID methodID = nullptr;
    };
    // className in slash form ("com/nordwick/tilegame/tilemain"); signature
    // in JNI form ("(II)V"). False (and a log line) when either is missing.
    static bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    static std::string jstringToString(JNIEnv* env, jstring text);

    // Calls with the signature derived from the argument types: int, bool,
    // float, double, long long, const char* and std::string are supported.
    template <typename... Args>
    static bool callStaticVoidMethod(const std::string& className, const std::string& method, Args... args);
    template <typename... Args>
    static bool callStaticBooleanMethod(bool& result, const std::string& className, const std::string& method,
                                        Args... args);
    template <typename... Args>
    static bool callStaticIntMethod(int& result, const std::string& className, const std::string& method, Args... args);
    template <typename... Args>
    static bool callStaticStringMethod(std::string& result, const std::string& className, const std::string& method,
                                       Args... args);

    // True when the last call raised a Java exception (it was cleared).
    static bool lastCallThrew();

private:
    enum class Ret { Void, Boolean, Int, String };

    struct Arguments {
        std::string signature = "(";
        std::vector<jvalue> values;
        std::vector<std::string> strings;  // converted to jstring at call time
        std::vector<int> stringSlots;
    };
    static void add(Arguments& a, int v) {
        a.signature += "I";
        push(a).i = v;
    }
    static void add(Arguments& a, bool v) {
        a.signature += "Z";
        push(a).z = v ? JNI_TRUE : JNI_FALSE;
    }
    static void add(Arguments& a, float v) {
        a.signature += "F";
        push(a).f = v;
    }
    static void add(Arguments& a, double v) {
        a.signature += "D";
        push(a).d = v;
    }
    static void add(Arguments& a, long long v) {
        a.signature += "J";
        push(a).j = jlong(v);
    }
    static void add(Arguments& a, const char* v) { addString(a, v ? v : ""); }
    static void add(Arguments& a, const std::string& v) { addString(a, v); }
    static void addString(Arguments& a, const std::string& v) {
        a.signature += "Ljava/lang/String;";
        a.stringSlots.push_back(int(a.values.size()));
        a.strings.push_back(v);
        push(a).l = nullptr;
    }
    static jvalue& push(Arguments& a) {
        a.values.push_back(jvalue{});
        return a.values.back();
    }

    struct Result {
        bool z = false;
        int i = 0;
        std::string s;
    };
    static bool invoke(const std::string& className, const std::string& method, Arguments& args, Ret ret,
                       Result& result);

    template <typename... Args>
    static Arguments pack(Args... args) {
        Arguments a;
        (add(a, args), ...);
        a.signature += ")";
        return a;
    }
};

template <typename... Args>
bool JniHelper::callStaticVoidMethod(const std::string& className, const std::string& method, Args... args) {
    Arguments a = pack(args...);
    Result r;
    return invoke(className, method, a, Ret::Void, r);
}

template <typename... Args>
bool JniHelper::callStaticBooleanMethod(bool& result, const std::string& className, const std::string& method,
                                        Args... args) {
    Arguments a = pack(args...);
    Result r;
    if (!invoke(className, method, a, Ret::Boolean, r)) return false;
    result = r.z;
    return true;
}

template <typename... Args>
bool JniHelper::callStaticIntMethod(int& result, const std::string& className, const std::string& method,
                                    Args... args) {
    Arguments a = pack(args...);
    Result r;
    if (!invoke(className, method, a, Ret::Int, r)) return false;
    result = r.i;
    return true;
}

template <typename... Args>
bool JniHelper::callStaticStringMethod(std::string& result, const std::string& className, const std::string& method,
                                       Args... args) {
    Arguments a = pack(args...);
    Result r;
    if (!invoke(className, method, a, Ret::String, r)) return false;
    result = r.s;
    return true;
}

}  // namespace eng
