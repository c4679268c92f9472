// A TrueType text label (SDL2_ttf). The text is drawn into a texture of its
// own and shown like a sprite (tinted by the node's colour and opacity;
// anchor at the centre). A change of text, font, size, colour, dimensions or
// alignment lays the text out at once (the content size is always current)
// but draws the glyphs only when the texture is next needed: when the label
// is drawn or its texture is asked for. A label set every frame but never
// shown (a headless run) costs no rasterising.
//
// Text may hold colour tags "[c:RRGGBB]" (hexadecimal, leading zeros may be
// left out): the characters after a tag take that colour, the tag itself is
// not shown. Lines break at "\n"; with a dimension width above 0, lines also
// wrap at spaces to fit it (a word longer than the width stands alone).
//
// A font that cannot be found (a missing file, a platform font name) falls
// back to the default font file, then to a system sans-serif font; the label
// still shows its text.
#pragma once

#include <string>

#include "engine/sprite/Sprite.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Sprite {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    // Same, for callers that name a font rather than a file.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                         TextVAlignment vAlignment = TextVAlignment::Top) {
        return createWithTTF(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    }
    ~Label() override;

    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return _fontFile; }
    void setFontName(const std::string& fontName) { setFontFile(fontName); }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Colour of text outside colour tags (white by default). The node colour
    // (setColor) tints on top of it.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // The texture and its rectangle, drawn first when a change is pending.
    Texture2D* getTexture() const;
    const Rect& getTextureRect() const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;

    // Used when a label's font cannot be found.
    static void setDefaultFontFile(const std::string& fontFile);
    // Closes every cached font (before SDL_ttf shuts down, or in tests).
    static void purgeFontCache();

protected:
    Label() = default;
    // Lays the text out and sets the content size; the glyphs wait.
    void updateTexture();
    // Draws the glyphs of a pending change into the texture.
    void rasterise();

    std::string _text;
    std::string _fontFile;
    float _fontSize = 12.f;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::Left;
    TextVAlignment _vAlignment = TextVAlignment::Top;
    Color4B _textColor{255, 255, 255, 255};
    bool _ready = false;
    bool _rasterPending = false;
};

}  // namespace eng
