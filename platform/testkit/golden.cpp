// Golden images: comparison within a tolerance, regeneration behind a switch.
#include "platform/testkit/golden.h"

#include <cstdlib>
#include <sstream>

#include "platform/gdi/gdi_hooks.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"

namespace testkit {

namespace {

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

bool PixelsClose(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return false;
    }
    return true;
}

std::string BaseName(const std::string &path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind(".png");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Hex(uint32_t pixel) {
    std::ostringstream s;
    s << "0x" << std::hex << pixel;
    return s.str();
}

} // namespace

bool UpdatingGoldens() {
    const char *value = std::getenv(kUpdateGoldensVariable);
    return value && *value && std::string(value) != "0";
}

::testing::AssertionResult MatchesGolden(int width, int height, const std::vector<uint32_t> &pixels,
                                         const std::string &golden_path, const GoldenTolerance &tolerance) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return ::testing::AssertionFailure() << "no pixels to compare with " << golden_path;
    if (UpdatingGoldens()) {
        if (!WritePng(golden_path, width, height, pixels))
            return ::testing::AssertionFailure() << "cannot write golden " << golden_path;
        return ::testing::AssertionSuccess() << "golden rewritten: " << golden_path;
    }
    int gw = 0, gh = 0;
    std::vector<uint32_t> golden;
    std::string actual = TempDir() + "/" + BaseName(golden_path) + ".actual.png";
    if (!ReadPng(golden_path, &gw, &gh, &golden)) {
        WritePng(actual, width, height, pixels);
        return ::testing::AssertionFailure()
               << "cannot read golden " << golden_path << " (run with " << kUpdateGoldensVariable
               << "=1 to write it; this run's image is " << actual << ")";
    }
    if (gw != width || gh != height) {
        WritePng(actual, width, height, pixels);
        return ::testing::AssertionFailure() << "size " << width << "x" << height << " differs from the golden's " << gw
                                             << "x" << gh << " (" << golden_path << ", this run: " << actual << ")";
    }
    int differing = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            if (PixelsClose(pixels[i], golden[i], tolerance.channel_tolerance))
                continue;
            if (differing++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    }
    if (differing <= tolerance.max_differing)
        return ::testing::AssertionSuccess();
    WritePng(actual, width, height, pixels);
    size_t first = static_cast<size_t>(first_y) * width + first_x;
    return ::testing::AssertionFailure() << differing << " pixels differ from " << golden_path << " (allowed "
                                         << tolerance.max_differing << "); first at (" << first_x << "," << first_y
                                         << "): " << Hex(pixels[first]) << " against " << Hex(golden[first])
                                         << "; this run: " << actual;
}

::testing::AssertionResult MatchesGolden(HDC dc, const std::string &golden_path, const GoldenTolerance &tolerance) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!KstGdiCopyPixels(dc, &w, &h, &px))
        return ::testing::AssertionFailure() << "the DC has no pixels to compare with " << golden_path;
    return MatchesGolden(w, h, px, golden_path, tolerance);
}

} // namespace testkit
