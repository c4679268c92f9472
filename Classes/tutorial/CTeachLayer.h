// The tutorial overlay of a level, as far as level play needs it: which step
// is shown, whether a touch is allowed, the pointing hand, and advancing a
// step. The guided steps themselves (pictures, texts, allowed cells) are the
// tutorial's own work.
#pragma once

#include "engine/scene/Layer.h"

class CTeachLayer : public eng::Layer {
public:
    static CTeachLayer* create();
    // The step the tutorial linker resumes from (user data).
    static void setLinkerStep(int step);
    static int linkerStep();

    void createTeach(int level, int mode);
    void next();
    bool checkIsCanTouch(const eng::Vec2& point) const;
    void clearHand();

    int getLevel() const { return m_nLevel; }
    int getStep() const { return m_nStep; }
    bool isStep(int level, int step) const { return m_nLevel == level && m_nStep == step; }
    int getMode() const { return m_nMode; }
    bool handShown() const { return m_bHand; }

private:
    int m_nLevel = 0;
    int m_nStep = 0;
    int m_nMode = 0;
    bool m_bHand = false;
    static int s_linkerStep;
};
