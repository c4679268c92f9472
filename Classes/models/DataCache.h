// The resource cache of the framework. This part holds the game's picture
// container (".bin"): a PNG stored without its signature and its final IEND
// chunk (kind 0), or a whole JPEG (kind 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class DataCache {
public:
    static DataCache* getInstance();
    static void destoryInstance();

    // The path with everything from its last "." replaced by ".bin"; a path
    // without "." unchanged.
    static std::string containerPathFor(const std::string& path);
    // The picture file the container holds (PNG bytes made whole again, or
    // the JPEG); false with a log line for a damaged container.
    static bool unpackPicture(const std::vector<uint8_t>& container, std::vector<uint8_t>* picture,
                              const std::string& nameForLog);
    // Reads and unpacks the container of path; empty when missing or damaged.
    static std::vector<uint8_t> readEncryptImage(const std::string& path);

protected:
    DataCache() = default;
    virtual ~DataCache() = default;
};

}  // namespace KITE_GAME_LIB
