// Runs actions at the same time; it lasts as long as the longest. Each child
// gets its last update (1) exactly once, when its own time is up.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace eng {

class Spawn : public ActionInterval {
public:
    Spawn* clone() const override;

    // create(a, b, ...) takes any action pointers; null entries are skipped
    // (so a trailing nullptr is harmless).
    template <typename... Actions,
              typename = std::enable_if_t<(std::is_convertible_v<Actions, FiniteTimeAction*> && ...)>>
    static Spawn* create(Actions... actions) {
        return createWithVector(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return createWithVector(actions); }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);

    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Spawn() = default;
    std::vector<FiniteTimeAction*> _actions;
    std::vector<bool> _running;
};

}  // namespace eng
