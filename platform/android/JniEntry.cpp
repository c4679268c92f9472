// The native entry points the Java activity calls. Everything the game does
// starts here on Android: JNI_OnLoad hands over the VM, the renderer's hooks
// (surface created, draw a frame, touches, back key, pause, resume) drive the
// same application code as the desktop host (app/AppEntry).
//
// Drawing: the GL ES 2 renderer draws into the GL context the activity's
// GLSurfaceView made current on this thread. Without a current context (a
// JVM on a desktop, the tests) libgame makes a headless EGL context of its
// own, and as a last resort draws into the software target, so frames are
// always drawn for real.
//
// Every entry point checks its arguments (a refusal is logged) and lets no
// exception through to the JVM (eng::guarded).
#include <jni.h>

#include <EGL/egl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppEntry.h"
#include "bridge/RewardCallback.h"
#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/GlesSurface.h"
#include "engine/render/OffscreenRenderer.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// No phone screen comes near this; a larger surface is a wrong argument.
constexpr jint kMaxSurfaceSide = 8192;
// A path the activity hands over is a folder name, never a document.
constexpr size_t kMaxPathLength = 4096;
// Video kinds the bridge asks for (0 to 5).
constexpr jint kMaxVideoKind = 5;
// Pointer ids of one gesture; Android's are small.
constexpr jint kMaxPointerId = 1023;
constexpr jsize kMaxPointers = 32;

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

// The view the game draws through, and what it is.
struct View {
    std::unique_ptr<eng::Renderer> renderer;
    const char* kind = "none";  // "gles" (activity's context), "egl" (own), "software"
    int width = 0, height = 0;
};

View& view() {
    static View v;
    return v;
}

// The thread the renderer hooks run on: the game's thread.
std::thread::id& gameThread() {
    static std::thread::id id;
    return id;
}

// Makes the renderer for a surface of width x height on this thread.
View makeView(int width, int height) {
    View v;
    v.width = width;
    v.height = height;
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        auto gl = std::make_unique<eng::GlesRenderer>();
        if (gl->isValid()) {
            gl->setOutputSize(width, height);
            v.renderer = std::move(gl);
            v.kind = "gles";
            return v;
        }
        eng::logLevel(eng::LogLevel::Error, "nativeInit: the current GL context cannot run the renderer");
    }
    if (auto own = eng::GlesSurface::createHeadless(width, height)) {
        eng::log("nativeInit: no GL context is current; drawing into a headless EGL context");
        v.renderer = std::move(own);
        v.kind = "egl";
        return v;
    }
    auto soft = std::make_unique<eng::OffscreenRenderer>(width, height);
    if (soft->isValid()) {
        eng::log("nativeInit: no GL ES available; drawing into the software target");
        v.renderer = std::move(soft);
        v.kind = "software";
    }
    return v;
}

bool pointerIdOk(const char* entry, jint id) {
    if (id >= 0 && id <= kMaxPointerId) return true;
    eng::logLevel(eng::LogLevel::Error, "%s: refused pointer id %d (0 to %d)", entry, int(id), int(kMaxPointerId));
    return false;
}

bool pointOk(const char* entry, jfloat x, jfloat y) {
    // NaN fails both comparisons; far outside the surface is still a finger
    // that slid off the edge, but not a thousand screens away.
    const float limit = float(kMaxSurfaceSide) * 4.f;
    if (x >= -limit && x <= limit && y >= -limit && y <= limit) return true;
    eng::logLevel(eng::LogLevel::Error, "%s: refused touch point (%g, %g)", entry, double(x), double(y));
    return false;
}

bool ready(const char* entry) {
    if (app::application() && view().renderer) return true;
    eng::logLevel(eng::LogLevel::Warn, "%s: refused before the surface was created", entry);
    return false;
}

enum class Phase { Began, Moved, Ended, Cancelled };

void touch(const char* entry, Phase phase, jint id, jfloat x, jfloat y) {
    if (!ready(entry) || !pointerIdOk(entry, id) || !pointOk(entry, x, y)) return;
    const eng::Vec2 p = app::surfaceToDesign(x, y, view().width, view().height);
    switch (phase) {
        case Phase::Began: app::touchBegan(int(id), p); break;
        case Phase::Moved: app::touchMoved(int(id), p); break;
        case Phase::Ended: app::touchEnded(int(id), p); break;
        case Phase::Cancelled: app::touchCancelled(int(id), p); break;
    }
}

// Several pointers at once (moves and cancels arrive for every finger).
void touches(JNIEnv* env, const char* entry, Phase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!env || !ids || !xs || !ys) {
        eng::logLevel(eng::LogLevel::Error, "%s: refused null pointer arrays", entry);
        return;
    }
    const jsize n = env->GetArrayLength(ids);
    if (n != env->GetArrayLength(xs) || n != env->GetArrayLength(ys) || n > kMaxPointers) {
        eng::logLevel(eng::LogLevel::Error, "%s: refused pointer arrays of lengths %d, %d, %d", entry, int(n),
                      int(env->GetArrayLength(xs)), int(env->GetArrayLength(ys)));
        return;
    }
    std::vector<jint> i(size_t(n) + 1);
    std::vector<jfloat> x(size_t(n) + 1), y(size_t(n) + 1);
    env->GetIntArrayRegion(ids, 0, n, i.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return;
    }
    for (jsize k = 0; k < n; ++k) touch(entry, phase, i[size_t(k)], x[size_t(k)], y[size_t(k)]);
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

