/*
 * Builds a row of target icons under a panel node, with a small node below each icon. Both fill
 * functions go through one template, place, which empties the panel, picks the icons for the
 * target kind and asks the caller's lambda for what hangs under each counter. Kinds 4 and 5 take a
 * separate path with a single enemy picture and no count. No state is kept between calls; totals
 * are read from PlayServices at the moment of filling.
 */
#include "pages/level/TargetPanel.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"

namespace KITE_GAME_LIB {
namespace TargetPanel {

namespace {
constexpr const char* kFont = "font/walibi-holland.ttf";

struct Icon {
    int tag;  // counter tag, or 0 for an enemy picture
    float sheetX, sheetY;
};

// Targets of a kind, in display order: kind 1 floor ice, 2 stones, 3 the
// colours that are targets (counter not -1).
std::vector<Icon> iconsOf(int kind) {
    std::vector<Icon> out;
    if (kind == 1) out.push_back({NUM_AIM_ICE, 0, 0});
    if (kind == 2) out.push_back({NUM_AIM_STONE, 0, 80});
    if (kind == 3)
        for (int k = 0; k < 6; ++k)
            if (PlayServices::num(NUM_AIM_COLOR1 + k) != -1) out.push_back({NUM_AIM_COLOR1 + k, 80.f * k, 160});
    return out;
}

eng::Node* enemy(int kind, float scale) {
    eng::Sprite* s = PlayFx::sprite(kind == 4 ? "img/dahuilang.png" : "img/slm.png");
    s->setPosition(0, 20);
    s->setScale(scale);
    return s;
}

// Clears the panel first, so filling it again replaces the old icons. The callback runs before
// place returns and may give null, which leaves that icon bare.
template <class F>
void place(eng::Node* node, int kind, float enemyScale, F under) {
    if (!node) return;
    node->removeAllChildren();
    if (kind == 4 || kind == 5) {
        // Only kind 4 uses enemyScale; kind 5 is drawn at 1.
        node->addChild(enemy(kind, kind == 4 ? enemyScale : 1.f), 1, kIconTag);
        return;
    }
    const std::vector<Icon> icons = iconsOf(kind);
    // Icons are 80 apart: three start at -80 and stand at -80, 0 and 80, while a single one stands
    // at 0.
    const float first = -40.f * (float(icons.size()) - 1);  // centred in the panel
    for (size_t i = 0; i < icons.size(); ++i) {
        eng::Sprite* icon = eng::Sprite::create("bigPic/box.png", eng::Rect(icons[i].sheetX, icons[i].sheetY, 80, 80));
        if (!icon) icon = PlayFx::sprite("bigPic/box.png");
        icon->setPosition(first + 80.f * i, 20);
        node->addChild(icon, 1, kIconTag + int(i));
        if (eng::Node* n = under(icons[i].tag)) {
            // Centred under the icon (its own space starts at its lower left).
            n->setPosition(40, -15);
            icon->addChild(n, 2, kCountTag);
        }
    }
}
}  // namespace

const char* describe(int kind) {
    switch (kind) {
        case 1: return "Target: clear the ice";
        case 2: return "Target: break the stones";
        case 3: return "Target: collect the pieces";
        case 4: return "Target: defeat the wolf";
        case 5: return "Target: defeat the monsters";
        default: return "Targets";
    }
}

void fillCounts(eng::Node* node, int kind) {
    place(node, kind, 1.2f, [](int tag) {
        eng::Node* l = PlayFx::label(std::to_string(PlayServices::num(tag)), kFont, 60);
        if (auto* label = dynamic_cast<eng::Label*>(l)) label->setTextColor(eng::Color4B(120, 40, 80, 255));
        l->setScale(0.6f);
        return l;
    });
}

// The lambda keeps only the pointer to the array, which is enough because place has finished with
// it on return.
void fillProgress(eng::Node* node, int kind, const int remaining[16]) {
    place(node, kind, 1.f, [remaining](int tag) -> eng::Node* {
        const int left = remaining[tag];
        if (left <= 0) {
            eng::Sprite* tick = PlayFx::sprite("img/v_completed.png");
            tick->setScale(0.5f);
            return tick;
        }
        // With a total of 20 and 5 left this shows "15/20".
        const int total = PlayServices::num(tag);
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", total - left, total);
        eng::Node* l = PlayFx::label(text, kFont, 40);
        if (auto* label = dynamic_cast<eng::Label*>(l)) label->setTextColor(eng::Color4B(255, 0, 0, 255));
        else l->setColor(eng::Color3B(255, 0, 0));
        return l;
    });
}

}  // namespace TargetPanel
}  // namespace KITE_GAME_LIB
