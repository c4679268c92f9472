// Finding and reading assets, and writing into the writable directory.
// Relative names are looked up along the search paths in order; absolute
// paths are used as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    // A relative folder is taken relative to the current directory now.
    void addSearchPath(const std::string& dir, bool front = false);
    void setSearchPaths(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // Empty when the file is found nowhere.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // Whole file; empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Ends with '/'. Defaults to $XDG_DATA_HOME/tilegame (or
    // ~/.local/share/tilegame), created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Atomic: writes "<path>.tmp", syncs it, renames it over path, syncs the
    // directory. A relative path is taken inside the writable directory.
    // False (and the old file untouched) on any error.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;

    bool createDirectory(const std::string& dir) const;
    bool removeFile(const std::string& path) const;

private:
    FileUtils();
    std::vector<std::string> _searchPaths;
    mutable std::string _writablePath;
};

}  // namespace eng
