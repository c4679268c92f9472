#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Version 2 gives every record its own checksum, so that damage to one
// record costs only that record; version 1 files (one checksum for all) are
// still read.
constexpr const char* kHeader = "tilegame-settings 2";
// Accepted when reading; serialize writes kHeader, so an old file changes form at its next flush.
constexpr const char* kHeaderV1 = "tilegame-settings 1";

// Why the last flush of any store failed, and how many failed.
int g_failedFlushes = 0;
std::string g_lastFlushFailure;
// Open FlushGroups of the shared store, and whether a flush waits for them.
int g_groupDepth = 0;
bool g_flushDue = false;

// Built on first use and returned by reference, so that getInstance and destroyInstance can
// replace the store it holds.
std::unique_ptr<UserDefault>& sharedStore() {
    static std::unique_ptr<UserDefault> store;
    return store;
}

uint32_t crc32(const std::string& bytes) {
    return uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Leaves no raw tab or newline in the text, which is what lets the file use tabs between fields
// and newlines between records. A tab inside a value becomes a backslash and a 't'. The backslash
// is escaped too, or unescape could not tell the two apart.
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

// The strict inverse of escape: a raw tab or line break, an unknown escape or a lone backslash at
// the end means damage and gives false. out may then hold part of the text.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\t' || c == '\n' || c == '\r') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; there is none if the text was cut in the
        // middle of an escape.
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

// exists turns false only when the system says there is no such file. One that is there but cannot
// be opened gives exists = true with a false return, so load does not mistake it for a first
// start.
bool readWholeFile(const std::string& path, std::string& out, bool& exists) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    exists = f != nullptr || errno != ENOENT;
    if (!f) return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// True only when every byte was written and both fsync and close succeeded. On failure *error, if
// given, receives the first error met. An existing file is truncated at once, so flush points this
// at a temporary name and not at the live store.
bool writeAllAndSync(const std::string& path, const std::string& data, int* error = nullptr) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    const char* p = data.data();
    std::size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            if (error) *error = errno;
            ok = false;
            break;
        }
        // write may take fewer bytes than asked for, so the loop carries on with the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) {
        if (error) *error = errno;
        ok = false;
    }
    // Closes the descriptor even after a failure, but reports a close error only if nothing failed
    // earlier.
    if (::close(fd) != 0 && ok) {
        if (error) *error = errno;
        ok = false;
    }
    return ok;
}

// A rename is a change to the directory, so the directory needs its own sync to survive a power
// loss. "/a/b" syncs "/a", "/b" syncs "/" and a bare name syncs ".". Failures are ignored: the new
// file is already in place.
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
        if (store->_dirty) store->write();
        logLevel(LogLevel::Info, "UserDefault: the writable directory changed; loading %s", path.c_str());
        store.reset();
    }
    if (!store) store = std::make_unique<UserDefault>(path);
    return store.get();
}

// Pointers obtained from getInstance become invalid, and the next call there reads the file again.
// No flush is called here, so changes worth keeping should be flushed first.
void UserDefault::destroyInstance() { sharedStore().reset(); }

// Reading happens at once and may also write, when load has something to recover.
UserDefault::UserDefault(std::string filePath) : _path(std::move(filePath)) { load(); }

// --- values ------------------------------------------------------------------

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const char* s = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // The whole text has to be a number that fits: "12abc" stops at 'a', an empty text leaves end
    // at s, and 3000000000 fits long long but not int. Each gives the default.
    if (end == s || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return static_cast<int>(v);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { put(key, std::to_string(value)); }

// Accepts the words written by setBoolForKey as well as 1 and 0, so a flag stored as an integer
// can be read too. Other text, such as "2", gives the default.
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
    // Nine significant digits bring any finite float back unchanged; 0.1f is stored as
    // 0.100000001.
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
    // A double needs seventeen digits for the same exact round trip.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    put(key, buffer);
}

// Values of all types are kept as text, so an integer 5 reads back here as "5".
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { put(key, value); }

void UserDefault::deleteValueForKey(const std::string& key) {
    // erase returns how many entries went, so deleting an unknown key does not make the store
    // dirty.
    if (_values.erase(key)) _dirty = true;
}

// The common end of all setters. Storing the value a key already has changes nothing and leaves
// _dirty alone.
void UserDefault::put(const std::string& key, const std::string& value) {
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value) return;
    _values[key] = value;
    _dirty = true;
}

// --- file --------------------------------------------------------------------

namespace {

// Zero-padded to a fixed eight digits in lowercase, the form isHex8 insists on and the record
// offsets in parse count on.
std::string hex8(uint32_t v) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%08" PRIx32, v);
    return buffer;
}

