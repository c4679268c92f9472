/*
 * Compares the stored picture version with the one in the activity's extra data, then shows the
 * cached file or fetches a new one over HTTP. refresh fills s_current before it calls getTexture,
 * which stores s_current.v, so the description has to be parsed first. The download's callback
 * checks the temporary file, moves it into place and drops the old textures before it calls the
 * button back. The last result, the limits and the generation counter are shared by all downloads.
 */
#include "promo/Promotion.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bridge/SmsHelper.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "player/CUserDataCenter.h"

namespace KITE_GAME_LIB {

int Promotion::V = -1;
std::string Promotion::PIC;
std::string Promotion::url;
Promotion::Description Promotion::s_current;

namespace {

constexpr const char* kPictureName = "test.png";
// Lies in the same directory as the final picture, so the rename stays within one file system, as
// std::filesystem::rename needs.
constexpr const char* kPartName = "test.png.part";
std::string s_lastResult;
unsigned s_generation = 0;  // raised by cancelShow
long s_connectMs = 5000, s_totalMs = 20000;
size_t s_maxBytes = size_t(2) << 20;

std::string writablePath(const char* name) {
    std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    // The slash is added only when missing: "/data" and "/data/" both give "/data/test.png". An
    // empty directory leaves the bare name.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + name;
}

}  // namespace

Promotion::Description Promotion::parse(const std::string& json) {
    Description none;
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return none;
    auto promo = doc.FindMember("promotion");
    if (promo == doc.MemberEnd() || !promo->value.IsObject()) return none;
    const rapidjson::Value& p = promo->value;
    auto v = p.FindMember("v");
    auto img = p.FindMember("img");
    auto link = p.FindMember("url");
    // Only the version is required. IsInt refuses 3.5, "3" and 3000000000 alike.
    if (v == p.MemberEnd() || !v->value.IsInt()) return none;
    Description d;
    d.v = v->value.GetInt();
    // A text member of the wrong type reads as empty, as a missing one does.
    if (img != p.MemberEnd() && img->value.IsString())
        d.img.assign(img->value.GetString(), img->value.GetStringLength());
    if (link != p.MemberEnd() && link->value.IsString())
        d.url.assign(link->value.GetString(), link->value.GetStringLength());
    return d;
}

std::string Promotion::picturePath() { return writablePath(kPictureName); }

bool Promotion::hasPicture() {
    std::error_code ec;
    // The error_code form answers false when the lookup fails, where the other form would throw.
    return std::filesystem::is_regular_file(picturePath(), ec);
}

bool Promotion::isPictureFile(const std::string& path) {
    unsigned char head[8] = {0};
    {
        std::ifstream in(path, std::ios::binary);
        // A file shorter than eight bytes ends here. The inner scope closes the stream before the
        // decoder opens the same path.
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    }
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool isPng = std::equal(head, head + 8, png);
    const bool isJpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    if (!isPng && !isJpeg) return false;
    // The signature vouches only for the first bytes, so the picture is also decoded in full.
    eng::Image image;
    return image.initWithImageFile(path) && image.isValid();
}

void Promotion::refresh(ShowButton show) {
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    V = ud->getIntData(UD_START_IMAGE_VERSION);
    PIC = store->getStringForKey("PIC");
    url = store->getStringForKey("URL");
    s_current = parse(SmsHelper::getExtraData());
    // With 3 stored and 3 described, the file is shown at once, or fetched again from the stored
    // address if it is gone. With 3 stored and 4 described, the new addresses are stored and the
    // new picture is fetched.
    if (V == s_current.v) {
        if (hasPicture()) {
            if (show) show(false);
        } else {
            getTexture(PIC, show);
        }
        return;
    }
    PIC = s_current.img;
    url = s_current.url;
    store->setStringForKey("PIC", PIC);
    store->setStringForKey("URL", url);
    getTexture(PIC, show);
}

void Promotion::getTexture(const std::string& address, ShowButton show) {
    // Returning before the version is stored keeps the old number: with no promotion, a stored 3
    // stays 3 and does not become -1.
    if (address.empty()) return;
    V = s_current.v;
    CUserDataCenter::sharedUserDataCenter()->saveData(UD_START_IMAGE_VERSION, V);
    eng::HttpRequest request;
    request.url = address;
    request.bodyFile = writablePath(kPartName);
    request.connectTimeoutMs = s_connectMs;
    request.totalTimeoutMs = s_totalMs;
    request.maxBytes = s_maxBytes;
    s_lastResult.clear();
    // The callback keeps the number of its start. If cancelShow raises it from 0 to 1 meanwhile, 0
    // no longer equals 1 and the page's callback is not run, though the file is still replaced.
    const unsigned generation = s_generation;
    eng::HttpClient::getInstance()->send(
        request, [show, generation, part = request.bodyFile](const eng::HttpResponse& r) {
            std::error_code ec;
            if (!r.succeeded) {
                std::filesystem::remove(part, ec);
                s_lastResult = r.error;
                eng::log("promotion picture: download failed (%s); the cached picture stays", r.error.c_str());
                return;
            }
            if (!isPictureFile(part)) {
                std::filesystem::remove(part, ec);
                s_lastResult = "not a PNG or JPEG picture";
                eng::log("promotion picture: the download is not a PNG or JPEG picture; the cached picture stays");
                return;
            }
            std::filesystem::rename(part, picturePath(), ec);
            if (ec) {
                std::filesystem::remove(part, ec);
                s_lastResult = "cannot replace the cached picture";
                eng::log("promotion picture: cannot replace %s", picturePath().c_str());
                return;
            }
            // The texture of the old picture must not be shown for the new one.
            eng::TextureCache::getInstance()->removeTextureForKey(picturePath());
            // The bare name is a second possible key, for a texture that was loaded by name and
            // not by full path.
            eng::TextureCache::getInstance()->removeTextureForKey(kPictureName);
            s_lastResult = "ok";
            if (show && generation == s_generation) show(true);
        });
}

void Promotion::cancelShow() { ++s_generation; }

void Promotion::setDownloadLimits(long connectMs, long totalMs, size_t maxBytes) {
    // Read when a request is built, so new limits apply from the next getTexture on.
    s_connectMs = connectMs;
    s_totalMs = totalMs;
    s_maxBytes = maxBytes;
}

const std::string& Promotion::lastDownloadResult() { return s_lastResult; }

}  // namespace KITE_GAME_LIB
