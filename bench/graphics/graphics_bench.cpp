// A chart-like scene (a 2,000-point polyline, 300 text runs, 200 filled
// rectangles and 50 slices) drawn through the graphics library's
// chart-facing calls, against the same scene drawn with plain drawing calls
// on the same memory device. Prints milliseconds per scene and the ratio
// (ours / peer's).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

template <class F> double MillisPerScene(F f) {
    f(); // warm the caches
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScenes; ++i)
        f();
    std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
    return d.count() / kScenes;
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

    double ours = MillisPerScene([&] {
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
    });

    std::vector<POINT> native;
    for (const WGLPoint &p : s.line)
        native.push_back({p.x, p.y});
    HFONT font = CreateFontA(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HBRUSH brush = CreateSolidBrush(RGB(220, 255, 220));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    double peer = MillisPerScene([&] {
        HGDIOBJ f = SelectObject(dc, font), b = SelectObject(dc, brush), p = SelectObject(dc, pen);
        SetBkMode(dc, TRANSPARENT);
        Polyline(dc, native.data(), static_cast<INT>(native.size()));
        for (int i = 0; i < kTexts; ++i) {
            const std::string &t = s.labels[static_cast<size_t>(i)];
            TextOutA(dc, s.label_at[static_cast<size_t>(i)].x, s.label_at[static_cast<size_t>(i)].y, t.c_str(),
                     static_cast<INT>(t.size()));
        }
        for (const WGLRect &r : s.bars)
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        for (const WGLRect &r : s.pies)
            Pie(dc, r.left, r.top, r.right, r.bottom, r.right, (r.top + r.bottom) / 2, (r.left + r.right) / 2, r.top);
        SelectObject(dc, f);
        SelectObject(dc, b);
        SelectObject(dc, p);
    });
    std::printf("%-44s %10.2f ms   peer %8.2f ms   ratio %6.2f\n", "chart scene through the chart calls", ours, peer,
                ours / peer);

    DeleteObject(font);
    DeleteObject(brush);
    DeleteObject(pen);
    WGLSDestroyContext(c);
    WGLSTerm();
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
