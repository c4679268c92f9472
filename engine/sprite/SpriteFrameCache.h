// Process-wide sprite frames by name, filled from sprite-sheet property lists
// (the common XML format, versions 0 to 3: "frames" with rectangles, offsets,
// untrimmed sizes and rotation, "metadata" naming the texture) or one by one.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // The texture is the one named in the file's metadata (relative to the
    // list's folder), or the list's name with ".png". False (and a log line)
    // when the list or its texture cannot be read; frames already read stay.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // From the bytes of a list already in memory.
    bool addSpriteFramesWithData(const std::string& data, Texture2D* texture);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> _frames;
    std::unordered_set<std::string> _loadedFiles;
};

}  // namespace eng