// Checks the range from (included) to to (excluded). Uppercase is refused because hex8 does not
// write it, so a changed letter case counts as damage.
bool isHex8(const std::string& s, std::size_t from, std::size_t to) {
    if (to - from != 8) return false;
    for (std::size_t i = from; i < to; ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// "end <count> <crc>" exactly as serialize() writes it: decimal count without
// sign or padding, eight lowercase hex digits, nothing else on the line.
bool parseTrailer(const std::string& line, std::size_t& count, uint32_t& crc) {
    if (line.compare(0, 4, "end ") != 0) return false;
    std::size_t i = 4, digits = 0;
    count = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        // Caps the length of the count, so a damaged run of digits is not added up without end.
        if (++digits > 12) return false;
        count = count * 10 + std::size_t(line[i] - '0');
        ++i;
    }
    // "end 0 ..." is valid for an empty store, while "end 07 ..." is refused.
    if (digits == 0 || (digits > 1 && line[4] == '0')) return false;
    if (i >= line.size() || line[i] != ' ' || !isHex8(line, i + 1, line.size())) return false;
    crc = uint32_t(std::strtoul(line.c_str() + i + 1, nullptr, 16));
    return true;
}

// One record line of version 2: key, value and the checksum of both.
bool parseRecordV2(const std::string& line, std::string& key, std::string& value) {
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos) return false;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    // Exactly two tabs are allowed; those inside keys and values were escaped.
    if (tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos) return false;
    if (!isHex8(line, tab2 + 1, line.size())) return false;
    // The checksum covers the escaped key, the tab and the escaped value, the same bytes serialize
    // hashed. It is compared before unescaping, so damage is found in the form it has on disk.
    if (hex8(crc32(line.substr(0, tab2))) != line.substr(tab2 + 1)) return false;
    return unescape(line.substr(0, tab1), key) && unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), value);
}

// Without a checksum of its own, a record here is judged by its shape alone; only the trailer can
// show that its contents changed.
bool parseRecordV1(const std::string& line, std::string& key, std::string& value) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) return false;
    return unescape(line.substr(0, tab), key) && unescape(line.substr(tab + 1), value);
}

}  // namespace

// The map is sorted, so equal contents give identical bytes. The trailer's checksum runs over all
// record lines with their own checksums and newlines, but not over the header. An empty store ends
// in "end 0 00000000".
std::string UserDefault::serialize(const std::map<std::string, std::string>& values) {
    std::string body;
    for (const auto& [key, value] : values) {
        std::string record = escape(key);
        record += '\t';
        record += escape(value);
        body += record;
        body += '\t';
        body += hex8(crc32(record));
        body += '\n';
    }
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %08" PRIx32 "\n", values.size(), crc32(body));
    return std::string(kHeader) + "\n" + body + trailer;
}

