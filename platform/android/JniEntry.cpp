// The native entry points the Java activity calls. Everything the game does
// starts here on Android: JNI_OnLoad hands over the VM, the renderer hook
// starts the game once, and the frame and life-cycle hooks drive it.
//
// Every entry point checks its arguments (refused with an error line) and
// lets no exception through to the JVM (eng::guarded).
//
// Drawing: there is no OpenGL ES backend yet, so frames are drawn into the
// engine's offscreen target, sized to the surface.
#include <jni.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/AppEntry.h"
#include "bridge/RewardCallback.h"
#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/OffscreenRenderer.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// No phone screen comes near this; the offscreen view of a larger surface
// would take gigabytes before the first frame.
constexpr jint kMaxSurfaceSide = 8192;
// A path the activity hands over is a folder name, never a document.
constexpr size_t kMaxPathLength = 4096;
// Video kinds the bridge asks for (0 to 5).
constexpr jint kMaxVideoKind = 5;

bool surfaceSizeOk(const char* entry, jint width, jint height) {
    if (width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide) return true;
    eng::logLevel(eng::LogLevel::Error, "%s: refused surface size %d x %d (1 to %d a side)", entry, int(width),
                  int(height), int(kMaxSurfaceSide));
    return false;
}

// A path argument: false (logged) when null, empty, absurdly long or not
// readable as text.
bool pathArgument(JNIEnv* env, jstring s, const char* what, std::string& out) {
    out.clear();
    if (!env || !s) {
        eng::logLevel(eng::LogLevel::Error, "nativeSetPaths: no %s path (null)", what);
        return false;
    }
    out = eng::JniHelper::jstringToString(env, s);
    if (out.empty() || out.size() > kMaxPathLength || out.find('\0') != std::string::npos) {
        eng::logLevel(eng::LogLevel::Error, "nativeSetPaths: refused %s path of %zu bytes", what, out.size());
        out.clear();
        return false;
    }
    return true;
}

std::unique_ptr<eng::OffscreenRenderer>& view() {
    static std::unique_ptr<eng::OffscreenRenderer> v;
    return v;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    if (!vm) {
        eng::logLevel(eng::LogLevel::Error, "JNI_OnLoad: no VM");
        return JNI_ERR;
    }
    eng::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring assets,
                                                                               jstring writable) {
    eng::guardedCall("nativeSetPaths", [&] {
        std::string a, w;
        if (pathArgument(env, assets, "assets", a)) eng::FileUtils::getInstance()->addSearchPath(a);
        if (pathArgument(env, writable, "writable", w)) eng::FileUtils::getInstance()->setWritablePath(w);
    });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                          jint height) {
    eng::guardedCall("nativeInit", [&] {
        // Checked for a recreated surface too: its size becomes the frame size.
        if (!surfaceSizeOk("nativeInit", width, height)) return;
        if (app::application()) {
            // The surface was recreated: the game keeps its view.
            app::rendererInitialised(view().get(), width, height);
            return;
        }
        view() = std::make_unique<eng::OffscreenRenderer>(int(width), int(height));
        app::rendererInitialised(view()->isValid() ? view().get() : nullptr, width, height);
    });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeRender(JNIEnv*, jclass) {
    eng::guardedCall("nativeRender", [] {
        if (!app::application() || !app::isFrameLoopRunning()) return;
        eng::Director::getInstance()->stepFrame(kFrameSeconds);
    });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeOnPause(JNIEnv*, jclass) {
    eng::guardedCall("nativeOnPause", [] { app::enterBackground(); });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeOnResume(JNIEnv*, jclass) {
    eng::guardedCall("nativeOnResume", [] { app::enterForeground(); });
}

// One line of "key=value" pairs about the native side, for the activity's
// diagnostics and instrumentation tests.
JNIEXPORT jstring JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeStatus(JNIEnv* env, jclass) {
    if (!env) return nullptr;
    return eng::guarded("nativeStatus", jstring(nullptr), [&] {
        AppDelegate* a = app::application();
        eng::Director* d = eng::Director::getInstance();
        eng::Size frame = d->getFrameSize();
        bridge::RewardRecord r = bridge::lastReward();
        char text[320];
        std::snprintf(text, sizeof text,
                      "vm=%d app=%d launches=%d frames=%llu frame=%dx%d paused=%d scene=%d reward=%d,%d,%d draws=%d",
                      eng::JniHelper::getJavaVM() ? 1 : 0, a ? 1 : 0, a ? a->getLaunchCount() : 0,
                      static_cast<unsigned long long>(d->getTotalFrames()), int(frame.width), int(frame.height),
                      d->isPaused() ? 1 : 0, d->getRunningScene() ? 1 : 0, r.count, r.success ? 1 : 0, r.kind,
                      view() ? view()->frameStats().drawCalls : 0);
        return env->NewStringUTF(text);
    });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_tilemain_onReceiveRewardCallback(JNIEnv*, jobject,
                                                                                    jboolean success, jint kind) {
    eng::guardedCall("onReceiveRewardCallback", [&] {
        if (kind < 0 || kind > kMaxVideoKind) {
            eng::logLevel(eng::LogLevel::Error, "onReceiveRewardCallback: refused video kind %d (0 to %d)", int(kind),
                          int(kMaxVideoKind));
            return;
        }
        bridge::onRewardCallback(success != JNI_FALSE, int(kind));
    });
}

}  // extern "C"
