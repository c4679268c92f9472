#include "tutorial/CTeachLayer.h"

int CTeachLayer::s_linkerStep = 0;

CTeachLayer* CTeachLayer::create() {
    auto* layer = new CTeachLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void CTeachLayer::setLinkerStep(int step) { s_linkerStep = step; }
int CTeachLayer::linkerStep() { return s_linkerStep; }

void CTeachLayer::createTeach(int level, int mode) {
    m_nLevel = level;
    m_nMode = mode;
    m_nStep = 1;
    m_bHand = true;
}

void CTeachLayer::next() {
    ++m_nStep;
    m_bHand = true;
}

// No cell is forbidden until the steps carry their allowed cells.
bool CTeachLayer::checkIsCanTouch(const eng::Vec2&) const { return true; }

void CTeachLayer::clearHand() { m_bHand = false; }
