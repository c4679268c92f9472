/*
 * Flies one piece image along an ArcPath and reports the landing to the level layer. After
 * create(), the owner has to call start(), which picks the side, builds the path and schedules
 * arcStep() for each frame. The image hangs in the layer's sprite batch and not under this node,
 * so the node has to take it down itself when it leaves the stage or is destroyed.
 */
#include "play/CArcMoveNode.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "play/CGameLayer.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

CArcMoveNode* CArcMoveNode::create(int colour, const eng::Vec2& start, int row, int col, const eng::Vec2& target) {
    auto* node = new CArcMoveNode();
    if (!node->initWith(colour, start, row, col, target)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

CArcMoveNode::~CArcMoveNode() { removeSprite(); }

bool CArcMoveNode::initWith(int colour, const eng::Vec2& start, int row, int col, const eng::Vec2& target) {
    if (!eng::Node::init()) return false;
    setTag(colour);
    m_start = start;
    m_target = target;
    m_nRow = row;
    m_nCol = col;
    return true;
}

// Release balances the retain in start(). Clearing the pointers lets onExit() and the destructor
// both call this without releasing twice.
void CArcMoveNode::removeSprite() {
    for (eng::Sprite** s : {&m_pRightSprite, &m_pLeftSprite}) {
        if (*s) {
            (*s)->removeFromParent();
            (*s)->release();
            *s = nullptr;
        }
    }
}

void CArcMoveNode::onExit() {
    removeSprite();
    eng::Node::onExit();
}

void CArcMoveNode::start() {
    // Pieces right of the middle column curve out to the right.
    bool right = m_nCol > 5;
    // The middle column has no natural side, so a random draw picks one.
    if (m_nCol == 5) right = PlayServices::randNum(0, 2) == 0;
    m_path = ArcPath::make(right, m_start, m_target, m_nRow, m_nCol);
    CGameLayer* layer = CSceneManager::sharedSceneManager()->m_pGameLayer;
    eng::SpriteBatchNode* batch = layer ? layer->getBoxBatchA() : nullptr;
    const int colour = getTag();
    // The tiles lie 80 apart in colour order: colour 3 is cut at x = 160.
    eng::Sprite* image = PlayFx::tile(batch, eng::Rect(float(colour - 1) * 80.f, 160.f, 80.f, 80.f));
    if (image) {
        image->setPosition(m_start);
        // Stays hidden until the first arcStep() has placed it on the arc.
        image->setVisible(false);
        batch->addChild(image, 30);
        image->retain();
        (right ? m_pRightSprite : m_pLeftSprite) = image;
    }
    if (right) schedule([this](float dt) { rightArcStep1(dt); }, "arcStep");
    else schedule([this](float dt) { leftArcStep1(dt); }, "arcStep");
}

// The two halves of each arc share one stepping rule; they are kept as
// separate entry points so a flight can be started on either half.
void CArcMoveNode::rightArcStep1(float) { arcStep(); }
void CArcMoveNode::rightArcStep2(float) { arcStep(); }
void CArcMoveNode::leftArcStep1(float) { arcStep(); }
void CArcMoveNode::leftArcStep2(float) { arcStep(); }

void CArcMoveNode::arcStep() {
    ++m_nFrames;
    const bool done = m_path.step();
    // A missing image does not stop the flight; the hit still arrives on time.
    if (eng::Sprite* image = m_path.right ? m_pRightSprite : m_pLeftSprite) {
        image->setPosition(m_path.position());
        image->setVisible(true);
    }
    if (!done) return;
    unschedule("arcStep");
    // The callback may drop the last other reference to this node. The extra one keeps it alive
    // until release(), after which no member may be touched.
    retain();
    if (CGameLayer* layer = CSceneManager::sharedSceneManager()->m_pGameLayer) layer->hurtCallBack(this);
    else removeFromParent();
    release();
}
