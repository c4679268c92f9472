/*
 * Turns names of sounds, effects, pictures and fonts into sound calls and scene nodes, mostly with
 * a substitute where an asset fails to load. Timed effects fall back to a fixed delay, so the
 * callback that carries a step forward does not depend on a file. Text and bars fall back to nodes
 * that hold the value, which setText, text, setPercent and percent find by run-time type. Names
 * that failed are remembered in static sets for the rest of the run, so they are neither loaded
 * nor logged again. FxCharacter plays one animation at a time and numbers its plays to tell a
 * current end from an outdated one.
 */
#include "play/PlayFx.h"

#include <memory>
#include <iterator>
#include <set>

#include "anim/AniPlayer.h"
#include "board/BoardEffects.h"
#include "board/CDataCenter.h"
#include "effects/CacheHelper.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "models/ScenesHelper.h"
#include "play/PlayServices.h"
#include "player/CTools.h"
#include "sound/CMusic.h"

namespace PlayFx {

namespace {

// Looked up on every call instead of being kept, so the effects object set in the data centre at
// that moment is used. armature() and particle() dereference the result unchecked, so it has to be
// set before either is called.
CBoardEffects* effects() { return CDataCenter::sharedDataCenter()->effects(); }

// Logs a missing asset once per name, so a missing file never floods the log.
void missing(const std::string& what, const std::string& name) {
    // The key joins kind and name: a picture missing both as a sprite and as a bar is logged once,
    // since both report it as "picture".
    static std::set<std::string> seen;
    if (seen.insert(what + name).second)
        eng::log("level play: %s \"%s\" is missing; nothing is shown", what.c_str(), name.c_str());
}

// A text holder for when the font cannot be loaded: the text is kept so
// the counters it shows can still be read.
class TextNode : public eng::Node {
public:
    static TextNode* create(const std::string& text) {
        auto* n = new TextNode();
        n->init();
        n->autorelease();
        n->m_text = text;
        return n;
    }
    // Read and written directly by text() and setText(); nothing draws it.
    std::string m_text;
};

// A bar that remembers its percentage whether or not its picture exists.
class BarNode : public eng::Node {
public:
    static BarNode* create(const std::string& file, bool vertical) {
        auto* n = new BarNode();
        n->init();
        n->autorelease();
        // Separate from the set in sprite(), so each of the two functions tries a missing file
        // once for itself.
        static std::set<std::string> absent;
        eng::Sprite* s = absent.count(file) ? nullptr : eng::Sprite::create(file);
        if (!s) absent.insert(file);
        if (s) {
            n->m_timer = eng::ProgressTimer::create(s);
            n->m_timer->setType(eng::ProgressTimer::Type::Bar);
            // The midpoint is the edge that stays fixed and the change rate is the axis that
            // grows. Vertical gives (0.5, 0) with (0, 1), filling upwards from the bottom;
            // horizontal gives (0, 0.5) with (1, 0), filling rightwards from the left. The two
            // must be changed together.
            n->m_timer->setMidpoint(vertical ? eng::Vec2(0.5f, 0.f) : eng::Vec2(0.f, 0.5f));
            n->m_timer->setBarChangeRate(vertical ? eng::Vec2(0.f, 1.f) : eng::Vec2(1.f, 0.f));
            n->m_timer->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            n->addChild(n->m_timer);
        } else {
            missing("picture", file);
        }
        return n;
    }
    void set(float p) {
        // Clamped before it is stored, so percent() reads back what the bar shows and not what was
        // asked for: 130 becomes 100 and -5 becomes 0.
        m_percent = p < 0.f ? 0.f : (p > 100.f ? 100.f : p);
        if (m_timer) m_timer->setPercentage(m_percent);
    }
    float m_percent = 0.f;
    eng::ProgressTimer* m_timer = nullptr;
};

}  // namespace

// ---- sound -----------------------------------------------------------------------

void sound(const std::string& name) { CMusic::getTarget()->PlayEffect(name.c_str(), true); }
// Starting goes through CMusic, while the stop and query functions below ask the audio engine
// directly.
void music(const std::string& name, bool loop) { CMusic::getTarget()->PlayMusic(name.c_str(), loop); }
void stopAllSounds() { eng::AudioEngine::getInstance()->stopAllEffects(); }
void stopMusic() { eng::AudioEngine::getInstance()->stopBackgroundMusic(); }
bool musicPlaying() { return eng::AudioEngine::getInstance()->isBackgroundMusicPlaying(); }
// The stored value is an "off" switch, so 0 means music is on. This is the player's setting;
// musicPlaying() tells whether a track is running now.
bool musicSwitchedOn() { return PlayServices::user(UD_MUSIC_OFF) == 0; }
void newFrame() { CMusic::getTarget()->resetPlayVec(); }

// ---- effects ---------------------------------------------------------------------

float defaultDuration(const std::string& name) {
    (void)name;
    // One length serves for every name, so callers may pass any string, as play() does with its
    // joined "skeleton/animation".
    return CBoardEffects::kArmatureSeconds;
}

eng::Node* armature(const std::string& name, int movement, std::function<void(eng::Node*)> onEnd) {
    // The end callback has to be built before playArmature returns the node it must hand over.
    // Both closures therefore share this slot, which is filled once the node is known; the
    // callback tests it for null before using it.
    auto self = std::make_shared<eng::Node*>(nullptr);
    eng::Node* node = effects()->playArmature(name, movement, nullptr, eng::Vec2(), 0.f, false, [self, onEnd]() {
        if (onEnd && *self) onEnd(*self);
    });
    if (!node) {
        // The sink refused: time it ourselves so the step still ends.
        node = eng::Node::create();
        node->runAction(eng::Sequence::create(eng::DelayTime::create(defaultDuration(name)),
                                              eng::CallFuncN::create([onEnd](eng::Node* n) {
                                                  if (onEnd) onEnd(n);
                                              })));
    }
    *self = node;
    return node;
}

eng::Node* skeleton(const std::string& skeletonName, const std::string& animation, bool loop,
                    std::function<void(eng::Node*)> onEnd) {
    FxCharacter* look = FxCharacter::create(skeletonName, 1.f);
    // onEnd receives the FxCharacter and not the skeleton inside it, so removing that node takes
    // the skeleton child with it. With loop set, onEnd is not called at all.
    eng::Node* holder = look;
    look->play(animation, loop, [holder, onEnd]() {
        if (onEnd) onEnd(holder);
    });
    return look;
}

eng::Node* particle(const std::string& file) {
    eng::Node* n = effects()->playParticle(file, nullptr, eng::Vec2(), 0, 0);
    return n;
}

void tintParticle(eng::Node* system, int colour) {
    // The particle definitions are shared; the node's colour tints this one.
    if (system) system->setColor(CTools::getColor3B(colour));
}

namespace {
// Used by both preload() and preloadPictures(), so a picture added here is decoded early and also
// put in the texture cache.
const char* const kCascadePictures[] = {"font/youxineiwz11.png", "font/youxineiwz14.png", "font/youxineiwz15.png",
                                        "font/youxineiwz16.png", "font/youxineiwz18.png", "font/youxineiwz19.png",
                                        "img/star2.png",         "img/duihao.png",        "img/bo.png",
                                        "img/chuizi.png",        "img/guangquan.png"};
const char* const kSpines[] = {"effects", "Boom", "Redcape", "dahuilang", "monster", "guanzi", "lanzi"};
// Each name stands for an armature and also for its picture: "bingbp" makes preloadPictures() ask
// for "animation_1/bingbp.png". A name whose picture lies elsewhere would not fit this list.
const char* const kArmatures[] = {"bingbp", "shishitoubp", "caisepaopao", "quanpingbao", "zhangyu", "readygo2", "fever2"};
}  // namespace

void preload() {
    // The short sounds of level play (the tracks of music stream instead).
    static const char* const kSounds[] = {
        "bingkuaiposui",
        "bonus",
        "bossaidapeiyin",
        "bossfazhao",
        "bossshenglipeiyin",
        "bosssiwang",
        "bosssiwangpeiyin",
        "bossxuanyun",
        "bouns",
        "bounsfashe",
        "bump",
        "caihongquanxiao",
        "chongpai",
        "chuiziza",
        "click",
        "combo",
        "cool",
        "dadaoxingxing",
        "daojufashe",
        "darumianban",
        "dazhongboss",
        "dianjidaoju",
        "exchageFail",
        "fadongpeiyin",
        "fadongyinxiao",
        "fanhui",
        "fengxiaochu",
        "fengzengzhi",
        "fensebaopo",
        "fensehecheng",
        "fuhuopeiyin",
        "good",
        "guanqiandaojujinru",
        "hechengcaihong",
        "hechengcaihongpeiyin",
        "hechengzhixian",
        "heibianhui",
        "hongsebaopo",
        "hongsehecheng",
        "huangsebaopo",
        "huangsehecheng",
        "huibianputong",
        "jiawubu2",
        "jiechushufu",
        "jieshudazhaopeiyin",
        "jieshuyinxiao",
        "lansebaopo",
        "lansehecheng",
        "lvsebaopo",
        "lvsehecheng",
        "mannengliang",
        "mofabangdian",
        "perfect",
        "readygo",
        "remove",
        "sanzhixianxiaochu",
        "shitouposui",
        "shoujimubiao",
        "shuangcaihongxiaochu",
        "unchoose",
        "xiaoguaiaida",
        "xiaoguaisiwang",
        "xiaoguaiyidong",
        "youwin",
        "zhadanbaozha",
        "zhangyuaida",
        "zhangyugongji",
        "zhangyusiwang",
        "zhangyuzhuanxiang",
        "zhixianbaozha",
        "zisebaopo",
        "zisehecheng",
    };
    // The table holds bare names, so folder and extension are added here; "bonus" becomes
    // "music/bonus.mp3" before toOgg converts it.
    for (const char* name : kSounds)
        eng::AudioEngine::getInstance()->preloadEffect(CMusic::toOgg(std::string("music/") + name + ".mp3"));
    static const char* const kParticles[] = {
        "lizi/dazhaolizi.plist", "lizi/bouns.plist",    "lizi/bounsend.plist",
        "lizi/star.plist",       "lizi/boom1.plist",    "lizi/quanping.plist",
        "lizi/caihong1.plist",   "lizi/caihong2.plist", "lizi/dazhaoshangceng.plist"};
    for (const char* file : kParticles) KITE_GAME_LIB::createParticleEffect(file);  // definitions stay cached
    // The frame animation of a piece's burst.
    KITE_GAME_LIB::ScenesHelper* scenes = KITE_GAME_LIB::ScenesHelper::getInstance();
    // An animation already loaded is reused; it is loaded only when the lookup finds none.
    KITE_GAME_LIB::Animation* burst = scenes->getAniByClassName("ui");
    if (!burst) burst = scenes->loadAnimation("ui");
    if (burst) KITE_GAME_LIB::AniPlayer::create(burst, 120, 7926);  // reads its pictures
    // Pictures first shown by a cascade: the combo words, the star, the tick.
    for (const char* file : kCascadePictures)
        if (eng::FileUtils::getInstance()->isFileExist(file)) eng::TextureCache::getInstance()->addImage(file);
    // The results are dropped, as the calls are made only for what they leave loaded.
    // FxCharacter::play() asks getSpineData for the same names later.
    for (const char* name : kSpines) KITE_GAME_LIB::getSpineData(name);
    for (const char* name : kArmatures) eng::Armature::create(name);
}

std::vector<std::string> preloadPictures() {
    // The board's sheets and what the level's first frames show, made ready
    // to draw; then what preload() reads for later (the cascades' pictures,
    // the armatures' next to their files) and the ultimate skill's backdrop,
    // decoded only: their copies for drawing would hold as much memory again
    // for pictures a level may never show.
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    std::vector<std::string> started =
        cache->preload({"bigPic/box.png", "bigPic/back.png", "bigPic/edge.png", "bigPic/block.png",
                        "bigPic/GameLevelStageBG.png", "img/GameLevelStarFillArea.png", "img/dazhaojindu.png",
                        "img/rect.png", "lizi/particle.png"});
    std::vector<std::string> later(std::begin(kCascadePictures), std::end(kCascadePictures));
    for (const char* name : kArmatures) later.push_back(std::string("animation_1/") + name + ".png");
    later.push_back("bigPic/dazhao.jpg");
    const std::vector<std::string> decoded = cache->preload(later, false);
    // Keys from all three groups end up in one list, because the caller needs every started key to
    // drop the pictures that were never taken.
    started.insert(started.end(), decoded.begin(), decoded.end());
    for (const char* name : kSpines) {
        std::vector<std::string> pages = KITE_GAME_LIB::preloadSpineEffect(name);
        started.insert(started.end(), pages.begin(), pages.end());
    }
    return started;
}

// ---- characters -----------------------------------------------------------------

FxCharacter* FxCharacter::create(const std::string& skeletonName, float scale) {
    auto* n = new FxCharacter();
    // A node that fails to initialise is deleted directly, because it has not yet been given to
    // the autorelease pool; deleting it after autorelease would free it twice.
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    // Only the name is kept here. The skeleton is loaded by the first play(), so until then the
    // node is empty.
    n->m_skeleton = skeletonName;
    n->setScale(scale);
    return n;
}

void FxCharacter::play(const std::string& animation, bool loop, std::function<void()> onEnd) {
    // Set before any loading, so current() and looping() report the latest request even when no
    // skeleton can be shown.
    m_animation = animation;
    m_loop = loop;
    // Every play gets a new number, and its callbacks carry a copy. If "a" is play 1 and "b" then
    // starts as play 2, a late end of "a" compares 1 with 2 and is ignored.
    const int generation = ++m_generation;
    // Both ways of reporting an end use this one timer key, so an end still waiting from the
    // previous play is cancelled here.
    unschedule("fxEnd");
    // Loading is tried once per character: success leaves m_look set and failure sets m_noLook, so
    // later plays skip this block and go on to the skeleton or the timer.
    if (!m_look && !m_noLook) {
        m_look = KITE_GAME_LIB::getSpineData(m_skeleton) ? KITE_GAME_LIB::createSpineEffect(m_skeleton, animation, loop)
                                                         : nullptr;
        if (m_look) addChild(m_look);
        else m_noLook = true;
    }
    if (auto* look = dynamic_cast<eng::SkeletonAnimation*>(m_look)) {
        // A refused animation does not return here but falls through to the timer below, so its
        // end is still reported.
        if (look->setAnimation(0, animation, loop)) {
            look->setCompleteListener([this, generation, loop, onEnd](int, int) {
                // A looping animation completes once per round, which is not an end, so it reports
                // nothing.
                if (loop || generation != m_generation || !onEnd) return;
                // onEnd usually plays the next animation: that must not happen
                // inside the skeleton's own update, so it runs as a timer.
                scheduleOnce(
                    [this, generation, onEnd](float) {
                        // Checked again because another play may have begun between the completion
                        // and this timer.
                        if (generation == m_generation) onEnd();
                    },
                    0.f, "fxEnd");
            });
            return;
        }
    }
    // Reached without a usable skeleton or animation. A loop has no end to report, and without a
    // callback no timer is needed.
    if (loop || !onEnd) return;
    // A later play() replaces this one: its end must not be reported.
    scheduleOnce(
        [this, generation, onEnd](float) {
            if (generation == m_generation) onEnd();
        },
        defaultDuration(m_skeleton + "/" + animation), "fxEnd");
}

// ---- pictures and text -----------------------------------------------------------

eng::Sprite* sprite(const std::string& file) {
    // A picture found missing once is not looked for again.
    static std::set<std::string> absent;
    // A successful load returns from inside this test, so the lines below run only for a file that
    // is absent.
    if (!absent.count(file))
        if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    absent.insert(file);
    missing("picture", file);
    return eng::Sprite::create();
}

eng::Sprite* tile(eng::SpriteBatchNode* batch, const eng::Rect& rect) {
    // Unlike sprite(), this can return null, also when the batch exists but has no texture, so
    // callers must check the result.
    if (!batch || !batch->getTexture()) return nullptr;
    return eng::Sprite::createWithTexture(batch->getTexture(), rect);
}

eng::Node* label(const std::string& text, const std::string& font, float size) {
    // Keyed by font alone: after one failure, every later label in that font becomes a TextNode,
    // whatever its text or size.
    static std::set<std::string> absent;
    if (!absent.count(font))
        if (eng::Label* l = eng::Label::createWithTTF(text, font, size)) return l;
    absent.insert(font);
    missing("font", font);
    return TextNode::create(text);
}

eng::Node* digitLabel(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                      char startChar) {
    static std::set<std::string> absent;
    if (!absent.count(charMap))
        if (eng::LabelAtlas* l = eng::LabelAtlas::create(text, charMap, itemWidth, itemHeight, startChar)) return l;
    absent.insert(charMap);
    missing("digit picture", charMap);
    return TextNode::create(text);
}

void setText(eng::Node* node, const std::string& text) {
    // A cast of a null node gives null, so a null or a node of another type falls through all
    // three tests and nothing changes.
    if (auto* l = dynamic_cast<eng::Label*>(node)) {
        l->setString(text);
    } else if (auto* a = dynamic_cast<eng::LabelAtlas*>(node)) {
        a->setString(text);
    } else if (auto* t = dynamic_cast<TextNode*>(node)) {
        t->m_text = text;
    }
}

std::string text(eng::Node* node) {
    if (auto* l = dynamic_cast<eng::Label*>(node)) return l->getString();
    if (auto* a = dynamic_cast<eng::LabelAtlas*>(node)) return a->getString();
    if (auto* t = dynamic_cast<TextNode*>(node)) return t->m_text;
    // Any other node, or null, reads as an empty string, which cannot be told apart from a label
    // that is really empty.
    return {};
}

eng::Node* bar(const std::string& file, bool vertical) { return BarNode::create(file, vertical); }

void setPercent(eng::Node* node, float p) {
    // Only nodes made by bar() respond; the cast leaves anything else, null included, untouched.
    if (auto* b = dynamic_cast<BarNode*>(node)) b->set(p);
}

float percent(eng::Node* node) {
    if (auto* b = dynamic_cast<BarNode*>(node)) return b->m_percent;
    return 0.f;
}

void after(eng::Node* node, float seconds, std::function<void(eng::Node*)> fn) {
    // The node must not be null, as it is dereferenced at once. Calls do not replace each other as
    // in FxCharacter::play(): two calls on one node run both functions.
    node->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFuncN::create(std::move(fn))));
}

}  // namespace PlayFx
