// PNG encoding of RGBA8 pixel buffers (screenshots, test output).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Renderer;

namespace PngWriter {

// rgba holds width*height*4 bytes, top row first. Writes through a temporary
// file renamed into place, so a failed write never leaves half a PNG behind.
bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// Reads the renderer's last finished frame and writes it.
bool writeLastFrame(Renderer& renderer, const std::string& path);

}  // namespace PngWriter
}  // namespace eng
