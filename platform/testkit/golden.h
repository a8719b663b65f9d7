// Golden images: what a DC shows compared with a PNG kept beside the test.
//
// A golden is a PNG under the test directory's tests/data/ (the test passes
// its absolute path, usually from a compile definition naming that folder).
// Fonts and anti-aliasing may shift a few channel values between machines,
// so a pixel matches when each of its channels lies within
// `channel_tolerance` of the golden's, and the image matches while no more
// than `max_differing` pixels fail that.
//
// Regenerating: run the test with KESTRANE_UPDATE_GOLDENS=1 in the
// environment; every golden the test compares is then written from what the
// DC shows (the comparison passes), e.g.
//   KESTRANE_UPDATE_GOLDENS=1 ctest --test-dir build/check -R <test program>
// and the changed PNG files are reviewed and committed like code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace testkit {

// The environment switch that rewrites goldens instead of comparing.
inline constexpr const char *kUpdateGoldensVariable = "KESTRANE_UPDATE_GOLDENS";

struct GoldenTolerance {
    int channel_tolerance = 8; // per red, green, blue value (0..255)
    int max_differing = 0;     // pixels allowed beyond channel_tolerance
};

// Compares a DC's pixels (memory DC, window DC or screen) with the golden.
// On a mismatch the DC's pixels are written to the test's temporary
// directory as <golden name>.actual.png and the message names it.
::testing::AssertionResult MatchesGolden(HDC dc, const std::string &golden_path, const GoldenTolerance &tolerance = {});
// The same for pixels already in hand (0x00RRGGBB, row by row).
::testing::AssertionResult MatchesGolden(int width, int height, const std::vector<uint32_t> &pixels,
                                         const std::string &golden_path, const GoldenTolerance &tolerance = {});

// True while KESTRANE_UPDATE_GOLDENS is set to a value other than "" or "0".
bool UpdatingGoldens();

} // namespace testkit
