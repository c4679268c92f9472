/*
 * Bends the progress of a timed action with one of several curves chosen by kind. A table maps
 * each kind to its name, function and use of a rate, and is indexed directly by the enum value.
 * ActionEase takes the inner action's duration, holds a reference to it and feeds it the curve's
 * value on each update.
 */
#include "engine/actions/Ease.h"

#include <cmath>
#include <iterator>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

float in(float t, float rate) { return std::pow(t, rate); }
// The inverse of in(): with rate 2, 0.25 becomes 0.5 here and 0.0625 there.
float out(float t, float rate) { return std::pow(t, 1.f / rate); }
float inOut(float t, float rate) {
    // Doubling t splits the curve into two mirrored halves: with rate 2, 0.25 gives 0.125 and 0.75
    // gives 0.875.
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}
// This gives about 0.001 at t = 0, not 0, and exponentialOut likewise stops just short of 1;
// ActionEase::update() handles both ends itself.
float exponentialIn(float t, float) { return std::pow(2.f, 10.f * (t - 1.f)); }
float exponentialOut(float t, float) { return 1.f - std::pow(2.f, -10.f * t); }
float exponentialInOut(float t, float) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}
float sineIn(float t, float) { return 1.f - std::cos(t * kHalfPi); }
float sineOut(float t, float) { return std::sin(t * kHalfPi); }
float bounceOut(float t, float) {
    // Four parabolas that meet at 1. The first climbs to 1 at t = 1/2.75, and the later ones dip
    // to 0.75, 0.9375 and 0.984375.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float backOut(float t, float) {
    t -= 1.f;
    const float overshoot = 1.70158f;
    // Passes 1 before settling: t = 0.5 already gives about 1.088, so inner actions must accept
    // values above 1.
    return t * t * ((overshoot + 1.f) * t + overshoot) + 1.f;
}

struct EaseRow {
    EaseKind kind;
    const char* name;
    float (*fn)(float t, float rate);
    bool takesRate;
};

// In the order of EaseKind.
constexpr EaseRow kEasings[] = {
    {EaseKind::In, "EaseIn", in, true},
    {EaseKind::Out, "EaseOut", out, true},
    {EaseKind::InOut, "EaseInOut", inOut, true},
    {EaseKind::ExponentialIn, "EaseExponentialIn", exponentialIn, false},
    {EaseKind::ExponentialOut, "EaseExponentialOut", exponentialOut, false},
    {EaseKind::ExponentialInOut, "EaseExponentialInOut", exponentialInOut, false},
    {EaseKind::SineIn, "EaseSineIn", sineIn, false},
    {EaseKind::SineOut, "EaseSineOut", sineOut, false},
    {EaseKind::BounceOut, "EaseBounceOut", bounceOut, false},
    {EaseKind::BackOut, "EaseBackOut", backOut, false},
};

// Checked while compiling, because rowOf() would otherwise silently return the wrong curve.
constexpr bool tableInKindOrder() {
    for (size_t i = 0; i < std::size(kEasings); ++i)
        if (static_cast<size_t>(kEasings[i].kind) != i) return false;
    return true;
}
static_assert(tableInKindOrder(), "kEasings must list the kinds in the order of EaseKind");
// The order check alone would accept a table whose last rows are absent. A kind added after
// BackOut needs this line changed too.
static_assert(std::size(kEasings) == static_cast<size_t>(EaseKind::BackOut) + 1, "an easing kind has no row");

// There is no range check, so kind must be one of the enumerators.
const EaseRow& rowOf(EaseKind kind) { return kEasings[static_cast<size_t>(kind)]; }

}  // namespace

float easeValue(EaseKind kind, float t, float rate) { return rowOf(kind).fn(t, rate); }
bool easeTakesRate(EaseKind kind) { return rowOf(kind).takesRate; }
const char* easeName(EaseKind kind) { return rowOf(kind).name; }

ActionEase* ActionEase::create(EaseKind kind, ActionInterval* action, float rate) {
    if (!action) {
        logLevel(LogLevel::Warn, "%s::create: null action", easeName(kind));
        return nullptr;
    }
    return createAutoreleased<ActionEase>(kind, action, rate);
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::init(EaseKind kind, ActionInterval* action, float rate) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    action->retain();
    _inner = action;
    _kind = kind;
    _rate = rate;
    return true;
}

ActionEase* ActionEase::clone() const {
    // An inner action that cannot be copied makes the whole copy null.
    ActionInterval* inner = _inner->clone();
    return inner ? create(_kind, inner, _rate) : nullptr;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    // Exact comparison is enough because the timer's last update is exactly 1.
    if (t == 1.f) {
        _inner->update(1.f);
        return;
    }
    if (t == 0.f) {
        _inner->update(0.f);
        return;
    }
    _inner->update(ease(t));
}

void ActionEase::stop() {
    // The inner action is stopped only while it has a target, so it is not stopped twice or before
    // it was started.
    if (_inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

}  // namespace eng