// Returns true only for a file sound from header to trailer. On false, out still holds the records
// that could be read, which load relies on, and problem names the first failing check.
bool UserDefault::parse(const std::string& text, std::map<std::string, std::string>& out, std::string& problem) {
    out.clear();
    problem.clear();
    if (text.empty()) {
        problem = "the file is empty";
        return false;
    }
    // Split into lines; the last one may lack its newline (cut off).
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // start, end (without the newline)
    // "a\nb" gives the ranges 0-1 and 2-3. A final newline adds no empty line, and since text is
    // not empty there is at least one line.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t nl = text.find('\n', pos);
        const std::size_t end = nl == std::string::npos ? text.size() : nl;
        lines.push_back({pos, end});
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    const bool cutOff = text.back() != '\n';
    auto lineAt = [&](std::size_t i) { return text.substr(lines[i].first, lines[i].second - lines[i].first); };

    // The header says which record form to expect. A damaged header costs
    // nothing: version 2 records prove themselves by their own checksum.
    const std::string header = lineAt(0);
    int version = header == kHeader ? 2 : header == kHeaderV1 ? 1 : 0;
    if (version == 0) {
        problem = "the header is missing";
        version = 2;
        std::string k, v;
        bool anyV2 = false;
        // One record with a matching checksum is enough to read on as version 2. As problem is
        // already set, the final result is false even if every record is recovered.
        for (std::size_t i = 1; i < lines.size() && !anyV2; ++i) anyV2 = parseRecordV2(lineAt(i), k, v);
        if (!anyV2) version = 1;
        if (version == 1) return false;  // no header and no record that proves itself: nothing to trust
    }

    std::size_t records = 0, badLines = 0;
    bool trailerSeen = false, trailerOk = false, afterTrailer = false;
    std::string pending;  // the rest of a line whose newline was damaged
    // Line i can be visited twice: once whole, then again for the rest left in pending. The loop's
    // ++i and the --i below cancel out on that second visit. The second half of the condition
    // keeps the loop going when the joined line is the last one.
    for (std::size_t i = 1; i < lines.size() || !pending.empty(); ++i) {
        const bool rest = !pending.empty();
        if (rest) --i;  // the rest is read before line i
        const std::string line = rest ? pending : lineAt(i);
        pending.clear();
        std::size_t count = 0;
        uint32_t crc = 0;
        // A record is not mistaken for the trailer, because its tab fails the trailer's strict
        // form.
        if (!trailerSeen && parseTrailer(line, count, crc)) {
            trailerSeen = true;
            const std::size_t bodyStart = lines[0].second + 1;
            // Compares the count and the checksum of everything between the header and this line.
            // A trailer that was joined to a record, or that lacks its own newline, is not
            // accepted as intact.
            trailerOk = !rest && count == records && crc == crc32(text.substr(bodyStart, lines[i].first - bodyStart)) &&
                        !(cutOff && i + 1 == lines.size());
            continue;
        }
        // Later lines are still read and good records kept, but the file is reported as damaged.
        if (trailerSeen) afterTrailer = true;
        std::string key, value;
        bool good = version == 2 ? parseRecordV2(line, key, value) : parseRecordV1(line, key, value);
        if (!good && version == 2) {
            // A damaged newline joins a record to the next line: a whole
            // record, one stray byte where its newline was, then the rest.
            const std::size_t tab1 = line.find('\t');
            const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
            // The eight digits follow tab2, so the record is tab2 + 9 characters long, the stray
            // byte sits at tab2 + 9 and the rest starts at tab2 + 10. With tab2 = 3, the digits
            // are at 4 to 11, the stray byte at 12 and the rest from 13. The rest is always
            // shorter than the line, so this ends.
            if (tab2 != std::string::npos && line.size() > tab2 + 10 &&
                parseRecordV2(line.substr(0, tab2 + 9), key, value)) {
                good = true;
                pending = line.substr(tab2 + 10);
                ++badLines;
            }
        }
        if (!good) {
            // Skip the damaged line and carry on with the next one.
            ++badLines;
            continue;
        }
        // For a repeated key the later record wins, yet both are counted, since the trailer is
        // compared with records read and not with the size of the map.
        out[key] = value;
        ++records;
    }
    // The verdicts from here on affect only the return value and the message; out keeps what was
    // read.
    if (!problem.empty()) return false;
    if (badLines > 0) {
        problem = std::to_string(badLines) + (badLines == 1 ? " line is" : " lines are") + " damaged";
        return false;
    }
    if (!trailerSeen) {
        problem = "the file ends early, after " + std::to_string(records) + " records";
        return false;
    }
    if (afterTrailer) {
        problem = "there is data after the trailer";
        return false;
    }
    if (!trailerOk) {
        problem = "the record count or checksum does not match";
        return false;
    }
    return true;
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
            write();
        }
        return;
    }
    std::string problem;
    if (readOk && parse(text, _values, problem)) {
        // An older form (or any other spelling of the same values) is
        // rewritten by the next flush; the usual case is a file that is
        // byte for byte what a flush would write.
        _onDisk = serialize(_values) == text;
        // A temporary file beside a sound store is what a flush left when it
        // was cut short; the store wins, as the next flush would make it.
        ::unlink((_path + ".tmp").c_str());
        return;
    }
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
    if (kept) write();
}

int UserDefault::failedFlushes() { return g_failedFlushes; }

std::string UserDefault::lastFlushFailure() { return g_lastFlushFailure; }

// The counter and message are shared, so this clears them for every store at once.
void UserDefault::resetFlushFailures() {
    g_failedFlushes = 0;
    g_lastFlushFailure.clear();
}

UserDefault::FlushGroup::FlushGroup() { ++g_groupDepth; }

UserDefault::FlushGroup::~FlushGroup() {
    if (--g_groupDepth > 0 || !g_flushDue) return;
    g_flushDue = false;
    if (auto& store = sharedStore()) store->write();
}

bool UserDefault::flush() {
    if (g_groupDepth > 0 && this == sharedStore().get()) {
        g_flushDue = true;
        return true;
    }
    return write();
}

bool UserDefault::write() {
    if (!_dirty && _onDisk) return true;
    const std::string temp = _path + ".tmp";
    int error = 0;
    if (!writeAllAndSync(temp, serialize(_values), &error)) {
        // What is in memory stays (and dirty), for the next flush to try again.
        g_lastFlushFailure = "cannot write " + temp + ": " + std::strerror(error);
        ++g_failedFlushes;
        logLevel(LogLevel::Error, "UserDefault: %s", g_lastFlushFailure.c_str());
        ::unlink(temp.c_str());
        return false;
    }
    if (_crashBeforeRename) {
        _crashBeforeRename = false;
        return false;
    }
    if (::rename(temp.c_str(), _path.c_str()) != 0) {
        g_lastFlushFailure = "cannot replace " + _path + ": " + std::strerror(errno);
        ++g_failedFlushes;
        logLevel(LogLevel::Error, "UserDefault: %s", g_lastFlushFailure.c_str());
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectoryOf(_path);
    _dirty = false;
    _onDisk = true;
    return true;
}

}  // namespace eng
