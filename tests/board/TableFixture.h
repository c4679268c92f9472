// A temporary asset folder holding a "dbs" folder, searched first by the
// engine's file utilities, and a log capture for failure reports.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/DbsBuilder.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"

// Lives as long as a test needs its own tables: construct it first, write the tables, then read
// them through Table.
class TempAssets {
public:
    TempAssets() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does so
        // for several objects within one process.
        root_ = std::filesystem::temp_directory_path() /
                ("tilegame-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "dbs");
        eng::FileUtils::getInstance()->setSearchPaths({root_.string()});
        // Tables from an earlier test must not answer for the new folder.
        Table::resetForTesting();
    }
    ~TempAssets() {
        Table::resetForTesting();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path dbs() const { return root_ / "dbs"; }
    void write(int id, const DbsBuilder& b) const { b.writeTo(dbs(), id); }
    void writeBytes(int id, const std::vector<uint8_t>& bytes) const { DbsBuilder::writeBytes(dbs(), id, bytes); }

private:
    std::filesystem::path root_;
};

using testsupport::LogCapture;
