// A fresh settings store in a temporary writable directory, so every test
// starts as a first run of the game.
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "player/CUserDataCenter.h"

class TempStore {
public:
    TempStore() {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("tilegame-player-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        eng::FileUtils::getInstance()->setWritablePath(dir_.string());
        reopen();
    }
    ~TempStore() {
        eng::UserDefault::destroyInstance();
        CUserDataCenter::sharedUserDataCenter()->clearCache();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // As if the game were started again: the store is read from its file and the caches are empty.
    void reopen() {
        eng::UserDefault::destroyInstance();
        CUserDataCenter::sharedUserDataCenter()->clearCache();
    }

private:
    std::filesystem::path dir_;
};
