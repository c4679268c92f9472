/*
 * Finds files along an ordered list of search folders, reads them whole, and writes them so that a
 * target is replaced in one step. Reads go through fullPathForFilename() and getDataFromFile(),
 * and report failure as an empty result. Writes with a relative path land under the writable
 * folder, which is chosen and created at its first use unless setWritablePath() came before. A
 * write fills a temporary file, syncs it and renames it over the target.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace eng {
namespace {

// stat follows symbolic links, so a link to a file counts, while a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty name stays empty; adding a slash would turn it into the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string parentDir(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped, and repeats a
// call that a signal interrupted.
bool writeAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils utils;
    return &utils;
}

FileUtils::FileUtils() = default;

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    // Made absolute once, here: a full path handed back by fullPathForFilename
    // must not be looked up again under the same relative folder.
    std::string d = withSlash(dir);
    if (!d.empty() && d[0] != '/') {
        char cwd[4096];
        // With /home/app as the current folder, "./data" becomes "./data/" and then
        // "/home/app/data/". If getcwd fails, the folder stays relative.
        if (::getcwd(cwd, sizeof cwd)) d = withSlash(cwd) + (d.compare(0, 2, "./") == 0 ? d.substr(2) : d);
    }
    // Compared as text after the steps above. A folder already listed keeps its place, even when
    // `front` is set.
    for (const auto& existing : _searchPaths)
        if (existing == d) return;
    if (front) _searchPaths.insert(_searchPaths.begin(), d);
    else _searchPaths.push_back(d);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    _searchPaths.clear();
    for (const auto& d : dirs) addSearchPath(d);
}

// The first folder that holds the file wins, so one added in front overrides files of the same
// name in later folders. An absolute path skips the search.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

// A missing file, an unreadable one and one of zero length all give an empty vector; callers that
// must tell them apart need isFileExist() as well.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    // TILEGAME_TRACE_FILES=1 lists every file the game asks for (the
    // damaged-content test damages only files a run really reads).
    static const bool trace = [] {
        const char* v = std::getenv("TILEGAME_TRACE_FILES");
        // Unset, empty or starting with '0' means off. The variable is read once, at the first
        // call.
        return v && *v && *v != '0';
    }();
    if (trace) log("FileUtils: read %s", filename.c_str());
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        logLevel(LogLevel::Warn, "FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return data;
    }
    // One read into memory of the file's size: growing the buffer as the
    // bytes come in would touch about twice the file's size in fresh pages
    // (a font of 700 KB, read for each of its sizes, was the largest cost of
    // the start's file reading). A file that changes size meanwhile is read
    // to its end all the same.
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        data.resize(std::size_t(st.st_size));
        // Trims the buffer to what was really read, in case the file shrank after fstat.
        data.resize(std::fread(data.data(), 1, data.size(), f));
    }
    // Picks up bytes beyond the reported size, and reads everything when that size was 0, as for
    // many files under /proc.
    uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    if (std::ferror(f)) {
        logLevel(LogLevel::Warn, "FileUtils: read error in %s", path.c_str());
        // Drops the partial content, so a caller never takes a truncated file for a whole one.
        data.clear();
    }
    std::fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<uint8_t> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    // Resolved once and then kept. With XDG_DATA_HOME unset and HOME=/home/u it becomes
    // "/home/u/.local/share/tilegame/".
    if (_writablePath.empty()) {
        std::string base;
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
        else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
        else base = "/tmp";
        _writablePath = withSlash(base + "/tilegame");
        createDirectory(_writablePath);
    }
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty `dir` leaves the path empty, so the next getWritablePath() goes back to the default
    // folder.
    _writablePath = withSlash(dir);
    createDirectory(_writablePath);
}

bool FileUtils::createDirectory(const std::string& dir) const {
    if (dir.empty()) return false;
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash. "/a/b/" tries "/a", "/a/b" and
        // "/a/b/", so parents are made before their children.
        pos = dir.find('/', pos + 1);
        path = dir.substr(0, pos);
        if (path.empty()) continue;
        // EEXIST is the normal answer for the parts of the path that are already there.
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            logLevel(LogLevel::Error, "FileUtils: cannot create %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

// The folder of the target must exist: it is not created here, and opening the temporary file
// fails without it.
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& rawPath) const {
    if (rawPath.empty()) return false;
    const std::string path = isAbsolutePath(rawPath) ? rawPath : getWritablePath() + rawPath;
    // Kept beside the target because rename replaces a file in one step only within one file
    // system. Readers then see the old content or the new, not a mixture.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logLevel(LogLevel::Error, "FileUtils: cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the new
    // name on incomplete content.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released after a failed write too.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        logLevel(LogLevel::Error, "FileUtils: writing %s failed: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is only durable once the directory is synced.
    int dirFd = ::open(parentDir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place by now, so failing to open the folder does not change
    // the result.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), path);
}

}  // namespace eng
