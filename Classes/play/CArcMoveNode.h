// One hit in flight from a cleared piece to the boss along a circular arc;
// on arrival it hands itself to the level layer, which removes it.
#pragma once

#include "engine/scene/Node.h"
#include "play/ArcPath.h"

namespace eng {
class Sprite;
}

class CArcMoveNode : public eng::Node {
public:
    // colour: the piece colour 1..6 (also the node's tag); start and target
    // in the level layer's space.
    static CArcMoveNode* create(int colour, const eng::Vec2& start, int row, int col, const eng::Vec2& target);
    ~CArcMoveNode() override;

    void start();
    void onExit() override;

    int getRow() const { return m_nRow; }
    void setRow(int row) { m_nRow = row; }
    int getCol() const { return m_nCol; }
    void setCol(int col) { m_nCol = col; }
    bool isRightArc() const { return m_path.right; }
    const ArcPath& path() const { return m_path; }
    int framesFlown() const { return m_nFrames; }

private:
    bool initWith(int colour, const eng::Vec2& start, int row, int col, const eng::Vec2& target);
    void rightArcStep1(float);
    void rightArcStep2(float);
    void leftArcStep1(float);
    void leftArcStep2(float);
    void arcStep();
    void removeSprite();

    eng::Vec2 m_start;
    eng::Vec2 m_target;
    int m_nRow = 0;
    int m_nCol = 0;
    eng::Sprite* m_pRightSprite = nullptr;
    eng::Sprite* m_pLeftSprite = nullptr;
    ArcPath m_path;
    int m_nFrames = 0;
};
