// Process-wide cache of textures by key. A picture file is keyed by its full
// path (so "a.png" and its resolved path are one entry); a decoded image added
// by the game is keyed by whatever key the game chose.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture of a picture file, decoding it on first use. Null
    // (and a log line) when the file is missing or not a picture.
    Texture2D* addImage(const std::string& path);
    // Adds a decoded image under key. An existing entry under that key wins
    // and is returned unchanged; remove it first to replace it.
    Texture2D* addImage(const std::string& key, const Image& image);
    // The same, taking the pixels over instead of copying them.
    Texture2D* addImage(const std::string& key, Image&& image);

    // Starts decoding picture files on worker threads, so that the
    // addImage(path) asking for them later finds them decoded, or waits only
    // for what is left: for the pictures of a page that is about to be
    // built while other start-up work goes on. The files are read here; a
    // file that is missing or does not decode cleanly is left to addImage,
    // which reports it as always.
    // Where the software filler draws, the worker also makes the filler's
    // copy of the texels, so the picture's first frame does not; `drawnSoon`
    // false leaves that copy to the first draw (a picture that may not be
    // shown for a while, or at all: the copy is as big as the picture).
    // Returns the keys of the pictures it started.
    std::vector<std::string> preload(const std::vector<std::string>& paths, bool drawnSoon = true);
    // The same for picture bytes the caller has read (a packed picture),
    // to be taken under `key` by takePreloaded.
    bool preloadPicture(const std::string& key, std::vector<uint8_t> bytes,
                        bool drawnSoon = true);  // false: nothing to do
    // The picture preloaded under `key`, waiting for its worker if needed.
    // False when there is none or it did not decode cleanly (the caller
    // then decodes it itself, and reports what is wrong).
    bool takePreloaded(const std::string& key, Image& out);
    // Preloads (by key or path) that will not be asked for after all, such
    // as those of a page that closed before it was drawn: their memory goes
    // (after their workers end).
    void dropPreloaded(const std::vector<std::string>& keys);
    // Waits for every picture still decoding on a worker thread, and for its
    // thread to end; the pictures stay pending, to be taken as before. For a
    // process about to fork: the child has none of the parent's threads and
    // would wait forever for a decode still running at the fork.
    void finishPreloads();
    // Other picture work a worker thread does for the main thread (a
    // cache's memory, RenderCache::prepare), which finishPreloads waits for
    // too: `finish` waits for it. The number it returns takes it off again
    // (the work was taken, or its owner is gone).
    int finishWithPreloads(std::function<void()> finish);
    void forgetFinish(int number);

    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    ~TextureCache();

private:
    // Exactly under `key`, no path lookup.
    Texture2D* getCached(const std::string& key) const;
    // A new texture under key, given the filler copy made ahead for it.
    void adoptReadyTexels(const std::string& key, Texture2D* texture);
    TextureCache() = default;
    std::string keyFor(const std::string& key) const;

    struct Decoded {
        bool ok = false;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        std::vector<uint32_t> argb;  // the filler's copy, when one was wanted
    };
    std::unordered_map<std::string, Texture2D*> textures_;
    std::unordered_map<std::string, std::future<Decoded>> pending_;  // preloads not yet asked for
    // Filler copies of preloads taken, for the texture about to be made of them.
    std::unordered_map<std::string, std::vector<uint32_t>> readyTexels_;
    std::unordered_map<int, std::function<void()>> otherWork_;  // (finishWithPreloads)
    int nextWork_ = 0;
};

}  // namespace eng
