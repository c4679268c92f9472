/*
 * Looks up a digit style by its number and builds an ImageNumber from it, anchored at its centre.
 */
#include "text/ImageNumberHelper.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "text/ImageNumber.h"

namespace KITE_GAME_LIB {

namespace {
// The position is the style number, so a row inserted in the middle shifts all later styles. A
// longer table also needs the upper limit in styleOf raised.
const ImageNumberHelper::Style kStyles[15] = {
    {"img/num3.png", 35, 38, 18},        {"img/num3.png", 35, 38, 18},      {"img/num1.png", 18, 19, 10},
    {"img/num1.png", 18, 19, 10},        {"img/num1.png", 18, 19, 10},      {"img/num3.png", 35, 38, 18},
    {"img/num4.png", 18, 27, 14},        {"img/shuzi_lan.png", 44, 53, 32}, {"img/shuzi_hong.png", 44, 53, 32},
    {"img/shuzi_huang.png", 44, 53, 32}, {"img/attack.png", 25, 33, 15},    {"img/suzi.png", 13, 18, 12},
    {"img/daoji.png", 17, 17, 10},       {"img/diamond.png", 28, 30, 25},   {"img/planepro.png", 14, 20, 8},
};
}  // namespace

const ImageNumberHelper::Style* ImageNumberHelper::styleOf(int type) {
    if (type < 0 || type > 14) return nullptr;
    return &kStyles[type];
}

ImageNumber* ImageNumberHelper::createImageNumber(int type, const char* text) {
    const Style* s = styleOf(type);
    if (!s) {
        eng::log("image number: no style %d", type);
        return nullptr;
    }
    // Null text counts as empty. With '0' as start character, each digit is the cell of its own
    // value.
    ImageNumber* n = ImageNumber::create(text ? text : "", s->image, s->cellWidth, s->cellHeight, '0', s->advance);
    if (!n) return nullptr;
    n->setAnchorPoint({0.5f, 0.5f});
    // Set on the texture itself, so it also affects other nodes that draw with the same one.
    n->getTexture()->setAliasTexParameters();
    return n;
}

}  // namespace KITE_GAME_LIB
