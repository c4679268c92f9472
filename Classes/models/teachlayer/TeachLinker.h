// The tutorial step texts of "Background/TouchInfo.plist": one entry per
// step over all tutorials in the order they are played, and the index of the
// next entry to use.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace KITE_GAME_LIB {

class TeachLinker {
public:
    static TeachLinker* getInstance();
    static void destoryInstance();

    // A missing or malformed list is reported ("Teachs: file not found") and
    // leaves no steps; tutorials then show empty text boxes instead of
    // stopping the game.
    bool initWithFile(const std::string& path);
    bool initWithDictionary(const eng::ValueMap& dict, const std::string& nameForLog = "<dictionary>");

    int getCount() const { return static_cast<int>(infos.size()); }
    // Entry i; the empty text, position 0 and button state -1 outside the list.
    const std::string& getInfo(int i) const;
    int getPos(int i) const;
    int buttonstate(int i) const;
    int getTestPicId(int i) const;

    int getCurrentIndex() const { return current; }
    void setCurrentIndex(int index) { current = index; }
    void stepNext() { ++current; }
    // Stores the index in the player data (UD_TEACH_STEP), or hands it to
    // the saver when one is installed (tests).
    void stepEnd();
    void setIndexSaver(std::function<void(int)> saver) { indexSaver = std::move(saver); }

private:
    TeachLinker() = default;

    std::vector<std::string> infos;
    std::vector<int> positions;
    std::vector<int> buttonStates;
    std::vector<int> testPicIds;
    int current = 0;
    std::function<void(int)> indexSaver;
};

}  // namespace KITE_GAME_LIB
