// Executes a scenario script against a game: one command per line, results
// on the output stream, the first failing command stops the script.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "Script.h"

namespace scenario {

struct Failure {
    int line = 0;
    std::string reason;
};

class Runner {
public:
    Runner(GameDriver& game, std::ostream& out);

    // Reads and runs the script line by line (so a script on standard input
    // runs as it is typed). False at the first failing command.
    bool run(std::istream& script, Failure& failure);
    // One command; false (with a reason) when it failed.
    bool execute(const Command& command, std::string& reason);

    const std::string& lastLine() const { return m_lastLine; }

    // Names of the commands, for the documentation check.
    std::vector<std::string> commandNames() const;

    // Resolves "15", "UD_DIAMOND" or "UD_TOOL_BASE+3" to a user-data tag.
    static bool parseUserDataTag(const std::string& text, int& tag);

private:
    using Handler = std::function<bool(const Command&, std::string&)>;
    struct Entry {
        int minArgs;
        int maxArgs;  // -1: any
        const char* usage;
        bool needsGame;  // starts the game first
        Handler run;
    };

    void print(const std::string& line);
    bool needLevel(std::string& reason);

    GameDriver& m_game;
    std::ostream& m_out;
    std::string m_lastLine;
    bool m_printedAny = false;
    std::map<std::string, Entry> m_commands;
};

}  // namespace scenario
