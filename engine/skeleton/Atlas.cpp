/*
 * Turns atlas text into pages and regions, one line at a time, and owns the page textures. Each
 * page line gets its texture from the given loader, the shared loader or the texture cache, and
 * the region lines after it record that page's index. The first bad line abandons the whole parse,
 * and the destructor gives back one reference per loaded page.
 */
#include "engine/skeleton/Atlas.h"

#include <sstream>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// A function-local static is built on first use, so a loader can be set even during static
// initialisation.
Atlas::TextureLoader& loader() {
    static Atlas::TextureLoader l;
    return l;
}
}  // namespace

void Atlas::setTextureLoader(TextureLoader l) { loader() = std::move(l); }

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& folder, std::string* error,
                                    const TextureLoader& pageLoader) {
    std::unique_ptr<Atlas> atlas(new Atlas());
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::unique_ptr<Atlas>();
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "page") {
            std::string name;
            if (!(words >> name)) return fail("page without a picture");
            AtlasPage page;
            page.path = folder.empty() ? name : folder + "/" + name;
            if (pageLoader) {
                page.texture = pageLoader(page.path);
            } else if (loader()) {
                page.texture = loader()(page.path);
            } else if ((page.texture = TextureCache::getInstance()->addImage(page.path))) {
                // A loader returns its texture already retained, so only the cache path adds the
                // reference that the destructor releases.
                page.texture->retain();
            }
            // A page without a texture stays in the list with size 0, which keeps the page indices
            // of later regions right.
            if (page.texture) {
                page.width = page.texture->getPixelsWide();
                page.height = page.texture->getPixelsHigh();
            }
            atlas->pages_.push_back(page);
        } else if (word == "region") {
            if (atlas->pages_.empty()) return fail("region before any page");
            AtlasRegion r;
            if (!(words >> r.name >> r.x >> r.y >> r.width >> r.height) || r.width < 0 || r.height < 0)
                return fail("region needs a name, x, y, width and height");
            r.page = static_cast<int>(atlas->pages_.size()) - 1;
            atlas->regions_.push_back(r);
        } else {
            return fail("unknown entry '" + word + "'");
        }
    }
    if (atlas->pages_.empty()) {
        lineNo = 0;
        return fail("no page");
    }
    return atlas;
}

Atlas::~Atlas() {
    for (auto& p : pages_)
        if (p.texture) p.texture->release();
}

}  // namespace eng
