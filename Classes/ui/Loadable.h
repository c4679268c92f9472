// Something that loads in numbered steps, so a loading screen can spread the
// work over frames and show progress.
#pragma once

namespace KITE_GAME_LIB {

class Loadable {
public:
    virtual ~Loadable() = default;
    virtual int getStepCount() = 0;
    virtual void stepNext(int step) = 0;
    virtual void onLoadComplete() {}
};

}  // namespace KITE_GAME_LIB
