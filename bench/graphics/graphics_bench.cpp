// A chart-like scene (a 2,000-point polyline, 300 text runs, 200 filled
// rectangles and 50 slices) drawn through the graphics library's
// chart-facing calls on a memory device. A self-timing (milliseconds per
// scene, median of three): plain drawing calls of the same shapes draw
// other pixels (the library's styles, fonts and slices are its own), so
// they are no like-for-like peer. Each run's pixels are checked: the scene
// draws something, and the same every time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/measure.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kPoints = 2000, kTexts = 300, kRects = 200, kSlices = 50;
constexpr int kScenes = 20;
constexpr uint16_t kFilled = WGL_DRAW_EDGE | WGL_DRAW_FILL | WGL_DRAW_KEEP_STYLE;
constexpr uint16_t kEdge = WGL_DRAW_EDGE | WGL_DRAW_KEEP_STYLE;

struct Scene {
    std::vector<WGLPoint> line;
    std::vector<std::string> labels;
    std::vector<WGLPoint> label_at;
    std::vector<WGLRect> bars;
    std::vector<WGLRect> pies;
};

Scene MakeScene() {
    Scene s;
    for (int i = 0; i < kPoints; ++i)
        s.line.push_back({i * kWidth / kPoints, kHeight / 2 + static_cast<int32_t>(200 * std::sin(i * 0.01))});
    for (int i = 0; i < kTexts; ++i) {
        s.labels.push_back("Label " + std::to_string(i));
        s.label_at.push_back({(i * 37) % (kWidth - 60), (i * 53) % (kHeight - 20)});
    }
    for (int i = 0; i < kRects; ++i)
        s.bars.push_back({i * 4, kHeight - 10 - (i * 7) % 300, i * 4 + 3, kHeight - 10});
    for (int i = 0; i < kSlices; ++i)
        s.pies.push_back({600 + (i % 5) * 30, 20 + (i / 5) * 30, 628 + (i % 5) * 30, 48 + (i / 5) * 30});
    return s;
}

// Draws kScenes scenes on a white device; the check holds how many bytes
// of the bitmap the last one left unwhite and a hash of them all.
template <class F> bench::Check Scenes(HDC dc, HBITMAP bitmap, F f) {
    for (int i = 0; i < kScenes; ++i) {
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        f();
    }
    std::vector<uint8_t> bits(static_cast<size_t>(kWidth) * kHeight * 4);
    const LONG got = GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
    bench::Check c;
    for (LONG i = 0; i < got; ++i) {
        c.count += bits[static_cast<size_t>(i)] != 0xFF;
        c.hash = (c.hash ^ bits[static_cast<size_t>(i)]) * 1099511628211ull;
    }
    return c;
}

} // namespace

int main(int, char **argv) {
    namespace fs = std::filesystem;
    fs::path bin = fs::absolute(argv[0]).parent_path().parent_path() / "bin";
    setenv("KESTRANE_PROGRAM_DIR", bin.c_str(), 1);
    if (WGLSInit() != 0) {
        std::fprintf(stderr, "graphics_bench: the graphics library did not start\n");
        return 1;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    WGLContext *c = WGLSCreateContext(dc);
    if (!dc || !bitmap || !c) {
        std::fprintf(stderr, "graphics_bench: no device\n");
        return 1;
    }
    WSMsStyleData *rd = WGLSGetStyleData(c);
    std::snprintf(rd->face, sizeof rd->face, "%s", "Arial");
    rd->text_size = 320;
    rd->text_color = 239;
    rd->text_face = 0;
    rd->text_align = 1;
    rd->text_code_d = 1;
    rd->text_orientation = 1;
    rd->edge_fg = 239;
    rd->edge_dashed = 0;
    rd->edge_width = 1;
    rd->fill_fg = 5;
    rd->fill_pattern = 1;
    rd->kinds = 0;
    const Scene s = MakeScene();
    const WGLSPointList list = {static_cast<uint16_t>(s.line.size()), s.line.data()};

    const auto scene = [&] {
        WGLSSetNativeContext(c, dc);
        WGLSBeginRender(c);
        WGLSPolyline(c, &list, kEdge, 0);
        for (int i = 0; i < kTexts; ++i)
            WGLSTextAt(c, s.labels[static_cast<size_t>(i)].c_str(), s.label_at[static_cast<size_t>(i)].x,
                       s.label_at[static_cast<size_t>(i)].y, WGLS_KEEP_STYLE);
        for (const WGLRect &r : s.bars)
            WGLSRectangle(c, &r, kFilled, 0);
        for (int i = 0; i < kSlices; ++i)
            WGLSSlice(c, &s.pies[static_cast<size_t>(i)], static_cast<int16_t>(i * 70 % 3600), 900, kFilled, 0);
        WGLSEndRender(c);
    };

    const bench::Check expected = Scenes(dc, bitmap, scene); // warms the caches too
    if (expected.count == 0) {
        std::fprintf(stderr, "graphics_bench: the scene drew nothing\n");
        return 1;
    }
    bench::SelfHeader("ms");
    bench::SelfTiming(
        "chart scene through the chart calls", [&] { return Scenes(dc, bitmap, scene); }, expected, 1e3 / kScenes);

    WGLSDestroyContext(c);
    WGLSTerm();
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return bench::ExitStatus();
}
