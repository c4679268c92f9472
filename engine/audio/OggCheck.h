// A structural check of an Ogg stream before it is handed to a decoder:
// every page starts with "OggS", carries a matching CRC, and the pages run
// exactly to the end of the data, the last one marked as the end of the
// stream. A sound cut short, zeroed or with a damaged header fails here,
// where a decoder would often play part of it (or nothing) without a word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// True when `bytes` is a whole Ogg stream; otherwise false with the reason.
bool checkOggStream(const std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace eng
