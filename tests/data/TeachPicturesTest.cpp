// The tutorial's content in the built pack: every step has its text in play
// order, and every step that lets only some cells or a button through has a
// picture whose lit hole covers exactly what its touch gate allows (a player
// must see where to touch) while the rest of the screen is dimmed.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "models/teachlayer/TeachLinker.h"
#include "tutorial/TeachSteps.h"

using namespace TeachSteps;

namespace {

struct Rect {
    float l, b, r, t;  // screen points, y up
};

// The picture is shown at scale (1.55, 1.6) centred on (360, 605).
int alphaAt(const eng::Image& img, float x, float y) {
    const int px = static_cast<int>((x - 360.f) / 1.55f + img.getWidth() / 2.f);
    const int py = static_cast<int>(img.getHeight() / 2.f - (y - 605.f) / 1.6f);
    if (px < 0 || py < 0 || px >= img.getWidth() || py >= img.getHeight()) return -1;
    return img.getData()[(size_t(py) * size_t(img.getWidth()) + size_t(px)) * 4 + 3];
}

Rect cellRect(const Cell& c) {
    const float l = -80.f + 80.f * c.col, t = 938.f - 80.f * c.row;
    return {l, t - 80.f, l + 80.f, t};
}

// What the step lets the player touch; false for a step that takes any touch.
bool allowedArea(const Step& s, Rect& out) {
    if (s.onDialog) {
        // The dialog's item blocks are 120 x 120 at the hand's point, its start button 220 x 90.
        if (s.dialogBlock == 2) out = {343 - 110, 243 - 45, 343 + 110, 243 + 45};
        else out = {s.hand.x - 60, s.hand.y - 60, s.hand.x + 60, s.hand.y + 60};
        return true;
    }
    if (s.gate.kind == GATE_RECT) {
        out = {s.gate.x0, s.gate.y0, s.gate.x1, s.gate.y1};
        return true;
    }
    if (s.gate.kind != GATE_CELLS) return false;
    out = cellRect(s.gate.cells[0]);
    for (const Cell& c : s.gate.cells) {
        const Rect r = cellRect(c);
        out = {std::min(out.l, r.l), std::min(out.b, r.b), std::max(out.r, r.r), std::max(out.t, r.t)};
    }
    return true;
}

}  // namespace

TEST(TeachPictures, TheLitHoleOfEveryGatedStepCoversWhatItsGateAllows) {
    int checked = 0;
    for (int level : levels()) {
        for (int k = 1; k <= stepCount(level); ++k) {
            const std::string file =
                std::string(TILEGAME_TEST_ASSETS) + "/bigPic/teach/" + std::to_string(pictureId(level, k)) + ".png";
            eng::Image img;
            ASSERT_TRUE(img.initWithImageFile(file)) << file;
            const Step s = step(level, k);
            Rect a;
            if (!allowedArea(s, a)) continue;
            ++checked;
            int lit = 0, dark = 0;
            for (float x = a.l + 1; x <= a.r - 1; x += 3)
                for (float y = a.b + 1; y <= a.t - 1; y += 3) {
                    const int alpha = alphaAt(img, x, y);
                    ASSERT_GE(alpha, 0) << file << " does not reach (" << x << ", " << y << ")";
                    (alpha < 40 ? lit : dark) += 1;
                }
            EXPECT_EQ(dark, 0) << file << ": " << dark << " of " << lit + dark << " sampled points of the allowed area"
                               << " (" << a.l << ".." << a.r << ", " << a.b << ".." << a.t << ") are dimmed";
            // Away from the hole the screen is dimmed, so the hole stands out.
            const float farX = (a.l + a.r) / 2 > 360 ? 60.f : 660.f;
            const float farY = (a.b + a.t) / 2 > 640 ? 300.f : 1000.f;
            EXPECT_GT(alphaAt(img, farX, farY), 100) << file << " is not dimmed away from its hole";
        }
    }
    EXPECT_EQ(checked, 31);  // 25 steps with cells or a button, 6 on the level start dialog
}

TEST(TeachPictures, EveryStepHasAShortTextAndASlotInPlayOrder) {
    eng::FileUtils::getInstance()->addSearchPath(TILEGAME_TEST_ASSETS, true);
    KITE_GAME_LIB::TeachLinker* linker = KITE_GAME_LIB::TeachLinker::getInstance();
    ASSERT_TRUE(linker->initWithFile("Background/TouchInfo.plist"));
    int entries = 0;
    for (int level : levels()) {
        EXPECT_EQ(firstTextIndex(level), entries) << "level " << level;
        entries += stepCount(level);
    }
    ASSERT_EQ(linker->getCount(), entries);
    for (int i = 0; i < entries; ++i) {
        EXPECT_FALSE(linker->getInfo(i).empty()) << "entry " << i;
        // Three lines of the text box at most.
        EXPECT_LE(linker->getInfo(i).size(), 95u) << "entry " << i << ": " << linker->getInfo(i);
        EXPECT_GE(linker->getPos(i), 1) << "entry " << i;
        EXPECT_LE(linker->getPos(i), 6) << "entry " << i;
    }
    KITE_GAME_LIB::TeachLinker::destoryInstance();
}
