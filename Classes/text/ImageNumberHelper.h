// The fifteen digit-picture styles of the game (types 0 to 14).
#pragma once

namespace KITE_GAME_LIB {

class ImageNumber;

class ImageNumberHelper {
public:
    struct Style {
        const char* image;
        int cellWidth, cellHeight;
        unsigned advance;
    };
    // Null for a type outside 0..14 (logged).
    static const Style* styleOf(int type);
    // Centred (anchor 0.5, 0.5), nearest-pixel sampling; null when the type
    // is unknown or its picture is missing.
    static ImageNumber* createImageNumber(int type, const char* text);
};

}  // namespace KITE_GAME_LIB
