// Compares two frames of the same size pixel by pixel: how far apart they are
// on average and how many pixels differ by more than a threshold, so a test
// can say "the same picture, within sampling differences at edges".
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace rt {

struct FrameDifference {
    bool sameSize = false;
    long pixels = 0;
    int maxDifference = 0;
    double meanDifference = 0;        // per channel, over r, g and b
    std::vector<long> overThreshold;  // pixels whose largest channel difference is above k, for k = 0..255

    double fractionOver(int threshold) const {
        if (!sameSize || pixels == 0) return 1.0;
        return double(overThreshold[size_t(std::clamp(threshold, 0, 255))]) / double(pixels);
    }
    std::string describe() const {
        std::ostringstream out;
        if (!sameSize) return "frames differ in size";
        out << pixels << " pixels, mean " << meanDifference << ", max " << maxDifference
            << ", over 8: " << fractionOver(8) * 100 << "%, over 24: " << fractionOver(24) * 100
            << "%, over 64: " << fractionOver(64) * 100 << "%";
        return out.str();
    }
};

// RGBA8 frames, rows in the same order.
inline FrameDifference compareRgba(int width, int height, const std::vector<uint8_t>& a,
                                   const std::vector<uint8_t>& b) {
    FrameDifference d;
    const size_t n = size_t(width) * size_t(height);
    d.sameSize = width > 0 && height > 0 && a.size() == n * 4 && b.size() == n * 4;
    if (!d.sameSize) return d;
    d.pixels = long(n);
    std::vector<long> histogram(256, 0);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        ++histogram[size_t(worst)];
        d.maxDifference = std::max(d.maxDifference, worst);
    }
    d.meanDifference = sum / double(n * 3);
    d.overThreshold.assign(256, 0);
    long above = 0;
    for (int k = 255; k >= 0; --k) {
        d.overThreshold[size_t(k)] = above;
        above += histogram[size_t(k)];
    }
    return d;
}

template <typename FrameT>
FrameDifference compareFrames(const FrameT& a, const FrameT& b) {
    if (a.width != b.width || a.height != b.height) return FrameDifference{};
    return compareRgba(a.width, a.height, a.rgba, b.rgba);
}

}  // namespace rt
