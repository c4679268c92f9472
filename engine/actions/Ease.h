// The easings: an inner interval action run with its time passed through an
// easing function. One action class, ActionEase, carries which easing (a row
// of the table in Ease.cpp) and its rate; the familiar names (EaseIn,
// EaseExponentialOut, ...) are thin factories over it, so
// eng::EaseIn::create(action, 2.f) reads as it always did.
//
// Every easing maps 0 to 0 and 1 to exactly 1: the wrapper passes the end
// points through untouched, so a moved node lands exactly on its end point.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

enum class EaseKind {
    In,                // t^rate: starts slow
    Out,               // t^(1/rate): ends slow
    InOut,             // t^rate on each half, mirrored
    ExponentialIn,     // 2^(10(t-1))
    ExponentialOut,    // 1 - 2^(-10t)
    ExponentialInOut,  // the two halves of the above
    SineIn,            // 1 - cos(t pi/2)
    SineOut,           // sin(t pi/2)
    BounceOut,         // falls and bounces three times on the end
    BackOut,           // overshoots the end a little and comes back
};

// The easing function of a kind, for t in 0..1 (rate is used by the power
// easings only).
float easeValue(EaseKind kind, float t, float rate);
// True for the kinds whose shape depends on the rate.
bool easeTakesRate(EaseKind kind);
const char* easeName(EaseKind kind);

class ActionEase : public ActionInterval {
public:
    // Null (and a log line) when action is null.
    static ActionEase* create(EaseKind kind, ActionInterval* action, float rate = 2.f);
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionEase* clone() const override;

    float ease(float t) const { return easeValue(_kind, t, _rate); }
    EaseKind getKind() const { return _kind; }
    float getRate() const { return _rate; }
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionEase() = default;
    bool init(EaseKind kind, ActionInterval* action, float rate);

private:
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);

    EaseKind _kind = EaseKind::In;
    float _rate = 2.f;
    ActionInterval* _inner = nullptr;
};

// The names the game and the docs use.
template <EaseKind Kind>
struct EaseOf {
    static ActionEase* create(ActionInterval* action) { return ActionEase::create(Kind, action); }
};
template <EaseKind Kind>
struct RatedEaseOf {
    static ActionEase* create(ActionInterval* action, float rate) { return ActionEase::create(Kind, action, rate); }
};

using EaseIn = RatedEaseOf<EaseKind::In>;
using EaseOut = RatedEaseOf<EaseKind::Out>;
using EaseInOut = RatedEaseOf<EaseKind::InOut>;
using EaseExponentialIn = EaseOf<EaseKind::ExponentialIn>;
using EaseExponentialOut = EaseOf<EaseKind::ExponentialOut>;
using EaseExponentialInOut = EaseOf<EaseKind::ExponentialInOut>;
using EaseSineIn = EaseOf<EaseKind::SineIn>;
using EaseSineOut = EaseOf<EaseKind::SineOut>;
using EaseBounceOut = EaseOf<EaseKind::BounceOut>;
using EaseBackOut = EaseOf<EaseKind::BackOut>;

}  // namespace eng
