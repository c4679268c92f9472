/*
 * Builds a GL ES 2 context in the constructor and takes it down in the destructor. The constructor
 * tries a surfaceless display first and the default display second, then picks a config, creates
 * the context, adds a 1 x 1 pbuffer where a surface is needed, and makes it all current. A step
 * that fails leaves its reason in error_ and returns early with context_ still null.
 */
#include "engine/render/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Matches whole names in a space-separated list. A hit counts when it starts the list or follows a
// space, and ends at a space or the final NUL, so "EGL_foo" is not found inside "EGL_foo_bar".
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

EGLDisplay surfacelessDisplay() {
    // Asking with EGL_NO_DISPLAY yields the client extensions, which are known before a display
    // exists; null here makes hasExtension return false.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

EglContext::EglContext() {
    bool surfaceless = true;
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        surfaceless = false;
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error_ = "no EGL display";
        return;
    }
    // Stored as soon as the display is initialised, so the destructor terminates it even when a
    // later step fails.
    display_ = display;
    // A surfaceless display alone is not enough: without this extension the context still needs a
    // surface, so a pbuffer is made on the same display.
    if (surfaceless && !hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        surfaceless = false;

    // The surface type is spelled out even when it is 0, because EGL's default asks for window
    // support.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_SURFACE_TYPE,
                                       surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1) {
        error_ = "no EGL configuration for GL ES 2";
        return;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error_ = "EGL cannot bind GL ES";
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error_ = "EGL refuses a GL ES 2 context";
        return;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display, context);
            error_ = "EGL refuses a pbuffer";
            return;
        }
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        error_ = "EGL cannot make the context current";
        return;
    }
    // Set last, so isValid() is true only after eglMakeCurrent has succeeded.
    context_ = context;
    surface_ = surface == EGL_NO_SURFACE ? nullptr : surface;
    logLevel(LogLevel::Info, "EGL %d.%d, %s, %s", major, minor, surfaceless ? "surfaceless" : "pbuffer",
             rendererName().c_str());
}

EglContext::~EglContext() {
    if (!display_) return;
    // Unbind first: EGL puts off destroying a surface or context while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    eglTerminate(display_);
}

std::string EglContext::rendererName() const {
    if (!context_) return std::string();
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace eng
