// JniHelper against a real JVM made in this process, calling the static
// methods of the stand-in activity class.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <thread>

#include "engine/platform/JniHelper.h"

using eng::JniHelper;

namespace {

const std::string kActivity = "com/nordwick/tilegame/tilemain";

// JNI supports only one VM per process, so every test shares this one. The static initialiser runs
// once, and a failed creation is remembered as null as well, not tried again.
JavaVM* sharedVm() {
    static JavaVM* vm = [] {
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        std::string classpath = std::string("-Djava.class.path=") + JNI_TEST_CLASSPATH;
        JavaVMOption options[2];
        // The option type takes a plain char*, hence the casts. classpath owns the text, so it has
        // to stay in scope until JNI_CreateJavaVM has returned.
        options[0].optionString = const_cast<char*>(classpath.c_str());
        options[1].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not recognise makes creation fail instead of being skipped.
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// The VM is taken away again after each test, so a test without this fixture does not inherit it,
// whatever order they run in.
class Jni : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(sharedVm(), nullptr) << "no JVM could be created";
        JniHelper::setJavaVM(sharedVm());
    }
    void TearDown() override { JniHelper::setJavaVM(nullptr); }
};

}  // namespace

TEST(JniWithoutVm, EveryCallFailsQuietly) {
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kActivity, "getFreeMoney", 2));
    std::string text = "unchanged";
    // The string goes in with a value to show that a failed call leaves its output argument alone.
    EXPECT_FALSE(JniHelper::callStaticStringMethod(text, kActivity, "getExtraData"));
    EXPECT_EQ(text, "unchanged");
}

TEST_F(Jni, StaticMethodsWithSignaturesFromTheArguments) {
    int sum = 0;
    // The C++ argument types select the Java signature: two ints find add, while the two strings
    // passed to it further down do not.
    ASSERT_TRUE(JniHelper::callStaticIntMethod(sum, kActivity, "add", 2, 40));
    EXPECT_EQ(sum, 42);

    std::string echoed;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(echoed, kActivity, "echo", "abc", true, 1.5f));
    EXPECT_EQ(echoed, "ABC:1.5");

    // Non-ASCII text survives the trip both ways.
    std::string extra;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(extra, kActivity, "getExtraData"));
    EXPECT_EQ(extra, "{\"v\":3,\"img\":\"\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC\"}");

    bool more = false;
    ASSERT_TRUE(JniHelper::callStaticBooleanMethod(more, kActivity, "hasMoreGameBtn"));
    EXPECT_TRUE(more);

    // track returns nothing, so getLastText reads back what arrived. A std::string and plain
    // literals are mixed on purpose.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kActivity, "track", std::string("level"), "true", "12"));
    std::string last;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(last, kActivity, "getLastText"));
    EXPECT_EQ(last, "level/true/12");
}

TEST_F(Jni, MissingMethodsAndJavaExceptionsStayOnTheJavaSide) {
    int calls = -1;
    ASSERT_TRUE(JniHelper::callStaticIntMethod(calls, kActivity, "getCalls"));

    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kActivity, "noSuchMethod"));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("com/nordwick/tilegame/NoSuchClass", "showAds", 1));
    // Right name, wrong argument types: a different signature, not found.
    int wrong = 0;
    EXPECT_FALSE(JniHelper::callStaticIntMethod(wrong, kActivity, "add", "2", "40"));

    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kActivity, "fail"));
    EXPECT_TRUE(JniHelper::lastCallThrew());

    // The VM is still usable, and none of the failed lookups reached Java.
    int after = -1;
    ASSERT_TRUE(JniHelper::callStaticIntMethod(after, kActivity, "getCalls"));
    // The flag describes the latest call only: fail set it, and the successful getCalls just
    // before this line cleared it.
    EXPECT_FALSE(JniHelper::lastCallThrew());
    EXPECT_EQ(after, calls);
    ASSERT_TRUE(JniHelper::callStaticIntMethod(after, kActivity, "add", 1, 1));
    EXPECT_EQ(after, 2);
}

TEST_F(Jni, OtherThreadsAreAttachedOnFirstUse) {
    int sum = 0;
    bool ok = false;
    std::thread worker([&] {
        ok = JniHelper::callStaticIntMethod(sum, kActivity, "add", 5, 6);
        // JNI requires a natively attached thread to detach before it ends. The helper attached
        // it, but the detaching is done here.
        sharedVm()->DetachCurrentThread();
    });
    // After the join the worker's writes to ok and sum are visible here, so neither needs a lock.
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(sum, 11);
}
