/*
 * Reads sprite sheets in XML property-list form and keeps their frames by name for sprites to look
 * up. The overloads of addSpriteFramesWithFile run in a chain: the first finds the texture's name,
 * the second loads the texture, the third reads the frames and records the file as loaded.
 * addSpriteFramesWithData does the parsing for four sheet formats and stores frames through
 * addSpriteFrame. The cache owns one reference per stored name, given back on replacement or
 * removal.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {
namespace {

// Values of an XML property list's <dict>, as far as sprite sheets use them.
pugi::xml_node dictValue(const pugi::xml_node& dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::strcmp(k.text().get(), key) == 0) {
            pugi::xml_node v = k.next_sibling();
            return v;
        }
    }
    return pugi::xml_node();
}

float number(const pugi::xml_node& dict, const char* key, float fallback = 0.f) {
    pugi::xml_node v = dictValue(dict, key);
    if (!v) return fallback;
    // The fallback covers a missing key alone; text that is not a number reads as 0.
    return std::strtof(v.text().get(), nullptr);
}

bool boolean(const pugi::xml_node& dict, const char* key) {
    pugi::xml_node v = dictValue(dict, key);
    if (!v) return false;
    // Property lists hold truth values in the element's name, with no text inside. Other elements
    // are read as a whole number, where non-zero means true.
    if (std::strcmp(v.name(), "true") == 0) return true;
    if (std::strcmp(v.name(), "false") == 0) return false;
    return std::strtol(v.text().get(), nullptr, 10) != 0;
}

std::string text(const pugi::xml_node& dict, const char* key) {
    pugi::xml_node v = dictValue(dict, key);
    return v ? std::string(v.text().get()) : std::string();
}

// Every number in a "{{x,y},{w,h}}" or "{x,y}" text, in order.
std::vector<float> numbersIn(const std::string& s) {
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or dot starts like a number but converts to nothing. Stepping past it
            // keeps the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

bool rectFrom(const std::string& s, Rect& r) {
    std::vector<float> n = numbersIn(s);
    // On a wrong count r stays untouched, and the caller skips the frame.
    if (n.size() != 4) return false;
    r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool pairFrom(const std::string& s, float& a, float& b) {
    std::vector<float> n = numbersIn(s);
    // On a wrong count a and b keep their old values, which lets callers treat the pair as
    // optional.
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // Keeps the slash, so a file name can be appended directly: "ui/icons.plist" gives "ui/", and
    // "icons.plist" gives an empty text.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "ui.v2/icons" becomes "ui.v2/icons.png",
    // while "ui/icons.plist" becomes "ui/icons.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

// root is a handle into doc, so the caller owns doc and must keep it alive while reading nodes.
bool parseSheet(const std::string& data, pugi::xml_document& doc, pugi::xml_node& root) {
    // Starts with its first tag: XML readers skip stray text before it, so
    // a damaged first byte would pass unnoticed.
    const size_t first = data.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || data[first] != '<') return false;
    pugi::xml_parse_result ok = doc.load_buffer(data.data(), data.size());
    if (!ok) return false;
    root = doc.child("plist").child("dict");
    return bool(root);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use and not deleted, so cached frames last until they are removed or the
    // process ends.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string data = FileUtils::getInstance()->getStringFromFile(plist);
    if (data.empty()) {
        logLevel(LogLevel::Warn, "SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!parseSheet(data, doc, root)) {
        logLevel(LogLevel::Warn, "SpriteFrameCache: %s is not a property list", plist.c_str());
        return false;
    }
    std::string textureFile;
    pugi::xml_node meta = dictValue(root, "metadata");
    if (meta) {
        // The real name takes precedence over textureFileName when both are given.
        textureFile = text(meta, "realTextureFileName");
        if (textureFile.empty()) textureFile = text(meta, "textureFileName");
    }
    // A name from the metadata is relative to the sheet's own folder. Without one, the texture is
    // expected beside the sheet under the same name with .png.
    textureFile = textureFile.empty() ? withPngExtension(plist) : folderOf(plist) + textureFile;
    return addSpriteFramesWithFile(plist, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        logLevel(LogLevel::Warn, "SpriteFrameCache: no texture %s for %s", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // A sheet already recorded counts as success and is not read again; the texture passed in is
    // then ignored, and the stored frames keep theirs.
    if (_loadedFiles.count(plist)) return true;
    std::string data = FileUtils::getInstance()->getStringFromFile(plist);
    if (data.empty()) {
        logLevel(LogLevel::Warn, "SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    if (!addSpriteFramesWithData(data, texture)) {
        logLevel(LogLevel::Warn, "SpriteFrameCache: %s has no readable frames", plist.c_str());
        return false;
    }
    // Recorded after success alone, so a sheet that failed can be tried again.
    _loadedFiles.insert(plist);
    return true;
}

// Broken frames are skipped one by one; the result is true once at least one frame was stored.
// Frames from an earlier sheet are replaced when names match.
bool SpriteFrameCache::addSpriteFramesWithData(const std::string& data, Texture2D* texture) {
    if (!texture) return false;
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!parseSheet(data, doc, root)) return false;
    pugi::xml_node frames = dictValue(root, "frames");
    if (!frames || std::strcmp(frames.name(), "dict") != 0) return false;
    // A sheet without metadata or a format entry is read as format 0.
    int format = 0;
    if (pugi::xml_node meta = dictValue(root, "metadata")) format = int(number(meta, "format", 0));

    int added = 0;
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.text().get();
        pugi::xml_node f = key.next_sibling();
        if (!f || std::strcmp(f.name(), "dict") != 0) continue;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        bool ok = true;
        if (format == 0) {
            rect = Rect(number(f, "x"), number(f, "y"), number(f, "width"), number(f, "height"));
            offset = Vec2(number(f, "offsetX"), number(f, "offsetY"));
            original = Size(number(f, "originalWidth"), number(f, "originalHeight"));
            // A negative original size is taken by its magnitude: -64 becomes 64.
            original.width = std::abs(original.width);
            original.height = std::abs(original.height);
        } else if (format == 1 || format == 2) {
            // The rectangle alone decides whether the frame is usable. Results for offset and
            // source size are ignored, because those may be absent.
            ok = rectFrom(text(f, "frame"), rect);
            // Format 1 is treated as upright even if the entry is there.
            rotated = format == 2 && boolean(f, "rotated");
            pairFrom(text(f, "offset"), offset.x, offset.y);
            pairFrom(text(f, "sourceSize"), original.width, original.height);
        } else if (format == 3) {
            ok = rectFrom(text(f, "textureRect"), rect);
            rotated = boolean(f, "textureRotated");
            pairFrom(text(f, "spriteOffset"), offset.x, offset.y);
            pairFrom(text(f, "spriteSourceSize"), original.width, original.height);
        } else {
            logLevel(LogLevel::Warn, "SpriteFrameCache: unknown sheet format %d", format);
            return false;
        }
        if (!ok || rect.size.width <= 0 || rect.size.height <= 0) {
            logLevel(LogLevel::Warn, "SpriteFrameCache: frame %s has no usable rectangle", name.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        if (!frame) continue;
        // The new frame is autoreleased; the reference taken here is what keeps it.
        addSpriteFrame(frame, name);
        ++added;
    }
    return added > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released: storing the same frame again under its name could
    // otherwise destroy it in between.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

// The pointer is borrowed from the cache. A caller that keeps it past a removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    // Sprites already showing the frame are unaffected, since they hold their own texture
    // reference and copies of its values.
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : _frames) entry.second->release();
    _frames.clear();
    // Forgetting the file names as well lets the same sheets be loaded again; otherwise the early
    // return would report success with no frames stored.
    _loadedFiles.clear();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFiles.count(plist) > 0;
}

}  // namespace eng
