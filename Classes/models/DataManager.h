// Loads every static data file of the framework once, in a fixed order,
// when the stage is built. Destroying it releases the tables it filled.
#pragma once

namespace KITE_GAME_LIB {

class DataManager {
public:
    static DataManager* getInstance();
    static void destoryInstance();

    // The eleven load steps, each finished before the next.
    void init();
    bool isLoaded() const { return loaded; }

private:
    DataManager() = default;
    ~DataManager();

    bool loaded = false;
};

}  // namespace KITE_GAME_LIB
