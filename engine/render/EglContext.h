// A GL ES 2 context without a window or a display server: Mesa's surfaceless
// platform where it has one, else a 1 x 1 pbuffer on the default display.
// Headless runs and tests draw through the device renderer on it (into the
// renderer's own framebuffer object); on a phone the activity owns the
// context instead and this class is not used.
#pragma once

#include <string>

namespace eng {

class EglContext {
public:
    EglContext();
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // True once a context is current on this thread.
    bool isValid() const { return context_ != nullptr; }
    // Why there is no context (empty when there is one).
    const std::string& error() const { return error_; }
    // The GL_RENDERER string (for logs and benchmark reports).
    std::string rendererName() const;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    std::string error_;
};

}  // namespace eng
