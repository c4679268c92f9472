// The engine benchmarks' busy scene, shared so that every renderer is timed
// on the same pixels: 2,000 sprites in 20 batch nodes, each running repeating
// actions, over a full-screen background.
#pragma once

#include <vector>

#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

namespace bench {

using namespace eng;

// The product, 2,000 sprites, also appears in the names of the renderer benchmarks.
constexpr int kBatches = 20;
constexpr int kPerBatch = 100;

// An atlas of 8 cells of `cell` pixels: filled discs on transparency, like
// game pieces.
inline Image pieceAtlas(int cell) {
    // Four bytes per pixel, all zero at first, so what lies outside the discs stays transparent. A
    // cell of 32 gives 256 x 32 x 4 = 32768 bytes.
    std::vector<uint8_t> px(size_t(cell) * 8 * size_t(cell) * 4, 0);
    for (int k = 0; k < 8; ++k) {
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                // The half pixel measures from pixel centres: with a cell of 32, dx runs evenly
                // from -15.5 to 15.5.
                float dx = x - cell / 2.f + 0.5f, dy = y - cell / 2.f + 0.5f;
                // Squared distance against squared radius, 256 for a cell of 32; the corner pixel
                // has 480.5 and is skipped.
                if (dx * dx + dy * dy > cell * cell / 4.f) continue;
                uint8_t* p = &px[(size_t(y) * cell * 8 + size_t(k * cell + x)) * 4];
                // The colour steps stay within a byte: the last disc, k = 7, is 215, 60, 195.
                p[0] = uint8_t(40 + 25 * k);
                p[1] = uint8_t(200 - 20 * k);
                p[2] = uint8_t(90 + 15 * k);
                p[3] = 255;
            }
        }
    }
    Image image;
    image.initWithRawData(cell * 8, cell, std::move(px));
    return image;
}

enum class Motion { Move, MoveScale, MoveScaleFade, MoveRotate };

inline Scene* buildScene(int cell, Motion motion) {
    // Clearing the cache first keeps an atlas of another cell size from staying under the same
    // key.
    TextureCache::getInstance()->removeAllTextures();
    Texture2D* atlas = TextureCache::getInstance()->addImage("bench/atlas", pieceAtlas(cell));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 34, 60, 255), 720, 1280));
    int n = 0;
    for (int b = 0; b < kBatches; ++b) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas, kPerBatch);
        scene->addChild(batch, b);
        // n runs on across the batches, so sprite 100 opens the second batch with cell 4 at (320,
        // 360).
        for (int i = 0; i < kPerBatch; ++i, ++n) {
            int k = n % 8;
            Sprite* s = Sprite::createWithTexture(atlas, Rect(float(k * cell), 0, float(cell), float(cell)));
            // The remainders keep x in 20 to 699 and y in 20 to 1259, inside the 720 by 1280
            // scene, and spread the sprites without a random generator.
            s->setPosition(float(20 + (n * 37) % 680), float(20 + (n * 53) % 1240));
            // Seven durations, 0.5 to 1.1 s, put the sprites out of step. The two moves cancel
            // out, so a sprite does not drift however long the benchmark runs.
            float d = 0.5f + float(n % 7) * 0.1f;
            s->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(d, Vec2(30, 10)), MoveBy::create(d, Vec2(-30, -10)))));
            if (motion == Motion::MoveRotate) {
                s->runAction(RepeatForever::create(RotateBy::create(1.f + float(n % 5) * 0.2f, 360.f)));
            } else if (motion != Motion::Move) {
                float e = 0.4f + float(n % 5) * 0.1f;
                s->runAction(
                    RepeatForever::create(Sequence::create(ScaleTo::create(e, 1.2f), ScaleTo::create(e, 0.8f))));
                // Each fade lasts 2e, as long as one full cycle of growing and shrinking.
                if (motion == Motion::MoveScaleFade)
                    s->runAction(RepeatForever::create(
                        Sequence::create(FadeTo::create(e * 2, 160), FadeTo::create(e * 2, 255))));
            }
            // Draw orders 0, 1 and 2 alternate within a batch.
            batch->addChild(s, i % 3);
        }
    }
    return scene;
}

}  // namespace bench
