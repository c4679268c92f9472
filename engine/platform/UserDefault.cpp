#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

constexpr const char* kHeader = "tilegame-settings 1";

std::unique_ptr<UserDefault>& sharedStore() {
    static std::unique_ptr<UserDefault> store;
    return store;
}

uint32_t crc32(const std::string& bytes) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : bytes) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
    return out;
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\t' || c == '\n' || c == '\r') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            default: return false;
        }
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out, bool& exists) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    exists = f != nullptr || errno != ENOENT;
    if (!f) return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeAllAndSync(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = data.data();
    std::size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

void syncDirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& store = sharedStore();
    const std::string path = FileUtils::getInstance()->getWritablePath() + kFileName;
    if (store && store->_path != path) {
        // The writable directory moved (set after first use): follow it,
        // without losing what was not yet written.
        if (store->_dirty) store->flush();
        logLevel(LogLevel::Info, "UserDefault: the writable directory changed; loading %s", path.c_str());
        store.reset();
    }
    if (!store) store = std::make_unique<UserDefault>(path);
    return store.get();
}

void UserDefault::destroyInstance() { sharedStore().reset(); }

UserDefault::UserDefault(std::string filePath) : _path(std::move(filePath)) { load(); }

// --- values ------------------------------------------------------------------

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const char* s = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return static_cast<int>(v);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { put(key, std::to_string(value)); }

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { put(key, value ? "true" : "false"); }

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    put(key, buffer);
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const char* s = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s || *end != '\0') return defaultValue;
    return v;
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    put(key, buffer);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { put(key, value); }

void UserDefault::deleteValueForKey(const std::string& key) {
    if (_values.erase(key)) _dirty = true;
}

void UserDefault::put(const std::string& key, const std::string& value) {
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value) return;
    _values[key] = value;
    _dirty = true;
}

// --- file --------------------------------------------------------------------

std::string UserDefault::serialize(const std::map<std::string, std::string>& values) {
    std::string body;
    for (const auto& [key, value] : values) {
        body += escape(key);
        body += '\t';
        body += escape(value);
        body += '\n';
    }
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %08" PRIx32 "\n", values.size(), crc32(body));
    return std::string(kHeader) + "\n" + body + trailer;
}

bool UserDefault::parse(const std::string& text, std::map<std::string, std::string>& out, std::string& problem) {
    out.clear();
    std::size_t pos = 0;
    auto nextLine = [&](std::string& line) {
        if (pos >= text.size()) return false;
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            line = text.substr(pos);
            pos = text.size();
            return false;  // a line without its newline: cut off
        }
        line = text.substr(pos, nl - pos);
        pos = nl + 1;
        return true;
    };
    std::string line;
    if (!nextLine(line) || line != kHeader) {
        problem = text.empty() ? "the file is empty" : "the header is missing";
        return false;
    }
    const std::size_t bodyStart = pos;
    std::size_t records = 0;
    while (true) {
        const std::size_t lineStart = pos;
        if (!nextLine(line)) {
            problem = "the file ends early, after " + std::to_string(records) + " records";
            return false;
        }
        // Every record has its one unescaped tab; the trailer has none, so a key
        // that starts with "end " is still a record.
        if (line.find('\t') == std::string::npos) {
            std::size_t count = 0;
            unsigned long crc = 0;
            char extra = 0;
            if (std::sscanf(line.c_str(), "end %zu %lx%c", &count, &crc, &extra) != 2) {
                problem = "the trailer is unreadable";
                return false;
            }
            if (count != records || crc != crc32(text.substr(bodyStart, lineStart - bodyStart))) {
                problem = "the record count or checksum does not match";
                return false;
            }
            if (pos != text.size()) {
                problem = "there is data after the trailer";
                return false;
            }
            return true;
        }
        std::size_t tab = line.find('\t');
        std::string key, value;
        if (tab == std::string::npos || !unescape(line.substr(0, tab), key) ||
            !unescape(line.substr(tab + 1), value)) {
            problem = "record " + std::to_string(records + 1) + " is malformed";
            return false;
        }
        out[key] = value;
        ++records;
    }
}

void UserDefault::load() {
    _values.clear();
    _damagedOnLoad = false;
    std::string text;
    bool exists = false;
    bool readOk = readWholeFile(_path, text, exists);
    if (!exists) {
        // No store yet, or a crash hit the very first flush after its
        // temporary file was complete: that file is then the newest store.
        std::string temp;
        bool tempExists = false;
        std::map<std::string, std::string> recovered;
        std::string problem;
        if (readWholeFile(_path + ".tmp", temp, tempExists) && parse(temp, recovered, problem)) {
            logLevel(LogLevel::Warn, "UserDefault: %s was missing; recovered %zu records from its temporary file",
                     _path.c_str(), recovered.size());
            _values = std::move(recovered);
            flush();
        }
        return;
    }
    std::string problem;
    if (readOk && parse(text, _values, problem)) return;
    if (!readOk) problem = std::string("it cannot be read: ") + std::strerror(errno);

    _damagedOnLoad = true;
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = _path + ".damaged-" + std::to_string(n);
        if (!fileExists(candidate)) {
            aside = candidate;
            break;
        }
    }
    bool kept = !aside.empty() && readOk && writeAllAndSync(aside, text);
    logLevel(LogLevel::Error, "UserDefault: %s is damaged (%s); %zu records recovered; the damaged file %s%s",
             _path.c_str(), problem.c_str(), _values.size(), kept ? "is kept as " : "could not be kept",
             kept ? aside.c_str() : "");
    // Write what was recovered, so the next start finds a sound file.
    if (kept) flush();
}

bool UserDefault::flush() {
    const std::string temp = _path + ".tmp";
    if (!writeAllAndSync(temp, serialize(_values))) {
        logLevel(LogLevel::Error, "UserDefault: cannot write %s: %s", temp.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    if (_crashBeforeRename) {
        _crashBeforeRename = false;
        return false;
    }
    if (::rename(temp.c_str(), _path.c_str()) != 0) {
        logLevel(LogLevel::Error, "UserDefault: cannot replace %s: %s", _path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectoryOf(_path);
    _dirty = false;
    return true;
}

}  // namespace eng
