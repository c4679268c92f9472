/*
 * Parses the binary form list into blocks and answers layout queries from them. read takes the
 * animation list, then the groups, which it only skips over, then the forms; each section starts
 * where the last one ended, so the order is fixed. Positions are converted once with the window
 * size of that moment, so setWindowSize has to come before load. Block queries go through
 * getBlock, which turns a bad number into null, and each then gives its own fallback.
 */
#include "models/UIData.h"

#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"
#include "models/ScenesHelper.h"

namespace KITE_GAME_LIB {

namespace {
UIData* g_instance = nullptr;
}

UIData* UIData::getInstance() {
    if (!g_instance) g_instance = new UIData();
    return g_instance;
}

void UIData::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void UIData::load(const std::string& fileName) {
    DataInputStreamEx in(fileName.c_str());
    // Returns before read clears anything, so forms from an earlier load stay in place.
    if (in.getSize() == 0) {
        eng::logLevel(eng::LogLevel::Warn, "UI forms %s: file missing or empty", fileName.c_str());
        return;
    }
    read(in);
    in.close();
}

bool UIData::read(DataInputStreamEx& in) {
    const std::string& name = in.getFileName();
    animationList.clear();
    forms.clear();
    // Logs the reason and gives the false that read returns. Nothing is rolled back: animations
    // and forms already stored remain usable.
    auto fail = [&](const std::string& what) {
        eng::logLevel(eng::LogLevel::Warn, "UI forms %s: %s; kept the forms before it", name.c_str(), what.c_str());
        return false;
    };
    const int animCount = in.readShort();
    if (animCount < 0 || animCount * 2LL > in.available()) return fail("animation count runs past the end");
    for (int i = 0; i < animCount; ++i) {
        AnimationEntry e;
        e.name = in.readUTF();
        if (in.isOverrun()) return fail("animation list is cut off");
        // The entry only borrows the animation, which ScenesHelper owns. A null result is kept
        // too, so that later entries do not change their index.
        e.animation = ScenesHelper::getInstance()->loadAnimation(e.name);
        animationList.push_back(e);
    }
    const int groups = in.readShort();
    // A group takes at least four bytes: two for its size and two for its string.
    if (groups < 0 || groups * 4LL > in.available()) return fail("group count runs past the end");
    for (int g = 0; g < groups; ++g) {
        const int k = in.readShort();
        // A negative size has to stop here, since it would ask skip for a negative distance.
        if (k < 0) return fail("a group has a negative size");
        in.skip(2 * k);
        in.skipUTF();
        if (in.isOverrun()) return fail("group list is cut off");
    }
    const int formCount = in.readShort();
    if (formCount < 0 || formCount * 2LL > in.available()) return fail("form count runs past the end");
    const int hw = windowW / 2, hh = windowH / 2;
    for (int f = 0; f < formCount; ++f) {
        const int blockCount = in.readShort();
        // 44 bytes are the 22 shorts of the shortest block. This bounds the allocation below, but
        // blocks of type 3 take 50 bytes, so the overrun test inside the loop is still needed.
        if (blockCount < 0 || blockCount * 44LL > in.available())
            return fail("form " + std::to_string(f) + ": block count runs past the end");
        std::vector<Block> blocks(blockCount);
        for (auto& b : blocks) {
            b.field[0] = in.readShort();
            // Field 0 decides the record length and must be read first. In blocks of other types,
            // fields 22 to 24 stay 0.
            const int n = b.field[0] == 3 ? 25 : 22;
            for (int k = 1; k < n; ++k) b.field[k] = in.readShort();
            if (in.isOverrun()) return fail("form " + std::to_string(f) + " is cut off");
            // Left/top edges in screen pixels -> centre relative to the screen
            // centre, y upward; halves of the size rounded down.
            const int x = b.field[9], y = b.field[10], w = b.field[11], h = b.field[12];
            // In a 720 x 1280 window, x = 100, y = 200, w = 51 and h = 31 give 100 - 360 + 25 =
            // -235 and 640 - 200 - 15 = 425.
            b.field[9] = x - hw + (w >> 1);
            b.field[10] = hh - y - (h >> 1);
        }
        // A form is stored only once it is complete; one that is cut off is dropped as a whole.
        forms.push_back(std::move(blocks));
    }
    if (in.isOverrun()) return fail("file ends before its form list");
    in.warnIfBytesLeft("UI forms");
    return true;
}

// The pointer leads into forms and is valid only until the next read or destoryInstance.
const UIData::Block* UIData::getBlock(int form, int block) const {
    if (form < 0 || form >= getFormCount()) return nullptr;
    const auto& blocks = forms[form];
    if (block < 0 || block >= static_cast<int>(blocks.size())) return nullptr;
    return &blocks[block];
}

const UIData::AnimationEntry* UIData::getAnimationEntry(int index) const {
    return index >= 0 && index < getAnimationCount() ? &animationList[index] : nullptr;
}

int UIData::getBlockCount(int form) const {
    if (form < 0 || form >= getFormCount()) return 1;
    return static_cast<int>(forms[form].size());
}

eng::Vec2 UIData::getBlockCenter(int form, int block) const {
    const Block* b = getBlock(form, block);
    return b ? eng::Vec2(static_cast<float>(b->field[9]), static_cast<float>(b->field[10])) : eng::Vec2();
}

eng::Vec2 UIData::getBlockCenterOpenGL(int form, int block) const {
    const eng::Vec2 c = getBlockCenter(form, block);
    // Moves the origin to the bottom left corner: (-235, 425) becomes (125, 1065) in a 720 x 1280
    // window.
    return eng::Vec2(c.x + windowW / 2, c.y + windowH / 2);
}

eng::Size UIData::getBlockSize(int form, int block) const {
    const Block* b = getBlock(form, block);
    return b ? eng::Size(static_cast<float>(b->field[11]), static_cast<float>(b->field[12])) : eng::Size();
}

eng::Rect UIData::getBlockRect(int form, int block) const {
    const Block* b = getBlock(form, block);
    if (!b) return eng::Rect();
    const int w = b->field[11], h = b->field[12];
    // The origin is the lower left corner, as y grows upward. A centre of (-235, 425) with size 51
    // x 31 gives (-260, 410).
    return eng::Rect(static_cast<float>(b->field[9] - w / 2), static_cast<float>(b->field[10] - h / 2),
                     static_cast<float>(w), static_cast<float>(h));
}

eng::Rect UIData::getBlockRectOpenGL(int form, int block) const {
    // Without this test an unknown block would get the window offset added to its empty rectangle.
    if (!getBlock(form, block)) return eng::Rect();
    eng::Rect r = getBlockRect(form, block);
    r.origin.x += windowW / 2;
    r.origin.y += windowH / 2;
    return r;
}

eng::Vec2 UIData::getBlockLeftTop(int form, int block) const {
    const Block* b = getBlock(form, block);
    if (!b) return eng::Vec2();
    return eng::Vec2(static_cast<float>(b->field[9] - b->field[11] / 2),
                     static_cast<float>(b->field[10] + b->field[12] / 2));
}

eng::Vec2 UIData::getBlockLeftBottom(int form, int block) const {
    const Block* b = getBlock(form, block);
    if (!b) return eng::Vec2();
    return eng::Vec2(static_cast<float>(b->field[9] - b->field[11] / 2),
                     static_cast<float>(b->field[10] - b->field[12] / 2));
}

float UIData::getBlockScaleX(int form, int block) const {
    const Block* b = getBlock(form, block);
    // The scale is stored in percent, so 150 gives 1.5.
    return b ? b->field[15] / 100.f : 1.f;
}

float UIData::getBlockScaleY(int form, int block) const {
    const Block* b = getBlock(form, block);
    return b ? b->field[16] / 100.f : 1.f;
}

int UIData::getBlockShowDelay(int form, int block) const {
    const Block* b = getBlock(form, block);
    return b ? b->field[5] : 0;
}

bool UIData::isDefaultHideBlock(int form, int block) const {
    const Block* b = getBlock(form, block);
    return b ? b->field[7] == 1 : true;
}

bool UIData::isBlockHasOpAction(int form, int block) const {
    const Block* b = getBlock(form, block);
    return b && b->field[2] >= 0 && b->field[3] >= 0;
}

bool UIData::isBlockHasSelectedAction(int form, int block) const {
    const Block* b = getBlock(form, block);
    // The type test is essential: other types leave field 23 at 0, which would pass the second
    // check.
    return b && b->type() == 3 && b->field[23] >= 0;
}

int UIData::getUIDefaultOpEffectType(int form) const {
    // Settings for the whole form are read from its block 1, so a form with fewer than two blocks
    // gets 0.
    const Block* b = getBlock(form, 1);
    return b ? b->field[17] : 0;
}

bool UIData::isUIBlackBG(int form) const {
    const Block* b = getBlock(form, 1);
    return b && b->field[18] == 1;
}

}  // namespace KITE_GAME_LIB
