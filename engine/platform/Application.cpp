/*
 * Keeps the current application pointer, set by the constructor and cleared by the destructor.
 */
#include "engine/platform/Application.h"

namespace eng {
namespace {
Application* g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

Application::Application() { g_application = this; }

Application::~Application() {
    // Destroying an older instance leaves a newer one registered.
    if (g_application == this) g_application = nullptr;
}

}  // namespace eng
