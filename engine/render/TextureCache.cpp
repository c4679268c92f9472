/*
 * Keeps one texture per key, owning one reference to each, and decodes pictures either on demand
 * or ahead of time. A preload reads the bytes on the calling thread and parks a future in
 * pending_; addImage(path) later takes the pixels from it, builds the texture and hands over any
 * filler texels waiting in readyTexels_. The workers touch none of the maps, and the maps have no
 * lock, so the cache's methods must not run on several threads at once.
 */
#include "engine/render/TextureCache.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/SdlRenderer.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// When the lookup finds no file the key stands for itself, so keys chosen by the game work here as
// well as file names.
std::string TextureCache::keyFor(const std::string& key) const {
    if (key.empty()) return key;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    return full.empty() ? key : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    // The caller gets a borrowed pointer: it must retain the texture to keep it past a removal
    // from the cache.
    if (it != textures_.end()) return it->second;
    Image image;
    // A missing or failed preload falls through to a decode from the file on this thread, so
    // preloading changes only when the work happens.
    if (!takePreloaded(key, image) && !image.initWithImageFile(key)) {
        logLevel(LogLevel::Warn, "TextureCache: no texture for %s", path.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(std::move(image))) {
        delete texture;
        return nullptr;
    }
    textures_.emplace(key, texture);  // the cache's reference is the initial one
    adoptReadyTexels(key, texture);
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& key, const Image& image) {
    if (key.empty()) return nullptr;
    // Looking first spares a pixel copy when the entry already exists.
    if (Texture2D* existing = getCached(key)) return existing;
    Image copy = image;
    return addImage(key, std::move(copy));
}

Texture2D* TextureCache::addImage(const std::string& key, Image&& image) {
    if (key.empty()) return nullptr;
    if (Texture2D* existing = getCached(key)) {
        // The caller may have got this image from takePreloaded, which can leave filler texels
        // under the key. The existing texture wins, so they go, or a later texture with this key
        // would adopt them.
        readyTexels_.erase(key);
        return existing;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(std::move(image))) {
        delete texture;
        logLevel(LogLevel::Warn, "TextureCache: empty image for key %s", key.c_str());
        return nullptr;
    }
    textures_.emplace(key, texture);
    adoptReadyTexels(key, texture);
    return texture;
}

void TextureCache::adoptReadyTexels(const std::string& key, Texture2D* texture) {
    auto ready = readyTexels_.find(key);
    if (ready == readyTexels_.end()) return;
    SdlRenderer::adoptFillerTexels(texture, std::move(ready->second));
    readyTexels_.erase(ready);
}

std::vector<std::string> TextureCache::preload(const std::vector<std::string>& paths, bool drawnSoon) {
    std::vector<std::string> started;
    for (const std::string& path : paths) {
        const std::string key = keyFor(path);
        // Skipping pending keys also covers a path listed twice: the second one finds the first
        // one's entry.
        if (key.empty() || textures_.count(key) || pending_.count(key)) continue;
        if (!FileUtils::getInstance()->isFileExist(key)) continue;
        std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(key);
        if (bytes.empty()) continue;
        // The resolved key is returned, not the path as given, so dropPreloaded can match it
        // directly.
        if (preloadPicture(key, std::move(bytes), drawnSoon)) started.push_back(key);
    }
    return started;
}

bool TextureCache::preloadPicture(const std::string& key, std::vector<uint8_t> bytes, bool drawnSoon) {
    if (key.empty() || bytes.empty() || textures_.count(key) || pending_.count(key)) return false;
    // The worker only decodes: no file lookups, no log lines (neither is
    // made for other threads); whatever is wrong is found again, and
    // reported, by whoever asks for the picture.
    const bool filler = drawnSoon && SdlRenderer::fillerCopiesWanted();
    // The closure owns the bytes and captures no `this`, so the worker depends on nothing the
    // cache may change meanwhile.
    auto decode = [bytes = std::move(bytes), filler]() {
        Decoded d;
        std::string error;
        // An exception that left the lambda would be stored in the future and thrown again by
        // get() in takePreloaded.
        try {
            const ImageDecode::Format format = ImageDecode::sniff(bytes.data(), bytes.size());
            if (format == ImageDecode::Format::Png)
                d.ok = ImageDecode::decodePng(bytes.data(), bytes.size(), d.rgba, d.width, d.height, error);
            else if (format == ImageDecode::Format::Jpeg)
                d.ok = ImageDecode::decodeJpeg(bytes.data(), bytes.size(), d.rgba, d.width, d.height, error);
        } catch (const std::exception&) {
            d.ok = false;
        }
        // A decode that succeeded but left an error message counts as failed, so that addImage
        // decodes it again and can report it.
        d.ok = d.ok && error.empty();
        if (!d.ok) d.rgba.clear();
        if (d.ok && filler) d.argb = SdlRenderer::fillerTexelsFor(d.rgba, d.width, d.height);
        return d;
    };
    try {
        // The async policy rules out deferred running. Such a future also blocks in its destructor
        // until the worker ends, so erasing a pending entry can wait.
        pending_.emplace(key, std::async(std::launch::async, std::move(decode)));
    } catch (const std::exception&) {
        return false;  // no thread to be had: the picture decodes when asked for
    }
    return true;
}

void TextureCache::dropPreloaded(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        // The text is tried as a key first; only a miss costs a path lookup.
        if (pending_.erase(key) == 0) pending_.erase(keyFor(key));
        if (readyTexels_.erase(key) == 0) readyTexels_.erase(keyFor(key));
    }
}

void TextureCache::finishPreloads() {
    // wait() on a future of std::async also joins its thread.
    for (auto& entry : pending_) entry.second.wait();
    // Entries stay registered and run again on the next call, so each must bear repeated calls.
    // None may add or forget an entry from inside, as the map is being walked.
    for (auto& entry : otherWork_) entry.second();
}

int TextureCache::finishWithPreloads(std::function<void()> finish) {
    if (!finish) return 0;
    // Numbers start at 1, which leaves 0 to mean that nothing was registered.
    otherWork_.emplace(++nextWork_, std::move(finish));
    return nextWork_;
}

void TextureCache::forgetFinish(int number) { otherWork_.erase(number); }

bool TextureCache::takePreloaded(const std::string& key, Image& out) {
    auto ahead = pending_.find(key);
    if (ahead == pending_.end()) return false;
    // get() blocks until the worker is done and can be called only once per future, hence the
    // erase straight after, whether or not the decode succeeded.
    Decoded decoded = ahead->second.get();
    pending_.erase(ahead);
    if (!decoded.ok || !out.initWithRawData(decoded.width, decoded.height, std::move(decoded.rgba))) return false;
    // The texels wait here until addImage makes a texture under the same key.
    if (!decoded.argb.empty()) readyTexels_[key] = std::move(decoded.argb);
    return true;
}

Texture2D* TextureCache::getCached(const std::string& key) const {
    auto it = textures_.find(key);
    return it != textures_.end() ? it->second : nullptr;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    it = textures_.find(keyFor(key));
    return it != textures_.end() ? it->second : nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            // The entry goes before the reference, so the map never holds a pointer to a freed
            // texture.
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    if (it == textures_.end()) return;
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    pending_.clear();  // waits for the workers still decoding
    readyTexels_.clear();
    // Only the cache's reference is dropped; a texture retained elsewhere lives on but is no
    // longer found by key.
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

}  // namespace eng
