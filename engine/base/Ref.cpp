/*
 * Counts the references to an object and deletes it when the last one is released, be it by an
 * owner or by the autorelease pool.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a released object");
    ++_referenceCount;
}

void Ref::release() {
    if (_referenceCount == 0) {
        logLevel(LogLevel::Error, "Ref: release of an object with no references left");
        assert(false);
        return;
    }
    // The object may be gone after this line, so no member may be touched past it.
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

}  // namespace eng
