// The entry points a host calls, in the order the Android side does: the
// renderer-initialised hook once a drawing surface exists, then the
// background/foreground hooks. Main thread only.
#pragma once

class AppDelegate;

namespace eng {
class Renderer;
}

namespace app {

// If there is no view yet: sets the frame size, makes the application with
// `view` as its view and runs it (the launch sequence). Otherwise (a
// recreated surface) does nothing. True when this call launched the game.
bool rendererInitialised(eng::Renderer* view, int width, int height);

// Null before the first rendererInitialised.
AppDelegate* application();

void enterBackground();
void enterForeground();

// Whether the host should step frames now.
bool isFrameLoopRunning();

// Ends the application: the director is reset and the application object
// destroyed, so a later rendererInitialised starts afresh (host exit, tests).
void shutdown();

}  // namespace app
