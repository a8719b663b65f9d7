// Display metrics and unit conversions (metrics.h).
#include "ide/dialog/metrics.h"

#include "outside/zvoco30/zvoco30.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"

namespace zsdo {

namespace {

constexpr int64_t kTwipsPerInch = 1440;

DisplayMetrics &Metrics() {
    static DisplayMetrics m;
    return m;
}

// v * numerator / denominator in 64 bits, truncated toward zero and kept
// within 32 bits; a zero denominator gives 0.
int32_t Scale(int32_t v, int64_t numerator, int64_t denominator) {
    if (denominator == 0)
        return 0;
    int64_t r = static_cast<int64_t>(v) * numerator / denominator;
    if (r > INT32_MAX)
        return INT32_MAX;
    if (r < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

} // namespace

void readDisplayMetrics() {
    DisplayMetrics &m = Metrics();
    m.desktop = IDesktop::drawingHandle();
    m.screen_width = GetSystemMetrics(SM_CXSCREEN);
    m.screen_height = GetSystemMetrics(SM_CYSCREEN);
    // The font resolution of the display is its logical inch here.
    if (int32_t x = IDesktop::deviceCapability(LOGPIXELSX))
        m.resolution_x = x;
    if (int32_t y = IDesktop::deviceCapability(LOGPIXELSY))
        m.resolution_y = y;
}

const DisplayMetrics &displayMetrics() { return Metrics(); }
void setDisplayMetricsForTest(const DisplayMetrics &metrics) { Metrics() = metrics; }

int32_t twipsToPixelsV(int32_t v) { return Scale(v, Metrics().resolution_y, kTwipsPerInch); }
int32_t twipsToPixelsH(int32_t h) { return Scale(h, Metrics().resolution_x, kTwipsPerInch); }

TwipsPoint twipsToPixels(TwipsPoint p) { return {twipsToPixelsH(p.x), twipsToPixelsV(p.y)}; }

TwipsPoint pixelsToTwips(TwipsPoint p) {
    return {Scale(p.x, kTwipsPerInch, Metrics().resolution_x), Scale(p.y, kTwipsPerInch, Metrics().resolution_y)};
}

TwipsPoint twipsPerPixel() { return pixelsToTwips({1, 1}); }

uint32_t metricsWord() {
    const TwipsPoint t = twipsPerPixel();
    return (static_cast<uint32_t>(t.y & 0xFFFF) << 16) | static_cast<uint32_t>(t.x & 0xFFFF);
}

} // namespace zsdo
