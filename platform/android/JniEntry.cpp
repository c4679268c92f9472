// The native entry points the Java activity calls. Everything the game does
// starts here on Android: JNI_OnLoad hands over the VM, the renderer hook
// starts the game once, and the frame and life-cycle hooks drive it.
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
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/OffscreenRenderer.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

std::unique_ptr<eng::OffscreenRenderer>& view() {
    static std::unique_ptr<eng::OffscreenRenderer> v;
    return v;
}

std::string toString(JNIEnv* env, jstring s) { return eng::JniHelper::jstringToString(env, s); }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring assets,
                                                                               jstring writable) {
    std::string a = toString(env, assets), w = toString(env, writable);
    if (!a.empty()) eng::FileUtils::getInstance()->addSearchPath(a);
    if (!w.empty()) eng::FileUtils::getInstance()->setWritablePath(w);
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                          jint height) {
    if (app::application()) {
        // The surface was recreated: the game keeps its view.
        app::rendererInitialised(view().get(), width, height);
        return;
    }
    if (width <= 0 || height <= 0) {
        eng::logLevel(eng::LogLevel::Error, "nativeInit: bad surface size %d x %d", int(width), int(height));
        return;
    }
    view() = std::make_unique<eng::OffscreenRenderer>(int(width), int(height));
    app::rendererInitialised(view()->isValid() ? view().get() : nullptr, width, height);
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeRender(JNIEnv*, jclass) {
    if (!app::application() || !app::isFrameLoopRunning()) return;
    eng::Director::getInstance()->stepFrame(kFrameSeconds);
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeOnPause(JNIEnv*, jclass) {
    app::enterBackground();
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeOnResume(JNIEnv*, jclass) {
    app::enterForeground();
}

// One line of "key=value" pairs about the native side, for the activity's
// diagnostics and instrumentation tests.
JNIEXPORT jstring JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeStatus(JNIEnv* env, jclass) {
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
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_tilemain_onReceiveRewardCallback(JNIEnv*, jobject,
                                                                                    jboolean success, jint kind) {
    bridge::onRewardCallback(success != JNI_FALSE, int(kind));
}

}  // extern "C"
