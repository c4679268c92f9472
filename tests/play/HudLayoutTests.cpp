// The in-level page as laid out by the content pack: the numbers a player
// reads in one look (the targets with their counts, the moves, the score, the
// boss's hit points) each have their own place on the screen, whatever the
// number of targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelHarness.h"
#include "board/CBoxSprite.h"
#include "pages/level/MainPage.h"

using namespace playtest;

namespace {

struct Area {
    std::string name;
    eng::Rect rect;  // screen points
};

eng::Rect worldRect(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    const eng::Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                                  node->convertToWorldSpace({0, s.height}),
                                  node->convertToWorldSpace({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

eng::Rect unite(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// One area per thing a player reads: a target is its icon together with its
// count and the count's plate.
std::vector<Area> hudAreas(LevelHarness& h) {
    std::vector<Area> out;
    // A node and the pictures it holds (a bar is an empty holder of its picture).
    auto add = [&](const std::string& name, const eng::Node* n) {
        if (!n || !n->isVisible()) return;
        bool any = n->getContentSize().width > 0;
        eng::Rect r = any ? worldRect(n) : eng::Rect();
        for (const eng::Node* child : n->getChildren())
            if (child->getContentSize().width > 0) r = any ? unite(r, worldRect(child)) : worldRect(child), any = true;
        if (any) out.push_back({name, r});
    };
    for (size_t k = 0; k < CGameLayer::kMaxAimIcons; ++k) {
        CBoxSprite* icon = h.layer()->getAimBox(static_cast<int>(k));
        if (!icon) continue;
        eng::Rect r = worldRect(icon);
        for (const eng::Node* child : icon->getChildren())
            if (child->getContentSize().width > 0) r = unite(r, worldRect(child));
        out.push_back({"target " + std::to_string(k), r});
    }
    KITE_GAME_LIB::MainPage* page = h.mainPage();
    add("moves", page->getStepNode());
    add("score", page->getScoreNode());
    add("boss bar", page->getHpBarNode());
    return out;
}

void expectApart(const std::vector<Area>& areas, const std::string& what) {
    for (size_t i = 0; i < areas.size(); ++i) {
        const eng::Rect& r = areas[i].rect;
        EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= 720 &&
                    r.origin.y + r.size.height <= 1280)
            << what << ": " << areas[i].name << " leaves the screen";
        for (size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(overlap(areas[i].rect, areas[j].rect))
                << what << ": " << areas[i].name << " overlaps " << areas[j].name;
    }
}

TEST(HudLayout, TargetsMovesScoreAndTheBossBarNeverOverlap) {
    const struct {
        const char* what;
        int level;
        size_t targets;
        bool bossBar;
    } cases[] = {
        {"one colour target", 1, 1, false}, {"two colour targets", 3, 2, false}, {"three colour targets", 8, 3, false},
        {"stone target", 13, 1, false},     {"boss level", 16, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelHarness h;
        h.withPage = true;
        h.start(c.level, 3, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + c.level, 0); });
        ASSERT_TRUE(h.ready());
        h.frames(150);  // the icons have flown to their places
        const std::vector<Area> areas = hudAreas(h);
        const size_t shown =
            std::count_if(areas.begin(), areas.end(), [](const Area& a) { return a.name.rfind("target", 0) == 0; });
        EXPECT_EQ(shown, c.targets);
        EXPECT_EQ(std::any_of(areas.begin(), areas.end(), [](const Area& a) { return a.name == "boss bar"; }),
                  c.bossBar);
        expectApart(areas, c.what);
    }
}

// Four to six colour targets (no level of the pack asks for more than three
// yet): the same icons at the places the layer gives them, beside the moves
// and the score of a running level.
TEST(HudLayout, UpToSixColourTargetsStayApart) {
    LevelHarness h;
    h.withPage = true;
    h.start(8, 3, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + 8, 0); });
    ASSERT_TRUE(h.ready());
    h.frames(150);
    CBoxSprite* model = h.layer()->getAimBox(0);
    ASSERT_NE(model, nullptr);
    eng::Node* area = model->getParent();
    std::vector<Area> fixed;
    for (const Area& a : hudAreas(h))
        if (a.name.rfind("target", 0) != 0) fixed.push_back(a);
    // The icon's extent with its count plate, in its own space, from the real icon.
    eng::Rect local(0, 0, model->getContentSize().width, model->getContentSize().height);
    for (const eng::Node* child : model->getChildren())
        if (child->getContentSize().width > 0) {
            const eng::Rect r = child->getBoundingBox();
            local = unite(local, r);
        }
    for (int n = 4; n <= static_cast<int>(CGameLayer::kMaxAimIcons); ++n) {
        std::vector<Area> areas = fixed;
        for (int k = 0; k < n; ++k) {
            eng::Vec2 pos;
            float scale = 1.f;
            CGameLayer::aimPlace(n, k, pos, scale);
            const eng::Size s = model->getContentSize();
            // Icons are placed by their centre.
            const eng::Vec2 lo =
                area->convertToWorldSpace(pos + (local.origin - eng::Vec2(s.width / 2, s.height / 2)) * scale);
            areas.push_back({"target " + std::to_string(k) + " of " + std::to_string(n),
                             eng::Rect(lo.x, lo.y, local.size.width * scale, local.size.height * scale)});
        }
        expectApart(areas, std::to_string(n) + " targets");
    }
}

}  // namespace
