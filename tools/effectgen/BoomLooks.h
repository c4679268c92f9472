// The "Boom" bundle: the looks of the special pieces (line clearers, bombs,
// the rainbow and the line clearers' arrows), drawn with cairo.
#pragma once

#include <string>

#include "Pictures.h"

namespace effectgen {

// The atlas page (PNG bytes), its atlas text and the skeleton JSON.
Bytes boomPage();
std::string boomAtlas(const std::string& page);
std::string boomSkeleton();

}  // namespace effectgen
