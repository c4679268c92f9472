// The command language of scenario scripts: one command per line, words
// separated by blanks, blank lines and lines starting with '#' skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scenario {

struct Command {
    int line = 0;                   // 1-based line number in the script
    std::string name;               // first word
    std::vector<std::string> args;  // the remaining words
    std::string rest;               // everything after the first word, trimmed (for expect)
};

// Splits one script line. Returns false for a line that holds no command
// (blank, or a comment).
bool parseLine(const std::string& text, int line, Command& out);

// Strict decimal integer: optional sign, digits only, within [lo, hi].
bool parseInt(const std::string& text, long long lo, long long hi, long long& out);
bool parseInt(const std::string& text, int lo, int hi, int& out);

// "a,b,c" into integers; false (with a reason) on an empty item or a non-number.
bool parseIntList(const std::string& text, std::vector<int>& out, std::string& reason);

// "YYYY-MM-DD" and "HH:MM:SS" as local time into seconds since the epoch.
bool parseLocalDateTime(const std::string& date, const std::string& time, double& epoch);

}  // namespace scenario
