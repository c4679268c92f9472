// The texture atlas of a skeleton: named rectangles on one or more page
// pictures. Text format (docs/effects-formats.md):
//
//   page <picture file, relative to the atlas folder>
//   region <name> <x> <y> <width> <height>      (pixels, top-left origin)
//
// Blank lines and lines starting with '#' are ignored. Regions belong to the
// page line above them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture2D;

struct AtlasPage {
    std::string path;              // folder + page name
    Texture2D* texture = nullptr;  // one reference held by the atlas
    int width = 0;
    int height = 0;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class Atlas {
public:
    // Makes the texture of a page (and returns it retained once), or null.
    using TextureLoader = std::function<Texture2D*(const std::string& path)>;
    static void setTextureLoader(TextureLoader loader);

    // Null (with the reason in `error`) when the text has no valid page.
    // Pages come from `pageLoader` when given, else from the loader set with
    // setTextureLoader, else straight from the texture cache. Not a Ref:
    // the caller owns the result.
    static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& folder,
                                        std::string* error = nullptr, const TextureLoader& pageLoader = nullptr);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    const AtlasRegion* findRegion(const std::string& name) const {
        for (const auto& r : regions_)
            if (r.name == name) return &r;
        return nullptr;
    }
    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }

private:
    Atlas() = default;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace eng
