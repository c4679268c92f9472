// An instrumentation hook for the activity's tests (an Android
// instrumentation test, the JVM test on the desktop): a few words that open a
// level and report where the game stands, so a test can then play it
// through the ordinary entry points (touches, frames, the reward answer).
// The game never calls it; an activity that ships does not either.
//
//   level N          open level N as the level start dialog's start button does
//   moves N          set the moves left
//   cell R C         the centre of board cell (R, C), in surface pixels "x y"
//   block N          the centre of block N of the top page, in surface pixels
//   state            "top=<page> moves=N energy=N gate=0|1 wait=<kind>|-1 revive=0|1"
//   user TAG [VALUE] reads (or sets) a number of the player data by its tag
//   request OP ARGS  makes a bridge request as the game would; answers its result
//                    (getExtraData: the text; hasMoreGame: 1 or 0; others: ok)
//   log              the log lines written since the previous "log" (the first
//                    one starts keeping them), one per line
//
// Answers "error: <reason>" for anything else.
#include <jni.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/AppEntry.h"
#include "board/CDataCenter.h"
#include "bridge/SmsHelper.h"
#include "data/CFileManager.h"
#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/JniHelper.h"
#include "pages/level/MainPage.h"
#include "pages/results/FuhuoPage.h"
#include "play/CGameLayer.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "ui/LoadingPage.h"
#include "ui/UILayer.h"