// GLSurfaceView.Renderer.onSurfaceCreated/onSurfaceChanged: a (new) GL
// context is current. Its objects are gone with the old context, so the view
// is made again every time; the game itself starts only once.
JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    eng::guardedCall("nativeInit", [&] {
        if (!surfaceSizeOk("nativeInit", width, height)) return;
        gameThread() = std::this_thread::get_id();
        if (app::application()) {
            // A recreated surface: the old context and its objects are gone.
            // The old view is let go first, so that freeing it can never
            // touch objects of the new context; the game keeps its state.
            app::replaceView(nullptr);
            view() = View{};
            View fresh = makeView(int(width), int(height));
            if (!fresh.renderer) {
                eng::logLevel(eng::LogLevel::Error, "nativeInit: no way to draw a %d x %d surface", int(width),
                              int(height));
                return;
            }
            view() = std::move(fresh);
            app::replaceView(view().renderer.get());
            eng::Director::getInstance()->setFrameSize(float(width), float(height));
            return;
        }
        View fresh = makeView(int(width), int(height));
        if (!fresh.renderer) {
            eng::logLevel(eng::LogLevel::Error, "nativeInit: no way to draw a %d x %d surface", int(width),
                          int(height));
            return;
        }
        view() = std::move(fresh);
        app::rendererInitialised(view().renderer.get(), width, height);
    });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeRender(JNIEnv*, jclass) {
    eng::guardedCall("nativeRender", [] {
        if (!app::application()) return;
        app::drawFrame(kFrameSeconds);
    });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x,
                                                                                  jfloat y) {
    eng::guardedCall("nativeTouchesBegin", [&] { touch("nativeTouchesBegin", Phase::Began, id, x, y); });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                                jfloat y) {
    eng::guardedCall("nativeTouchesEnd", [&] { touch("nativeTouchesEnd", Phase::Ended, id, x, y); });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                                 jfloatArray xs, jfloatArray ys) {
    eng::guardedCall("nativeTouchesMove", [&] { touches(env, "nativeTouchesMove", Phase::Moved, ids, xs, ys); });
}

JNIEXPORT void JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                                   jfloatArray xs, jfloatArray ys) {
    eng::guardedCall("nativeTouchesCancel",
                     [&] { touches(env, "nativeTouchesCancel", Phase::Cancelled, ids, xs, ys); });
}

// The back key; true when the game took it (it always does once running:
// leaving is the title page's decision, through the bridge's exitGame).
JNIEXPORT jboolean JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeKeyBack(JNIEnv*, jclass) {
    bool taken = false;
    eng::guardedCall("nativeKeyBack", [&] {
        if (!ready("nativeKeyBack")) return;
        app::backKey();
        taken = true;
    });
    return taken ? JNI_TRUE : JNI_FALSE;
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
    jstring out = nullptr;
    eng::guardedCall("nativeStatus", [&] {
        AppDelegate* a = app::application();
        eng::Director* d = eng::Director::getInstance();
        eng::Size frame = d->getFrameSize();
        bridge::RewardRecord r = bridge::lastReward();
        const View& v = view();
        // Pixels of the last frame that differ from its first pixel: a frame
        // that was really drawn is not one flat colour.
        long lit = -1;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (v.renderer && v.renderer->readPixels(w, h, rgba) && rgba.size() >= 4) {
            lit = 0;
            for (size_t k = 4; k + 3 < rgba.size(); k += 4)
                if (rgba[k] != rgba[0] || rgba[k + 1] != rgba[1] || rgba[k + 2] != rgba[2]) ++lit;
        }
        char text[400];
        std::snprintf(text, sizeof text,
                      "vm=%d app=%d launches=%d frames=%llu frame=%dx%d paused=%d scene=%d reward=%d,%d,%d "
                      "draws=%d view=%s lit=%ld",
                      eng::JniHelper::getJavaVM() ? 1 : 0, a ? 1 : 0, a ? a->getLaunchCount() : 0,
                      static_cast<unsigned long long>(d->getTotalFrames()), int(frame.width), int(frame.height),
                      d->isPaused() ? 1 : 0, d->getRunningScene() ? 1 : 0, r.count, r.success ? 1 : 0, r.kind,
                      v.renderer ? v.renderer->frameStats().drawCalls : 0, v.kind, lit);
        out = env->NewStringUTF(text);
    });
    return out;
}

// The activity's answer to a rewarded video. It must come on the game's
// thread; one from elsewhere is handed to the game thread's next frame.
JNIEXPORT void JNICALL Java_com_nordwick_tilegame_tilemain_onReceiveRewardCallback(JNIEnv*, jclass, jboolean success,
                                                                                   jint kind) {
    eng::guardedCall("onReceiveRewardCallback", [&] {
        if (kind < 0 || kind > kMaxVideoKind) {
            eng::logLevel(eng::LogLevel::Error, "onReceiveRewardCallback: refused video kind %d (0 to %d)", int(kind),
                          int(kMaxVideoKind));
            return;
        }
        const bool ok = success != JNI_FALSE;
        if (gameThread() != std::thread::id() && std::this_thread::get_id() != gameThread()) {
            eng::Director::getInstance()->getScheduler()->performFunctionInMainThread(
                [ok, kind] { bridge::onRewardCallback(ok, int(kind)); });
            return;
        }
        bridge::onRewardCallback(ok, int(kind));
    });
}

}  // extern "C"
