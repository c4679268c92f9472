// The entry points a host calls, in the order the Android side does: the
// renderer-initialised hook once a drawing surface exists, then the
// background/foreground hooks. Main thread only.
#pragma once

class AppDelegate;

#include "engine/base/Types.h"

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

// The drawing surface was made again (a phone's GL context was lost and
// remade): the game draws through `view` from now on. The caller keeps
// owning the view and must not free the old one before this call.
void replaceView(eng::Renderer* view);

// One frame of `seconds` when the frame loop runs; false when it does not.
bool drawFrame(float seconds);

// Touches in design points, by the platform's pointer id.
void touchBegan(int id, eng::Vec2 design);
void touchMoved(int id, eng::Vec2 design);
void touchEnded(int id, eng::Vec2 design);
void touchCancelled(int id, eng::Vec2 design);
// The device's back key.
void backKey();

// A point of a surface of width x height pixels (origin top left, y down)
// in design points (origin bottom left, y up), stretched as the view is.
eng::Vec2 surfaceToDesign(float x, float y, int width, int height);

// Ends the application: the director is reset and the application object
// destroyed, so a later rendererInitialised starts afresh (host exit, tests).
void shutdown();

}  // namespace app