namespace {

using namespace KITE_GAME_LIB;

std::vector<UIPage*> openPages() {
    std::vector<UIPage*> pages;
    UILayer* root = UILayer::getCurrent();
    if (!root || !root->getPageContainer()) return pages;
    for (eng::Node* child : root->getPageContainer()->getChildren())
        if (auto* page = dynamic_cast<UIPage*>(child)) pages.push_back(page);
    std::stable_sort(pages.begin(), pages.end(),
                     [](eng::Node* a, eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    return pages;
}

std::string className(const eng::Node* n) {
    std::string name = typeid(*n).name();                      // mangled: digits then the name, per namespace
    if (!name.empty() && name.back() == 'E') name.pop_back();  // end of a nested name
    const size_t at = name.find_last_of("0123456789");
    return at == std::string::npos ? name : name.substr(at + 1);
}

std::string designToSurface(eng::Vec2 p) {
    const eng::Size frame = eng::Director::getInstance()->getFrameSize();
    const eng::Size design = eng::Director::getInstance()->getWinSize();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", double(p.x * frame.width / design.width),
                  double((design.height - p.y) * frame.height / design.height));
    return text;
}

// Log lines come from the download worker too.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::string& keptLog() {
    static std::string lines;
    return lines;
}

std::string request(std::istringstream& in) {
    std::string op;
    in >> op;
    std::vector<std::string> a;
    for (std::string w; in >> w;) a.push_back(w);
    auto arg = [&](size_t k) { return k < a.size() ? a[k] : std::string(); };
    auto num = [&](size_t k) { return std::atoi(arg(k).c_str()); };
    if (op == "showAds") SmsHelper::showAds(num(0));
    else if (op == "closeBannerAds") SmsHelper::closeBannerAds();
    else if (op == "exitGame") SmsHelper::exitGame();
    else if (op == "moreGame") SmsHelper::moreGame();
    else if (op == "pauseGame") SmsHelper::pauseGame();
    else if (op == "openUrl") SmsHelper::openUrl(arg(0));
    else if (op == "getExtraData") return SmsHelper::getExtraData();
    else if (op == "showRateDia") SmsHelper::showRateDia();
    else if (op == "showRate") SmsHelper::showRate();
    else if (op == "showBadRate") SmsHelper::showBadRate();
    else if (op == "track") SmsHelper::track(arg(0).c_str(), arg(1).c_str(), arg(2).c_str());
    else if (op == "getFreeMoney") return SmsHelper::getFreeMoney(num(0)) ? "ok" : "refused";
    else if (op == "hasMoreGame") return SmsHelper::hasMoreGame() ? "1" : "0";
    else return "error: unknown request \"" + op + "\"";
    return "ok";
}

std::string run(const std::string& command) {
    std::istringstream in(command);
    std::string word;
    in >> word;
    if (word == "log") {
        static bool keeping = false;
        if (!keeping) {
            keeping = true;
            eng::setLogSink([](eng::LogLevel, const std::string& line) {
                std::lock_guard<std::mutex> lock(logMutex());
                keptLog() += line;
                keptLog() += '\n';
                std::fprintf(stderr, "%s\n", line.c_str());
            });
        }
        std::string out;
        std::lock_guard<std::mutex> lock(logMutex());
        out.swap(keptLog());
        return out;
    }
    if (word == "request") return request(in);
    UILayer* root = UILayer::getCurrent();
    if (!app::application() || !root) return "error: the game has not started";
    if (word == "level") {
        int level = 0;
        if (!(in >> level) || level < 1 || level > 9999) return "error: level needs a number";
        CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, level);
        CFileManager* files = CFileManager::sharedFileManager();
        if (files->getLevelData(level).empty()) return "error: no such level";
        std::memset(files->m_beforeTools, 0, sizeof files->m_beforeTools);
        std::vector<UIPage*> pages = openPages();
        for (auto it = pages.rbegin(); it != pages.rend(); ++it) (*it)->removeFromParent();
        MainPage* page = MainPage::create();
        if (!page) return "error: the in-level page could not be made";
        root->popup(page, 0);
        return "ok";
    }
    if (word == "user") {
        int tag = 0, value = 0;
        if (!(in >> tag) || tag < 0 || tag > 100000) return "error: user needs a tag";
        CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
        if (in >> value) ud->saveData(tag, value);
        return std::to_string(ud->getIntData(tag));
    }
    if (word == "moves") {
        int n = 0;
        if (!(in >> n) || n < 0 || n > 999) return "error: moves needs a number";
        CProtectNum::sharedProtectNum()->SaveNum(NUM_MOVES, n);
        return "ok";
    }
    if (word == "cell") {
        int r = 0, c = 0;
        if (!(in >> r >> c) || r < 0 || r > 10 || c < 0 || c > 10) return "error: cell needs a row and a column";
        const eng::Vec2 o = CDataCenter::sharedDataCenter()->m_origin;
        return designToSurface({o.x + 80.f * c + 40.f, o.y - 80.f * r - 40.f});
    }
    if (word == "block") {
        int b = 0;
        std::vector<UIPage*> pages = openPages();
        if (!(in >> b) || pages.empty()) return "error: block needs a number and a page";
        eng::Node* n = pages.back()->getNodeIn(b);
        if (!n || !n->getParent()) return "error: the top page has no such block";
        return designToSurface(n->getParent()->convertToWorldSpace(n->getPosition()));
    }
    if (word == "state") {
        std::vector<UIPage*> pages = openPages();
        CGameLayer* layer = root->m_pMainPage ? root->m_pMainPage->getGameLayer() : nullptr;
        CProtectNum* nums = CProtectNum::sharedProtectNum();
        LoadingPage* wait = LoadingPage::getCurrent();
        std::string out = "top=" + (pages.empty() ? std::string("none") : className(pages.back()));
        out += " moves=" + std::to_string(nums->GetNum(NUM_MOVES));
        out += " energy=" + std::to_string(nums->GetNum(NUM_ENERGY));
        out += " gate=" + std::string(layer && layer->isGateOpen() ? "1" : "0");
        out += " wait=" + std::to_string(wait ? wait->getKind() : -1);
        out += " revive=" + std::string(FuhuoPage::live() ? "1" : "0");
        return out;
    }
    return "error: unknown command \"" + word + "\"";
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_com_nordwick_tilegame_TileRenderer_nativeInstrument(JNIEnv* env, jclass,
                                                                                              jstring command) {
    if (!env) return nullptr;
    std::string answer;
    eng::guardedCall("nativeInstrument", [&] {
        if (!command) {
            eng::logLevel(eng::LogLevel::Error, "nativeInstrument: refused a null command");
            answer = "error: null command";
        } else {
            answer = run(eng::JniHelper::jstringToString(env, command));
        }
    });
    if (answer.empty() && !command) answer = "error: unexpected";
    return env->NewStringUTF(answer.c_str());
}
