// Looks and sounds of level play, requested by name. Every effect that has an
// end calls its callback at that end even when its files are missing, so an
// animated step always finishes and the turn goes on; a missing look is
// logged once and shows nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

#include "engine/scene/Node.h"

namespace eng {
class Sprite;
class SpriteBatchNode;
}  // namespace eng

namespace PlayFx {

// Sound effects and music by file name ("music/x.mp3").
void sound(const std::string& name);
void music(const std::string& name, bool loop);
void stopAllSounds();
void stopMusic();
bool musicPlaying();
bool musicSwitchedOn();
// The sound module plays one sound of a name per frame.
void newFrame();

// An editor armature playing one movement; onEnd runs when it ends (the
// node is not removed: callers remove it, as the movements' users do).
eng::Node* armature(const std::string& name, int movement, std::function<void(eng::Node*)> onEnd);
// A skeletal effect playing one animation once; onEnd at completion.
eng::Node* skeleton(const std::string& skeletonName, const std::string& animation, bool loop,
                    std::function<void(eng::Node*)> onEnd);
// A particle system from a ".plist"; null when it cannot be made.
eng::Node* particle(const std::string& file);
// A skeletal character ("Redcape", "dahuilang", "monster", "guanzi",
// "lanzi"): one animation at a time by name; a non-looping one calls onEnd
// when it completes.
class FxCharacter : public eng::Node {
public:
    static FxCharacter* create(const std::string& skeletonName, float scale);
    void play(const std::string& animation, bool loop, std::function<void()> onEnd = nullptr);
    const std::string& current() const { return m_animation; }
    bool looping() const { return m_loop; }

private:
    std::string m_skeleton;
    std::string m_animation;
    bool m_loop = false;
    eng::Node* m_look = nullptr;
    bool m_noLook = false;
    int m_generation = 0;
};

// Pictures and text. sprite() never returns null: a missing picture gives
// an empty sprite (logged) so that layout code needs no checks.
eng::Sprite* sprite(const std::string& file);
// Start and end colours of a particle system set to a piece colour's tint.
void tintParticle(eng::Node* system, int colour);
// An 80 × 80 part of a batch node's texture, for that batch; null when the
// batch is missing.
eng::Sprite* tile(eng::SpriteBatchNode* batch, const eng::Rect& rect);
eng::Node* label(const std::string& text, const std::string& font, float size);
eng::Node* digitLabel(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                      char startChar);
void setText(eng::Node* label, const std::string& text);
std::string text(eng::Node* label);
// Progress bars growing from the left (horizontal) or from the bottom.
eng::Node* bar(const std::string& file, bool vertical);
void setPercent(eng::Node* bar, float percent);
float percent(eng::Node* bar);
// A one-shot action sequence that ends by calling fn with the node.
void after(eng::Node* node, float seconds, std::function<void(eng::Node*)> fn);

// Loads the definitions of the effects a level uses (particle files,
// skeletons, armatures) so that the first cascade does not read files.
void preload();
// Starts decoding the pictures a level shows (its board sheets, stage,
// bars and the effects preload() reads) on worker threads, side by side,
// for the level's set-up and first frame to take ready to draw. Returns
// the keys started, for dropping those a level that closes early never took.
std::vector<std::string> preloadPictures();

// Seconds an armature movement lasts when no file says otherwise.
float defaultDuration(const std::string& name);

}  // namespace PlayFx
