// One finger on the screen. Locations are design points (y up).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

// Starts with all three points equal, so the delta is zero until the first move.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : _id(id), _start(location), _previous(location), _location(location) {}

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    // Covers the last moveTo alone: after moves to (5, 0) and then (7, 0) it is (2, 0).
    Vec2 getDelta() const { return _location - _previous; }

    void moveTo(const Vec2& location) {
        // Must come first, or the old location is lost.
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _start;
    Vec2 _previous;
    Vec2 _location;
};

}  // namespace eng
