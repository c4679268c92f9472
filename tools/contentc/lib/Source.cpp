/*
 * Splits source text into numbered lines of words and offers typed access to them. The Source
 * constructor does the splitting and keeps the well-formed lines; Options then sorts one line's
 * words into keyed and plain ones, and reads numbers through Source::toInt. Errors don't throw:
 * they collect in the Diagnostics object that the caller passes in, so work goes on after a bad
 * line or value and the caller must check for failure at the end.
 */
#include "Source.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace contentc {

void Diagnostics::error(const std::string& file, int line, const std::string& reason) {
    messages_.push_back(file + ":" + std::to_string(line) + ": " + reason);
}

Source::Source(std::string fileName, const std::string& text, Diagnostics& diag)
    : file_(std::move(fileName)), diag_(diag) {
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are dropped, so reported numbers match what an
        // editor shows.
        ++number;
        // Files with CRLF line ends would otherwise carry a carriage return into the last word.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();

        Line line;
        line.number = number;
        size_t i = 0;
        bool bad = false;
        while (i < raw.size() && !bad) {
            while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
            if (i >= raw.size() || raw[i] == '#') break;
            Word word;
            std::string current;
            bool haveKey = false;
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') {
                const char c = raw[i];
                // Quotes may open anywhere in a word, and the parts are glued together: ab"c d"e
                // is the single word abc de.
                if (c == '"') {
                    ++i;
                    bool closed = false;
                    while (i < raw.size()) {
                        char q = raw[i++];
                        if (q == '"') {
                            closed = true;
                            break;
                        }
                        if (q == '\\' && i < raw.size()) {
                            char e = raw[i++];
                            q = e == 'n' ? '\n' : e == 't' ? '\t' : e;
                        }
                        current += q;
                    }
                    if (!closed) {
                        error(number, "unterminated quoted text");
                        bad = true;
                    }
                    // Set even for "", so an empty quoted word can be told from a missing one.
                    word.quoted = true;
                    continue;
                }
                // The first = outside quotes ends the key and later ones belong to the value:
                // a=b=c gives key a and value b=c. After a quoted part, = is plain text.
                if (c == '=' && !haveKey && !word.quoted) {
                    word.key = current;
                    current.clear();
                    haveKey = true;
                    ++i;
                    continue;
                }
                // A # right after unquoted text starts a comment too, so 12#x reads as 12. Once
                // the word has had a quoted part, # is kept as text.
                if (c == '#' && !word.quoted) break;
                current += c;
                ++i;
            }
            if (haveKey && word.key.empty()) {
                error(number, "'=' without a key");
                bad = true;
            }
            word.value = current;
            line.words.push_back(word);
            if (i < raw.size() && raw[i] == '#') break;
        }
        // A line with a syntax error is dropped whole, so later stages don't see half of its
        // words.
        if (!line.words.empty() && !bad) lines_.push_back(std::move(line));
        if (end == text.size()) break;
    }
}

std::unique_ptr<Source> Source::load(const std::string& path, Diagnostics& diag) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diag.error(path, 0, "cannot open the file");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return std::make_unique<Source>(path, ss.str(), diag);
}

bool Source::toInt(const Line& line, const std::string& text, int64_t lo, int64_t hi, int64_t* out) const {
    if (text.empty()) {
        error(line, "a number is missing");
        return false;
    }
    errno = 0;
    char* end = nullptr;
    // Base 0 takes the C prefixes: 0x1F is 31, and a leading zero means octal, so 010 is 8.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // errno catches overflow, and the check on end refuses trailing characters, as in 12x.
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        error(line, "'" + text + "' is not a whole number");
        return false;
    }
    if (v < lo || v > hi) {
        error(line, "value " + text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return false;
    }
    *out = v;
    return true;
}

bool Source::toInt(const Line& line, const Word& word, int64_t lo, int64_t hi, int64_t* out) const {
    // Quoting marks text, so count="5" is refused although its characters form a number.
    if (word.quoted) {
        error(line, "expected a number, found quoted text");
        return false;
    }
    return toInt(line, word.value, lo, hi, out);
}

// Keeps references to src and line, so both must outlive this object. Bad options are reported and
// the loop goes on, which lets one run name several mistakes.
Options::Options(const Source& src, const Line& line, size_t firstWord, std::vector<std::string> known)
    : src_(src), line_(line) {
    for (size_t i = firstWord; i < line.words.size(); ++i) {
        const Word& w = line.words[i];
        if (w.key.empty()) {
            plain_.push_back(w);
            continue;
        }
        if (std::find(known.begin(), known.end(), w.key) == known.end()) {
            src.error(line, "unknown option '" + w.key + "'");
            continue;
        }
        // Looks among the words stored so far. The repeat is stored as well, but find returns the
        // first.
        if (find(w.key)) src.error(line, "option '" + w.key + "' given twice");
        keyed_.push_back(w);
    }
}

const Word* Options::find(const std::string& key) const {
    for (const Word& w : keyed_)
        if (w.key == key) return &w;
    return nullptr;
}

bool Options::has(const std::string& key) const { return find(key) != nullptr; }

// A bad value is reported and then reads as the fallback, so the result alone doesn't show the
// failure; Diagnostics does.
int64_t Options::integer(const std::string& key, int64_t fallback, int64_t lo, int64_t hi) {
    const Word* w = find(key);
    if (!w) return fallback;
    int64_t v = fallback;
    if (!src_.toInt(line_, *w, lo, hi, &v)) return fallback;
    return v;
}

std::string Options::text(const std::string& key, const std::string& fallback) const {
    const Word* w = find(key);
    return w ? w->value : fallback;
}

std::vector<int64_t> Options::list(const std::string& key, int64_t lo, int64_t hi) {
    std::vector<int64_t> out;
    const Word* w = find(key);
    // Splitting an empty value would give one empty piece, which toInt would report as a missing
    // number.
    if (!w || w->value.empty()) return out;
    for (const std::string& item : split(w->value, ',')) {
        int64_t v = 0;
        // Bad items are reported and left out, so the list can be shorter than what was written:
        // 1,x,3 gives 1 and 3.
        if (src_.toInt(line_, item, lo, hi, &v)) out.push_back(v);
    }
    return out;
}

// Gives one piece more than there are separators, keeping empty ones: "a,,b" gives a, an empty
// piece and b, and empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (true) {
        size_t end = text.find(sep, pos);
        if (end == std::string::npos) {
            out.push_back(text.substr(pos));
            return out;
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

}  // namespace contentc
