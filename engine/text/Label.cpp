/*
 * Turns a label's string into pixels in two passes that share the same layout step. Each change of
 * a property runs updateTexture, which parses colour tags, breaks lines, measures them and sets
 * the content size, then marks the glyphs as pending. The first draw or texture request after that
 * runs rasterise, which lays the text out again, blends each word into an RGBA buffer and uploads
 * it. Both passes get fonts from a process-wide cache keyed by file and size, which owns the font
 * handles until purgeFontCache closes them.
 */
#include "engine/text/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

// Built on first use, so a default set from another file's static initialiser still finds a live
// string.
std::string& defaultFontFile() {
    static std::string file;
    return file;
}

struct FontEntry {
    // SDL_ttf reads from them for the font's life; the sizes of one file
    // share one copy (a font file is the largest file a start reads).
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // Borrowed by layouts and closed by purgeFontCache; destroying the entry does not close it.
    TTF_Font* font = nullptr;
};

// A null entry records that this file failed at this size, so later lookups return at once without
// reading the disk again.
std::map<std::pair<std::string, int>, std::unique_ptr<FontEntry>>& fontCache() {
    static std::map<std::pair<std::string, int>, std::unique_ptr<FontEntry>> cache;
    return cache;
}

// Returns null on failure. The caller must not close the result, since the cache hands the same
// font to every label with that file and size.
TTF_Font* openFont(const std::string& file, int size) {
    auto& cache = fontCache();
    auto key = std::make_pair(file, size);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second ? it->second->font : nullptr;
    // This failure is not cached, so a later call tries to start SDL_ttf again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logLevel(LogLevel::Error, "Label: SDL_ttf cannot start: %s", TTF_GetError());
        return nullptr;
    }
    auto entry = std::make_unique<FontEntry>();
    if (FileUtils::getInstance()->isAbsolutePath(file) && !FileUtils::getInstance()->isFileExist(file)) {
        cache[key] = nullptr;
        return nullptr;
    }
    // Keys sort by file and then size, so INT_MIN lands on the file's first entry and the loop
    // walks its sizes. With sizes 12 and 24 cached, a request for 18 reuses the bytes held by 12.
    for (auto other = cache.lower_bound(std::make_pair(file, INT_MIN));
         other != cache.end() && other->first.first == file; ++other) {
        if (other->second && other->second->bytes) {
            entry->bytes = other->second->bytes;
            break;
        }
    }
    if (!entry->bytes)
        entry->bytes = std::make_shared<const std::vector<uint8_t>>(FileUtils::getInstance()->getDataFromFile(file));
    if (!entry->bytes->empty()) {
        // The stream only points into the bytes and does not copy them. Passing 1 to
        // TTF_OpenFontRW lets SDL_ttf close the stream itself, while the entry keeps the bytes
        // alive.
        SDL_RWops* rw = SDL_RWFromConstMem(entry->bytes->data(), int(entry->bytes->size()));
        entry->font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    }
    if (!entry->font) {
        cache[key] = nullptr;
        return nullptr;
    }
    TTF_Font* font = entry->font;
    cache[key] = std::move(entry);
    return font;
}

// The font for a label, falling back when its own cannot be opened.
TTF_Font* fontFor(const std::string& file, int size) {
    if (TTF_Font* f = openFont(file, size)) return f;
    // Warns once per file, whatever the size, as this lookup runs on every layout.
    static std::set<std::string> warned;
    if (warned.insert(file).second)
        logLevel(LogLevel::Warn, "Label: font %s not found; using a fallback", file.c_str());
    if (!defaultFontFile().empty()) {
        if (TTF_Font* f = openFont(defaultFontFile(), size)) return f;
    }
    for (const char* system : kSystemFonts) {
        if (TTF_Font* f = openFont(system, size)) return f;
    }
    return nullptr;
}

struct Run {
    std::string text;
    Color4B color;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits at colour tags; a malformed tag is shown as text.
std::vector<Run> parseRuns(const std::string& text, const Color4B& base) {
    // Starts with one run in the base colour so runs.back() is valid before any tag; it stays
    // empty when the text opens with a tag.
    std::vector<Run> runs(1, Run{std::string(), base});
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 3, "[c:") == 0) {
            size_t j = i + 3;
            uint32_t value = 0;
            int digits = 0;
            while (j < text.size() && hexValue(text[j]) >= 0 && digits < 6) {
                value = value * 16 + uint32_t(hexValue(text[j]));
                ++j;
                ++digits;
            }
            // "[c:FF8000]" gives 255, 128, 0 and "[c:FF]" gives 0, 0, 255. A seventh digit stands
            // where "]" must be, so such a tag stays as text. Alpha comes from the base colour.
            if (digits > 0 && j < text.size() && text[j] == ']') {
                Color4B c(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), base.a);
                runs.push_back(Run{std::string(), c});
                i = j + 1;
                continue;
            }
        }
        runs.back().text += text[i];
        ++i;
    }
    return runs;
}

