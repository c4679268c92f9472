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

// Helper for create(): new T, init(args...), autorelease, or null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng
