// Intrusive reference counting. An object starts with one reference owned by
// whoever made it; create() functions hand that reference to the autorelease
// pool, so the object lives until the end of the frame unless someone
// retains it (a parent node, a running action, a container).
#pragma once

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Gives one reference to the current autorelease pool, which releases it
    // when drained (once per frame, at the end of Director::stepFrame).
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// The one creation idiom of the engine: every Ref made for the scene graph
// comes from a static T::create...(...) that returns it autoreleased, or null
// when its initialisation fails (the half-made object is deleted).
//
// autoreleasedIf(new T(...), init): runs init(object); autoreleases and
// returns the object when it succeeds, deletes it and returns null otherwise.
template <typename T, typename Init>
T* autoreleasedIf(T* object, Init&& init) {
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The common case: new T, init(args...).
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    return autoreleasedIf(new T(), [&](T* object) { return object->init(static_cast<Args&&>(args)...); });
}

}  // namespace eng