// Holds either spaces alone or no space at all, so testing the first character tells which. x is
// counted in pixels from the line's left edge, before alignment.
struct Piece {
    std::string text;
    Color4B color;
    int x = 0;
    int width = 0;
};

struct Line {
    std::vector<Piece> pieces;
    int width = 0;
};

int textWidth(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Places words and stretches of spaces one after another; a wrapWidth of 0 breaks at "\n" alone.
// There is at least one line even for empty text, which gives an empty label the height of one
// line.
std::vector<Line> layout(TTF_Font* font, const std::vector<Run>& runs, int wrapWidth) {
    std::vector<Line> lines(1);
    auto append = [&](const std::string& s, const Color4B& color) {
        if (s.empty()) return;
        int w = textWidth(font, s);
        Line& line = lines.back();
        bool isSpace = s[0] == ' ';
        // With wrapWidth 100, a line of 60 plus a space of 5 and a word of 40 makes 105: the space
        // is dropped, the line ends at 60 and the word opens the next. The check for a line width
        // above 0 lets an overlong word stay on an empty line instead of wrapping forever onto new
        // ones.
        if (wrapWidth > 0 && !isSpace && line.width > 0 && line.width + w > wrapWidth) {
            // Spaces that ended the line do not count for alignment.
            while (!line.pieces.empty() && line.pieces.back().text[0] == ' ') {
                line.width -= line.pieces.back().width;
                line.pieces.pop_back();
            }
            lines.emplace_back();
        }
        // Fetched again because emplace_back may have moved the lines, leaving the earlier
        // reference dangling.
        Line& target = lines.back();
        // When wrapping, lines after the first do not start with spaces; the first line keeps its
        // indent.
        if (isSpace && target.width == 0 && lines.size() > 1 && wrapWidth > 0) return;
        target.pieces.push_back(Piece{s, color, target.width, w});
        target.width += w;
    };
    for (const Run& run : runs) {
        size_t i = 0;
        while (i < run.text.size()) {
            char c = run.text[i];
            if (c == '\n') {
                // Adds a line even when nothing follows, so "a\n\nb" takes three lines of height.
                lines.emplace_back();
                ++i;
                continue;
            }
            // A word, or a stretch of spaces.
            size_t j = i;
            bool space = c == ' ';
            while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == space) ++j;
            append(run.text.substr(i, j - i), run.color);
            i = j;
        }
    }
    return lines;
}

// Straight-alpha "over" of an ARGB8888 glyph surface into an RGBA8 buffer.
void composite(SDL_Surface* glyphs, std::vector<uint8_t>& rgba, int width, int height, int dx, int dy) {
    // RGBA32 names the byte order in memory, so p[3] is alpha on any endianness. If the conversion
    // fails, this piece is left out.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        int ty = dy + y;
        // Text larger than a fixed box gives negative or too large offsets; the part outside is
        // cut off here and in the column check below.
        if (ty < 0 || ty >= height) continue;
        // Rows are stepped by pitch, which may be larger than four bytes per pixel times the
        // width.
        const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= width) continue;
            const uint8_t* p = src + x * 4;
            uint8_t* d = &rgba[(size_t(ty) * width + tx) * 4];
            float sa = p[3] / 255.f, da = d[3] / 255.f;
            float oa = sa + da * (1.f - sa);
            // Both pixels are fully transparent; going on would divide by zero.
            if (oa <= 0.f) continue;
            // On an empty pixel (da 0) the glyph colour passes through unchanged; a
            // half-transparent glyph over an opaque pixel gives the average of the two.
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround((p[k] * sa + d[k] * da * (1.f - sa)) / oa));
            d[3] = uint8_t(std::lround(oa * 255.f));
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return autoreleasedIf(new Label(), [&](Label* label) {
        return label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label::~Label() = default;

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    _text = text;
    _fontFile = fontFile;
    _fontSize = fontSize > 0 ? fontSize : 12.f;
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    // Must come before updateTexture, which returns at once while this is false.
    _ready = true;
    updateTexture();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text each frame costs one comparison, with no layout and no new raster.
    if (text == _text) return;
    _text = text;
    updateTexture();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == _fontFile) return;
    _fontFile = fontFile;
    updateTexture();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == _fontSize) return;
    _fontSize = size;
    updateTexture();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == _dimensions) return;
    _dimensions = dimensions;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == _hAlignment) return;
    _hAlignment = alignment;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == _vAlignment) return;
    _vAlignment = alignment;
    updateTexture();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    updateTexture();
}

// Takes effect at the next font lookup; labels already laid out are not refreshed.
void Label::setDefaultFontFile(const std::string& fontFile) { defaultFontFile() = fontFile; }

// Fonts are closed before the entries go, because SDL_ttf reads from the bytes the entries hold.
// Clearing also forgets failed lookups, so those files are tried again.
void Label::purgeFontCache() {
    for (auto& entry : fontCache()) {
        if (entry.second && entry.second->font) TTF_CloseFont(entry.second->font);
    }
    fontCache().clear();
}

Texture2D* Label::getTexture() const {
    if (_rasterPending) const_cast<Label*>(this)->rasterise();
    return _texture;
}

const Rect& Label::getTextureRect() const {
    if (_rasterPending) const_cast<Label*>(this)->rasterise();
    return _rect;
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    if (_rasterPending) rasterise();
    Sprite::draw(renderer, nodeToWorld, displayedOpacity);
}

namespace {

// The font belongs to the cache, so a layout must not be kept across purgeFontCache.
struct TextLayout {
    TTF_Font* font = nullptr;
    std::vector<Line> lines;
    int lineSkip = 0, fontHeight = 0, textW = 0, textH = 0, width = 0, height = 0;
    bool hasText = false;
};

TextLayout layOut(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                  const Color4B& textColor) {
    TextLayout t;
    const int size = std::max(1, int(std::lround(fontSize)));
    t.font = fontFor(fontFile, size);
    // Wrapping rounds the width down while the box rounds it up: 100.5 wraps at 100 in a box of
    // 101, so wrapped lines fit.
    const int wrap = dimensions.width > 0 ? int(dimensions.width) : 0;
    t.lineSkip = t.fontHeight = size;
    if (t.font) {
        t.lines = layout(t.font, parseRuns(text, textColor), wrap);
        t.lineSkip = TTF_FontLineSkip(t.font);
        t.fontHeight = TTF_FontHeight(t.font);
    }
    for (const Line& l : t.lines) t.textW = std::max(t.textW, l.width);
    // The last line counts its full height rather than the line skip: three lines with skip 20 and
    // height 18 take 58.
    t.textH = t.lines.empty() ? 0 : t.lineSkip * int(t.lines.size() - 1) + t.fontHeight;
    t.width = dimensions.width > 0 ? int(std::ceil(dimensions.width)) : t.textW;
    t.height = dimensions.height > 0 ? int(std::ceil(dimensions.height)) : t.textH;
    // Text made of spaces alone counts as text here and gets a transparent texture.
    for (const Line& l : t.lines) t.hasText = t.hasText || !l.pieces.empty();
    return t;
}

}  // namespace

void Label::updateTexture() {
    if (!_ready) return;
    const TextLayout t = layOut(_text, _fontFile, _fontSize, _dimensions, _textColor);
    if (!t.font) logLevel(LogLevel::Error, "Label: no font at all; \"%s\" stays blank", _text.c_str());
    if (!t.font || !t.hasText || t.width <= 0 || t.height <= 0) {
        // Nothing to show: keep the layout size, draw nothing.
        _rasterPending = false;
        if (_texture) {
            _texture->release();
            _texture = nullptr;
        }
        _rect = Rect();
        // Empty text in a 200 by 50 box keeps that size; without dimensions it is 0 wide and one
        // font height tall.
        setContentSize(Size(float(std::max(t.width, 0)), float(std::max(t.height, 0))));
        return;
    }
    setContentSize(Size(float(t.width), float(t.height)));
    // Any old texture stays in place until rasterise replaces or updates it.
    _rasterPending = true;
}

void Label::rasterise() {
    _rasterPending = false;
    // Laid out afresh rather than stored by updateTexture, so no font pointer is held while the
    // change waits.
    const TextLayout t = layOut(_text, _fontFile, _fontSize, _dimensions, _textColor);
    if (!t.font || !t.hasText || t.width <= 0 || t.height <= 0) return;
    const int width = t.width, height = t.height;

    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    int top = 0;
    // In a box 100 high, text of 58 starts at 21 when centred and at 42 at the bottom. Text taller
    // than the box gives a negative top, and composite clips it.
    if (_vAlignment == TextVAlignment::Center) top = (height - t.textH) / 2;
    if (_vAlignment == TextVAlignment::Bottom) top = height - t.textH;
    for (size_t n = 0; n < t.lines.size(); ++n) {
        const Line& line = t.lines[n];
        int left = 0;
        if (_hAlignment == TextHAlignment::Center) left = (width - line.width) / 2;
        if (_hAlignment == TextHAlignment::Right) left = width - line.width;
        for (const Piece& piece : line.pieces) {
            if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
            SDL_Color c{piece.color.r, piece.color.g, piece.color.b, piece.color.a};
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(t.font, piece.text.c_str(), c);
            if (!glyphs) continue;
            composite(glyphs, rgba, width, height, left + piece.x, top + int(n) * t.lineSkip);
            SDL_FreeSurface(glyphs);
        }
    }

    Image image;
    image.initWithRawData(width, height, std::move(rgba));
    // A count of 1 means the label alone holds the texture and can redraw it in place. Otherwise
    // another holder would see its picture change.
    if (_texture && _texture->getReferenceCount() == 1) {
        _texture->updateWithImage(image);
    } else {
        // Shared (or first): a texture of our own.
        auto* texture = new Texture2D();
        texture->initWithImage(image);
        if (_texture) _texture->release();
        // Keeps the reference that came with new, so no retain is needed.
        _texture = texture;
    }
    // Needed even when the texture is reused, since the size may have changed or a blank text may
    // have reset the rectangle.
    setTextureRect(Rect(0, 0, float(width), float(height)));
}

}  // namespace eng
