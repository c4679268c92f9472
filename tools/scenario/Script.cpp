/*
 * Turns scenario text into commands and typed values. A line is first cut into words, and the
 * number and time parsers then convert single words, with the list and int forms going through the
 * long long parser. The functions keep no state between calls, and a false return tells the caller
 * there is no complete result to use.
 */
#include "Script.h"

#include "engine/base/Clock.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace scenario {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

// Leaves out untouched when it returns false. Blanks inside rest survive while args lose them:
// "expect a  b" gives args a and b, but rest keeps both spaces.
bool parseLine(const std::string& text, int line, Command& out) {
    const std::string t = trim(text);
    if (t.empty() || t[0] == '#') return false;
    out = Command{};
    out.line = line;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && isBlank(t[i])) ++i;
        size_t j = i;
        while (j < t.size() && !isBlank(t[j])) ++j;
        if (j > i) {
            if (out.name.empty()) {
                out.name = t.substr(i, j - i);
                out.rest = trim(t.substr(j));
            } else {
                out.args.push_back(t.substr(i, j - i));
            }
        }
        i = j;
    }
    return true;
}

bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    // The longest 64-bit value, -9223372036854775808, takes exactly 20 characters with its sign.
    if (text.empty() || text.size() > 20) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    // strtoll tells an overflow from a genuine limit value through errno, so an ERANGE left by an
    // earlier call has to be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseInt(const std::string& text, int lo, int hi, int& out) {
    long long v = 0;
    if (!parseInt(text, static_cast<long long>(lo), static_cast<long long>(hi), v)) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseIntList(const std::string& text, std::vector<int>& out, std::string& reason) {
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int v = 0;
        // An empty item fails here, so "1,,2" stops at item 1, counted from zero, and out keeps
        // the 1 already read.
        if (!parseInt(item, INT32_MIN, INT32_MAX, v)) {
            reason = "item " + std::to_string(out.size()) + " is not an integer: \"" + item + "\"";
            return false;
        }
        out.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool parseLocalDateTime(const std::string& date, const std::string& time, double& epoch) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The extra %c must find nothing: a fourth conversion means characters were left over after
    // the day.
    if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3) return false;
    if (time.size() != 8 || std::sscanf(time.c_str(), "%2d:%2d:%2d%c", &h, &mi, &s, &tail) != 3) return false;
    // The script's own range; the calendar checks are the engine clock's.
    if (y > 2999) return false;
    return eng::Clock::fromLocalTime(y, mo, d, h, mi, s, epoch);
}

}  // namespace scenario
