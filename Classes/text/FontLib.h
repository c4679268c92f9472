// Coloured single-line text labels in the framework's font.
#pragma once

#include "text/String.h"

namespace eng {
class Label;
}

namespace KITE_GAME_LIB {

class FontLib {
public:
    static FontLib* getInstance();
    static void purgeInstace();

    // A label whose text is the colour tag "[c:<colour in lower-case hex>]"
    // followed by `text`; the label shows the text in that colour, without
    // the tag. `colour` is 0xRRGGBB.
    eng::Label* create(const String& text, int colour, int size);

    static constexpr const char* kFontName = "KITE_GAME_FONT";

private:
    FontLib() = default;
};

}  // namespace KITE_GAME_LIB
