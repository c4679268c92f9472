/*
 * Turns frame data into sprites, and turns a built frame into another while reusing what it can.
 * Both createFrame() and updateFrame() get new pieces from createPiece(), which finishes in
 * placePiece(); for a piece that can stay, updateFrame() calls placePiece() directly. The tag and
 * name given to a piece at creation are what a later update finds it by. Since a kept sprite still
 * carries its last frame's settings, placePiece() has to write each property that may differ
 * between frames.
 */
#include "anim/FrameBuilder.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"
#include "models/Animation.h"
#include "models/DataCache.h"
#include "models/ScenesHelper.h"

namespace KITE_GAME_LIB {

namespace {
// Rotation of transforms 0..5: none, 270°, 180°, 90°, mirror, mirror + 180°.
const float kRotation[6] = {0.f, 270.f, 180.f, 90.f, 0.f, 180.f};
// Module of the sprite, remembered on the piece to match pieces on update.
constexpr const char* kPieceModule = "module:";
}  // namespace

eng::Node* FrameBuilder::createPiece(const Animation& animation, int frame, int k) {
    const Animation::FrameModule* fm = animation.getFrameModule(frame, k);
    if (!fm) return nullptr;
    const Animation::Module* m = animation.getModule(fm->module);
    if (!m) return nullptr;
    const std::string& image = animation.getImageName(m->image);
    std::string path = "vfs/" + image;
    eng::Texture2D* texture = DataCache::getInstance()->addImage(path, path);
    if (!texture) return nullptr;
    eng::Sprite* sprite =
        eng::Sprite::createWithTexture(texture, eng::Rect(static_cast<float>(m->x), static_cast<float>(m->y),
                                                          static_cast<float>(m->width), static_cast<float>(m->height)));
    if (!sprite) return nullptr;
    // The transform is part of the name because the mirroring below is set only at creation.
    // Module 12 gives "module:12:0" plain and "module:12:4" mirrored, so one is not reused for the
    // other.
    sprite->setName(kPieceModule + std::to_string(fm->module) + ":" + std::to_string(fm->transform));
    if (ScenesHelper::getInstance()->isBlendAdditive(image)) sprite->setBlendFunc(eng::BlendFunc::additive());
    // Mirrors by flipping the sprite, which leaves the x scale free for the effect in
    // placePiece().
    if (fm->transform == 4 || fm->transform == 5) sprite->setFlippedX(true);
    sprite->setCascadeOpacityEnabled(true);
    sprite->setCascadeColorEnabled(true);
    placePiece(animation, sprite, frame, k);
    return sprite;
}

void FrameBuilder::placePiece(const Animation& animation, eng::Node* piece, int frame, int k) {
    const Animation::FrameModule* fm = animation.getFrameModule(frame, k);
    if (!fm) return;
    // An unknown transform is drawn unturned, which also keeps the index inside kRotation.
    const int t = fm->transform >= 0 && fm->transform <= 5 ? fm->transform : 0;
    float rotation = kRotation[t];
    const eng::Size size = piece->getContentSize();
    // The stored point is the top left corner; move it to the centre, which
    // for a quarter turn swaps the sides.
    eng::Vec2 centre = fm->point;
    // y points up, so going down is negative. A 40 x 20 piece stored at (0, 0) has its centre at
    // (20, -10) upright and at (10, -20) after a quarter turn.
    if (t == 1 || t == 3) centre += eng::Vec2(size.height / 2, -size.width / 2);
    else centre += eng::Vec2(size.width / 2, -size.height / 2);
    piece->setPosition(centre);
    // These defaults are written even without an effect, otherwise a reused piece would keep the
    // scale, alpha and tint of its previous frame.
    float sx = 1.f, sy = 1.f;
    uint8_t alpha = 255;
    eng::Color3B colour = eng::Color3B::white();
    // A negative index means no effect.
    if (const Animation::Effect* e = fm->effect >= 0 ? animation.getEffect(fm->effect) : nullptr) {
        rotation += static_cast<float>(e->rotation);
        sx = e->scaleX;
        sy = e->scaleY;
        // Alpha is the top byte, then red, green and blue: 0x80FF0000 gives alpha 128 and pure
        // red.
        alpha = static_cast<uint8_t>(e->argb >> 24);
        colour = eng::Color3B(static_cast<uint8_t>(e->argb >> 16), static_cast<uint8_t>(e->argb >> 8),
                              static_cast<uint8_t>(e->argb));
    }
    piece->setRotation(rotation);
    piece->setScaleX(sx);
    piece->setScaleY(sy);
    piece->setOpacity(alpha);
    piece->setColor(colour);
}

eng::Node* FrameBuilder::createFrame(const Animation& animation, int frame) {
    if (frame < 0 || frame >= animation.getFrameCount()) return nullptr;
    eng::Node* node = eng::Node::create();
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    const int count = animation.getFrameModuleCount(frame);
    // A piece that cannot be made leaves a gap in the tags; the others keep their own index, which
    // updateFrame() relies on.
    for (int k = 0; k < count; ++k)
        if (eng::Node* piece = createPiece(animation, frame, k)) node->addChild(piece, k, k);
    return node;
}

void FrameBuilder::updateFrame(const Animation& animation, eng::Node* node, int from, int to) {
    if (!node || to < 0 || to >= animation.getFrameCount()) return;
    const int count = animation.getFrameModuleCount(to);
    for (int k = 0; k < count; ++k) {
        const Animation::FrameModule* fm = animation.getFrameModule(to, k);
        eng::Node* old = node->getChildByTag(k);
        // Must be built exactly as in createPiece(), or no piece would match and each would be
        // remade.
        const std::string want = kPieceModule + std::to_string(fm->module) + ":" + std::to_string(fm->transform);
        if (old && old->getName() == want) {
            placePiece(animation, old, to, k);  // same picture: only move it
            continue;
        }
        // The old piece goes first, so that tag k does not name two children.
        if (old) node->removeChild(old);
        if (eng::Node* piece = createPiece(animation, to, k)) node->addChild(piece, k, k);
    }
    // Pieces beyond the new frame's count go.
    const int oldCount = from >= 0 ? animation.getFrameModuleCount(from) : 0;
    // Going from 5 pieces to 3 removes tags 3 and 4; a growing frame skips this loop.
    for (int k = count; k < oldCount; ++k)
        if (eng::Node* extra = node->getChildByTag(k)) node->removeChild(extra);
}

}  // namespace KITE_GAME_LIB
