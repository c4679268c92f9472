/*
 * Restores ordinary PNG or JPEG bytes from the game's picture containers and manages the single
 * DataCache instance. readEncryptImage finds and loads the container, and unpackPicture checks its
 * length and kind before copying the payload. A failure at any stage yields an empty picture.
 */
#include "models/DataCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "models/DataInputStreamEx.h"

namespace KITE_GAME_LIB {

namespace {
DataCache* g_instance = nullptr;
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// An IEND chunk has no data, so its bytes are the same in every PNG and can be a constant.
const uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
}  // namespace

DataCache* DataCache::getInstance() {
    if (!g_instance) g_instance = new DataCache();
    return g_instance;
}

// Pointers from getInstance dangle after this; the next getInstance call builds a new cache.
void DataCache::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// Only the last extension changes: "ui/a.b.png" becomes "ui/a.b.bin".
std::string DataCache::containerPathFor(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return path;
    return path.substr(0, dot) + ".bin";
}

// The output is cleared before the container is read, so the two must be different vectors.
bool DataCache::unpackPicture(const std::vector<uint8_t>& container, std::vector<uint8_t>* picture,
                              const std::string& nameForLog, bool report) {
    picture->clear();
    DataInputStreamEx in(container, nameForLog);
    const int length = in.readInt();
    const int kind = in.readInt();
    if (in.isOverrun()) {
        if (report) eng::logLevel(eng::LogLevel::Warn, "picture %s: container header is cut off", nameForLog.c_str());
        return false;
    }
    // This check keeps the copies below inside the container: a length of 100 with 60 bytes left
    // is refused. Extra bytes after the payload are ignored.
    if (length < 0 || length > in.available()) {
        if (report)
            eng::logLevel(eng::LogLevel::Warn, "picture %s: payload of %d bytes runs past the end (%d left)",
                          nameForLog.c_str(), length, in.available());
        return false;
    }
    const uint8_t* payload = container.data() + in.getCurPos();
    if (kind == 0) {
        // 20 is the 8-byte signature plus the 12-byte end chunk, so a payload of 100 gives 120
        // bytes.
        picture->reserve(static_cast<size_t>(length) + 20);
        picture->insert(picture->end(), kPngSignature, kPngSignature + 8);
        picture->insert(picture->end(), payload, payload + length);
        picture->insert(picture->end(), kPngEnd, kPngEnd + 12);
        return true;
    }
    if (kind == 1) {
        picture->assign(payload, payload + length);
        return true;
    }
    if (report) eng::logLevel(eng::LogLevel::Warn, "picture %s: unknown container kind %d", nameForLog.c_str(), kind);
    return false;
}

std::vector<uint8_t> DataCache::readEncryptImage(const std::string& path) {
    const std::string file = containerPathFor(path);
    const std::vector<uint8_t> bytes = eng::FileUtils::getInstance()->getDataFromFile(file);
    std::vector<uint8_t> picture;
    if (bytes.empty()) {
        eng::logLevel(eng::LogLevel::Warn, "picture %s: file missing or empty", file.c_str());
        return picture;
    }
    // The result can be ignored: on failure the picture is empty and the reason already logged.
    unpackPicture(bytes, &picture, file);
    return picture;
}

}  // namespace KITE_GAME_LIB
