/*
 * Parses a sprite animation into flat lists that refer to each other by index: actions point to
 * runs of items, items to frames, frames to runs of frame modules, and those to modules and
 * effects. The sections must be read in file order, because each one starts where the previous one
 * ended. After the last section read checks the links between the lists, and the queries rely on
 * that when they index directly. Playback position lives in a State owned by the caller, so one
 * animation can serve many players.
 */
#include "models/Animation.h"

#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"

namespace KITE_GAME_LIB {
namespace {

// Turns two corners with y downward into a rectangle with y upward, whose origin is the lower left
// corner: (10, 20) and (30, 50) give x 10, y -50, width 20, height 30.
eng::Rect boxFrom(int x1, int y1, int x2, int y2) {
    return eng::Rect(static_cast<float>(x1), static_cast<float>(-y2), static_cast<float>(x2 - x1),
                     static_cast<float>(y2 - y1));
}

// A count read from the file is usable only when at least `bytesEach` bytes
// per element remain; this keeps a damaged count from allocating wildly.
bool countFits(DataInputStreamEx& in, int count, int bytesEach) {
    return count >= 0 && static_cast<long long>(count) * bytesEach <= in.available();
}

}  // namespace

// Assigning a fresh object resets all members at once, including ones added later.
void Animation::clear() { *this = Animation(); }

bool Animation::read(DataInputStreamEx& in) {
    clear();
    const std::string& name = in.getFileName();
    // Every failure goes through here, so a half-read animation never stays behind.
    auto fail = [&](const char* what) {
        eng::logLevel(eng::LogLevel::Warn, "animation %s: %s", name.c_str(), what);
        clear();
        return false;
    };
    if (in.getSize() == 0) return fail("file missing or empty");

    header = in.readByte();
    const int imageCount = in.readByte();
    if (!countFits(in, imageCount, 3)) return fail("image count runs past the end");
    for (int i = 0; i < imageCount; ++i) {
        images.push_back(in.readUTF());
        const int extra = in.readByte();
        if (!countFits(in, extra, 2)) return fail("image texts run past the end");
        // These texts are not kept, but must be stepped over to reach the next image.
        for (int k = 0; k < extra; ++k) in.skipUTF();
    }

    const int moduleCount = in.readShort();
    // Nine bytes per module: one for the image and two for each of the four numbers.
    if (!countFits(in, moduleCount, 9)) return fail("module count runs past the end");
    for (int i = 0; i < moduleCount; ++i) {
        Module m;
        m.image = in.readByte();
        m.x = in.readShort();
        m.y = in.readShort();
        m.width = in.readShort();
        m.height = in.readShort();
        if (m.image < 0 || m.image >= imageCount) return fail("a module names an image that does not exist");
        modules.push_back(m);
    }

    const int k = in.readShort();
    if (!countFits(in, k, 3)) return fail("skipped block runs past the end");
    // Passes over k bytes and k + 1 two-byte values, 14 bytes for k = 4. A wrong length would
    // shift every later section.
    in.skip(k + 2 * (k + 1));
    const int j = in.readShort();
    if (!countFits(in, j, 4)) return fail("skipped block runs past the end");
    in.skip(4 * j);

    const int frameCount = in.readShort();
    if (!countFits(in, frameCount, 5)) return fail("frame count runs past the end");
    frames.resize(frameCount);
    // The frames are stored column by column: the box numbers of all frames, then all module
    // counts, then all first indices. The loops therefore cannot be merged.
    for (auto& f : frames) {
        f.collisionBox = in.readByte();
        f.attackBox = in.readByte();
    }
    // The cast takes the byte as 0 to 255, so a count of 200 does not turn negative.
    for (auto& f : frames) f.moduleCount = static_cast<uint8_t>(in.readByte());
    for (auto& f : frames) f.firstModule = in.readShort();
    in.readShort();  // the index after the last frame

    const int pieceCount = in.readUnsignedShort();
    if (!countFits(in, pieceCount, 15)) return fail("frame module count runs past the end");
    frameModules.resize(pieceCount);
    for (auto& p : frameModules) {
        p.transform = in.readByte();
        p.module = in.readShort();
        const int x = in.readShort();
        const int y = in.readShort();
        // The file's y grows downward, so (5, 12) becomes (5, -12).
        p.point = eng::Vec2(static_cast<float>(x), static_cast<float>(-y));
        p.particleGroup = in.readShort();
        p.value1 = in.readShort();
        p.effect = in.readShort();
        p.value2 = in.readShort();
    }

    const int actionCount = in.readShort();
    if (!countFits(in, actionCount, 4)) return fail("action count runs past the end");
    actions.resize(actionCount);
    // Actions are stored by column like the frames, with one closing index that is read only to
    // move past it.
    for (auto& a : actions) a.motion = in.readByte();
    for (auto& a : actions) a.itemCount = static_cast<uint8_t>(in.readByte());
    for (auto& a : actions) a.firstItem = in.readShort();
    in.readShort();

    const int itemCount = in.readShort();
    if (!countFits(in, itemCount, 13)) return fail("sequence item count runs past the end");
    items.resize(itemCount);
    for (auto& it : items) {
        it.hurtId = in.readShort();
        it.skipCount = in.readShort();
        it.moveDistance = in.readShort();
        it.reserve = in.readShort();
        it.delay = static_cast<uint8_t>(in.readByte());
        it.frame = in.readShort();
        it.soundId = in.readShort();
    }

    const int b1 = in.readShort();
    const int b2 = in.readShort();
    // Each count is tested for its sign, since -2 and 5 would add up to a plausible 3.
    if (b1 < 0 || b2 < 0 || !countFits(in, b1 + b2, 8)) return fail("box count runs past the end");
    for (int i = 0; i < b1 + b2; ++i) {
        // Separate declarators are evaluated left to right; as arguments of one call the four
        // reads could happen in any order and mix up the corners.
        const int x1 = in.readShort(), y1 = in.readShort(), x2 = in.readShort(), y2 = in.readShort();
        (i < b1 ? collisionBoxes : attackBoxes).push_back(boxFrom(x1, y1, x2, y2));
    }

    const int motionCount = in.readShort();
    if (!countFits(in, motionCount, 5)) return fail("motion count runs past the end");
    motions.resize(motionCount);
    for (auto& m : motions) {
        m.vx = in.readByte();
        m.vy = in.readByte();
        m.ax = in.readByte();
        m.ay = in.readByte();
        m.spare = in.readByte();
    }

    const int effectCount = in.readShort();
    if (!countFits(in, effectCount, 14)) return fail("effect count runs past the end");
    effects.resize(effectCount);
    for (auto& e : effects) {
        e.rotation = in.readShort();
        // Scales are stored in hundredths, so 150 becomes 1.5.
        e.scaleX = static_cast<float>(in.readInt()) / 100.f;
        e.scaleY = static_cast<float>(in.readInt()) / 100.f;
        e.argb = static_cast<uint32_t>(in.readInt());
    }
    // The count checks use only minimum sizes, so strings and the counts themselves can still run
    // past the end.
    if (in.isOverrun()) return fail("file ends before its last section");

    // Cross-references, so that every query and every frame build stays in bounds.
    for (const auto& f : frames)
        if (f.firstModule < 0 || f.firstModule + f.moduleCount > pieceCount)
            return fail("a frame's modules lie outside the frame module list");
    for (const auto& p : frameModules) {
        // From here on, a module number can be used as an index directly.
        if (p.module < 0 || p.module >= moduleCount) return fail("a frame module names a module that does not exist");
        // A negative effect number is let through; getEffect answers it with null.
        if (p.effect >= effectCount) return fail("a frame module names an effect that does not exist");
    }
    // An action's motion number is not checked here, nor are the box numbers of a frame; the
    // queries test those each time.
    for (const auto& a : actions)
        if (a.firstItem < 0 || a.firstItem + a.itemCount > itemCount)
            return fail("an action's items lie outside the sequence item list");
    for (const auto& it : items)
        if (it.frame < 0 || it.frame >= frameCount) return fail("a sequence item names a frame that does not exist");
    // Leftover bytes do not make the read fail.
    in.warnIfBytesLeft("animation");
    return true;
}

Animation* Animation::createFromFile(const std::string& path) {
    DataInputStreamEx in(path.c_str());
    // A missing or empty file returns here, before read would log it. Otherwise the caller owns
    // the new object.
    if (in.getSize() == 0) return nullptr;
    auto* a = new Animation();
    if (!a->read(in)) {
        delete a;
        return nullptr;
    }
    return a;
}

const Animation::Item* Animation::item(int action, int index) const {
    if (action < 0 || action >= getActionCount()) return nullptr;
    const Action& a = actions[action];
    if (index < 0 || index >= a.itemCount) return nullptr;
    // Within bounds because read has checked firstItem + itemCount against the list; changing the
    // public vectors afterwards would break this.
    return &items[a.firstItem + index];
}

const Animation::Motion* Animation::motion(int action) const {
    if (action < 0 || action >= getActionCount()) return nullptr;
    const int m = actions[action].motion;
    // Any motion number outside the list, negative ones included, means no motion, and the speed
    // queries then give 0.
    return m >= 0 && m < static_cast<int>(motions.size()) ? &motions[m] : nullptr;
}

int Animation::getSequnceCount(int action) const {
    return action >= 0 && action < getActionCount() ? actions[action].itemCount : 0;
}

int Animation::getSequenceIndex(int action, int index) const {
    // A position in the list shared by all actions: with firstItem 12, index 3 gives 15. Only the
    // action is checked.
    return action >= 0 && action < getActionCount() ? actions[action].firstItem + index : 0;
}

int Animation::getFrameId(int action, int index) const {
    const Item* it = item(action, index);
    // Frame 0 is also a real frame, so the result alone does not reveal a bad index.
    return it ? it->frame : 0;
}

int Animation::getDelayCount(int action, int index) const {
    const Item* it = item(action, index);
    return it ? it->delay : 0;
}

int Animation::getSoundId(int action, int index) const {
    const Item* it = item(action, index);
    return it ? it->soundId : -1;
}

int Animation::getKeyFrameHurtID(int action, int index) const {
    const Item* it = item(action, index);
    return it ? it->hurtId : 0;
}

int Animation::getKeyFrameSkipNum(int action, int index) const {
    const Item* it = item(action, index);
    return it ? it->skipCount : 0;
}

int Animation::getKeyFrameMoveDistance(int action, int index) const {
    const Item* it = item(action, index);
    return it ? it->moveDistance : 0;
}

int Animation::getKeyFrameReserve(int action, int index) const {
    const Item* it = item(action, index);
    return it ? it->reserve : 0;
}

int Animation::getActionVX(int action) const {
    const Motion* m = motion(action);
    return m ? m->vx : 0;
}
int Animation::getActionVY(int action) const {
    const Motion* m = motion(action);
    return m ? m->vy : 0;
}
int Animation::getActionAX(int action) const {
    const Motion* m = motion(action);
    return m ? m->ax : 0;
}
int Animation::getActionAY(int action) const {
    const Motion* m = motion(action);
    return m ? m->ay : 0;
}

eng::Rect Animation::getCollisionBox(int action, int index) const {
    const Item* it = item(action, index);
    if (!it) return eng::Rect();
    // The frame number needs no test after read, but the box number does: a negative or too large
    // one gives an empty box.
    const int box = frames[it->frame].collisionBox;
    return box >= 0 && box < static_cast<int>(collisionBoxes.size()) ? collisionBoxes[box] : eng::Rect();
}

eng::Rect Animation::getAttackBox(int action, int index) const {
    const Item* it = item(action, index);
    if (!it) return eng::Rect();
    const int box = frames[it->frame].attackBox;
    return box >= 0 && box < static_cast<int>(attackBoxes.size()) ? attackBoxes[box] : eng::Rect();
}

bool Animation::isLastFrame(int action, const State& state) const {
    const int count = getSequnceCount(action);
    if (count == 0) return false;
    // Uses the same test as updateAnimation, so it is true exactly when the next update would wrap
    // from the last item to the first.
    return state.item == count - 1 && getDelayCount(action, state.item) <= state.tick + 1;
}

bool Animation::updateAnimation(int action, State& state) const {
    const int count = getSequnceCount(action);
    if (count == 0) return false;
    // With delay 3, the ticks 0 and 1 only count up and the third update moves on. Delays 0 and 1
    // both last a single update.
    if (getDelayCount(action, state.item) <= state.tick + 1) {
        state.tick = 0;
        // The remainder starts the action over after its last item. With just one item the index
        // stays 0, yet the result is still true.
        state.item = static_cast<short>((state.item + 1) % count);
        return true;
    }
    ++state.tick;
    return false;
}

int Animation::getFrameModuleCount(int frame) const {
    return frame >= 0 && frame < getFrameCount() ? frames[frame].moduleCount : 0;
}

const Animation::FrameModule* Animation::getFrameModule(int frame, int k) const {
    // A bad frame has a module count of 0, so this one test rejects it as well.
    if (k < 0 || k >= getFrameModuleCount(frame)) return nullptr;
    return &frameModules[frames[frame].firstModule + k];
}

const Animation::Module* Animation::getModule(int module) const {
    return module >= 0 && module < static_cast<int>(modules.size()) ? &modules[module] : nullptr;
}

const Animation::Effect* Animation::getEffect(int effect) const {
    return effect >= 0 && effect < static_cast<int>(effects.size()) ? &effects[effect] : nullptr;
}

const std::string& Animation::getImageName(int image) const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string empty;
    return image >= 0 && image < getImageCount() ? images[image] : empty;
}

}  // namespace KITE_GAME_LIB
