// An ordered list of asset paths read from a property list: under KEY an
// array of dictionaries, each with "file". The particle and armature linkers
// are both one.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace KITE_GAME_LIB {

class FileLinker {
public:
    explicit FileLinker(std::string key) : key(std::move(key)) {}
    virtual ~FileLinker() = default;

    // A missing or malformed list is reported and leaves the list empty.
    bool initWithFile(const std::string& path);
    bool initWithDictionary(const eng::ValueMap& dict, const std::string& nameForLog = "<dictionary>");

    int getStepCount() const { return static_cast<int>(files.size()); }
    const std::string& getFile(int i) const;
    const std::vector<std::string>& getFiles() const { return files; }

protected:
    std::string key;
    std::vector<std::string> files;
};

}  // namespace KITE_GAME_LIB
