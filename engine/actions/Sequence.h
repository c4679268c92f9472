// Runs actions one after the other. Zero-length actions (instants, empty
// delays) run at their place in the order, each exactly once, even when
// several fall into one frame; a sequence of instants completes in one step.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace eng {

class Sequence : public ActionInterval {
public:
    Sequence* clone() const override;

    // create(a, b, ...) takes any action pointers; null entries are skipped
    // (so a trailing nullptr is harmless).
    template <typename... Actions,
              typename = std::enable_if_t<(std::is_convertible_v<Actions, FiniteTimeAction*> && ...)>>
    static Sequence* create(Actions... actions) {
        return createWithVector(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) { return createWithVector(actions); }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);

    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Sequence() = default;
    enum class State { Idle, Running, Done };
    std::vector<FiniteTimeAction*> _actions;
    std::vector<float> _starts;
    std::vector<State> _states;
};

}  // namespace eng
