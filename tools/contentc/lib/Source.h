// The one text syntax shared by every content source: one statement per line,
// words separated by blanks, "quoted text" with \" \\ \n escapes, key=value
// words, and # comments. Errors are reported as "file:line: reason".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace contentc {

struct Word {
    std::string key;    // empty for a plain word
    std::string value;  // the word itself, or the part after '='
    bool quoted = false;
};

struct Line {
    int number = 0;
    std::vector<Word> words;
};

class Diagnostics {
public:
    void error(const std::string& file, int line, const std::string& reason);
    bool failed() const { return !messages_.empty(); }
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

class Source {
public:
    // Splits text into lines of words; syntax errors go to diag.
    Source(std::string fileName, const std::string& text, Diagnostics& diag);
    // Null (with a report) when the file cannot be read.
    static std::unique_ptr<Source> load(const std::string& path, Diagnostics& diag);

    const std::string& fileName() const { return file_; }
    const std::vector<Line>& lines() const { return lines_; }

    void error(int line, const std::string& reason) const { diag_.error(file_, line, reason); }
    void error(const Line& line, const std::string& reason) const { diag_.error(file_, line.number, reason); }

    // Number parsing with a report naming the line; false on a bad number.
    bool toInt(const Line& line, const Word& word, int64_t lo, int64_t hi, int64_t* out) const;
    bool toInt(const Line& line, const std::string& text, int64_t lo, int64_t hi, int64_t* out) const;

private:
    std::string file_;
    std::vector<Line> lines_;
    Diagnostics& diag_;
};

// key=value options of one line, checked against the keys a statement knows.
class Options {
public:
    Options(const Source& src, const Line& line, size_t firstWord, std::vector<std::string> known);
    bool has(const std::string& key) const;
    int64_t integer(const std::string& key, int64_t fallback, int64_t lo, int64_t hi);
    std::string text(const std::string& key, const std::string& fallback) const;
    // "a,b,c" lists of integers.
    std::vector<int64_t> list(const std::string& key, int64_t lo, int64_t hi);
    const std::vector<Word>& plain() const { return plain_; }

private:
    const Word* find(const std::string& key) const;
    const Source& src_;
    const Line& line_;
    std::vector<Word> keyed_;
    std::vector<Word> plain_;
};

std::vector<std::string> split(const std::string& text, char sep);

}  // namespace contentc
