/*
 * Colours labels by putting a tag before the text, through one shared object made on first use.
 */
#include "text/FontLib.h"

#include <cstdio>

#include "engine/text/Label.h"

namespace KITE_GAME_LIB {

namespace {
FontLib* g_fontLib = nullptr;
}

FontLib* FontLib::getInstance() {
    if (!g_fontLib) g_fontLib = new FontLib();
    return g_fontLib;
}

void FontLib::purgeInstace() {
    delete g_fontLib;
    g_fontLib = nullptr;
}

eng::Label* FontLib::create(const String& text, int colour, int size) {
    char tag[24];
    // The mask limits the tag to six digits. Leading zeros are not written: 0x00FF00 gives
    // "[c:ff00]".
    std::snprintf(tag, sizeof tag, "[c:%x]", static_cast<unsigned>(colour) & 0xFFFFFFu);
    return eng::Label::create(tag + text.toUtf8(), kFontName, static_cast<float>(size));
}

}  // namespace KITE_GAME_LIB
