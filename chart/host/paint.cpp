// The paint procedure, laying out for a device, invalidation, in-place
// geometry, the host window's class and the metafile picture (paint.h,
// seam_layout.h).
#include "chart/host/paint.h"

#include <cstring>

#include "chart/core/error_report.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/plot_area.h"
#include "chart/draw/primitives.h"
#include "chart/core/engine.h"
#include "chart/data/link_manager.h"
#include "chart/draw/chart_notice.h"
#include "chart/draw/axis_draw.h"
#include "chart/host/mouse.h"
#include "chart/host/text_edit.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/text_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/window.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr int64_t kHimetricTenthsPerInch = 25400;
constexpr int32_t kPictureResolutionFactor = 10;
constexpr uint32_t kPictureHeaderBytes = 16;

bool All(const ChtRect32 &r, int32_t v) { return r.left == v && r.top == v && r.right == v && r.bottom == v; }

// The host's colour block is the drawing colour table for one paint: asked
// at the start, the table before it put back and the block given back at
// the end.
struct ColourBlock {
    ChtInstance *chart;
    ChtHostColours saved;
    explicit ColourBlock(ChtInstance *c) : chart(c), saved() { chUseHostColours(c, &saved); }
    ~ColourBlock() { chRestoreColours(chart, saved); }
    ColourBlock(const ColourBlock &) = delete;
    ColourBlock &operator=(const ColourBlock &) = delete;
};

void FillBackground(uint32_t dc, const ChtRect32 &r) {
    const HDC h = HDC(dc);
    HBRUSH brush = CreateSolidBrush(kWhite);
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ old_brush = SelectObject(h, brush);
    HGDIOBJ old_pen = SelectObject(h, pen);
    Rectangle(h, r.left, r.top, r.right, r.bottom);
    SelectObject(h, old_brush);
    SelectObject(h, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Lays the chart out on its chart rectangle, measuring texts on its
// drawing context; 0 or the layout's failure.
int32_t LayOut(ChtInstance *chart) {
    chart->element_list.frame = chart->chart_rect;
    chInstallAxisMeasuring();
    chInstallFrameDrawers();
    ChtDrawState &d = chDrawState();
    const ChtDrawState kept = d;
    chBindDrawingContext(chart->drawing_context);
    chLayoutChart(chart, 0);
    d = kept;
    return (chart->layout_state & CHT_LAYOUT_FAILED) ? CHT_LAYOUT_FAILED : 0;
}

} // namespace

int32_t chPixelsToHimetric(int32_t pixels, int32_t dpi) {
    if (dpi <= 0)
        return 0;
    return int32_t(pixels * kHimetricTenthsPerInch / (int64_t(kPictureResolutionFactor) * dpi));
}

void chReadHostWindowClass(ChtInstance *chart) {
    if (chart->host_class_read)
        return;
    chart->host_class_read = 1;
    const HWND second = HWND(chart->second_window);
    if (chart->second_window && IsWindow(second)) {
        GetClassNameA(second, chart->host_window_class, CHT_CLASS_NAME_BYTES + 1);
        chart->host_window_class[CHT_CLASS_NAME_BYTES] = 0;
    }
}

void chDefaultRectFromHost(ChtInstance *chart) {
    struct Attribute {
        uint32_t id;
        uint32_t size;
        intptr_t value;
    };
    ChtRect32 r = {};
    Attribute a = {CHT_ATTR_DEFAULT_RECT, sizeof r, reinterpret_cast<intptr_t>(&r)};
    if (!chCallHost(chart, CHT_HOST_ATTRIBUTE, reinterpret_cast<intptr_t>(&a), 0))
        return;
    ChtGeometry g = {};
    g.object = g.visible = g.window = r;
    g.extent_x = chart->extent[0];
    g.extent_y = chart->extent[1];
    // The host's rectangle comes without resolution values: the chart's
    // last ones give its texts their step.
    g.resolution_x = uint16_t(chart->resolution[0]);
    g.resolution_y = uint16_t(chart->resolution[1]);
    chSetMapping(chart, &g);
    chSetTextScale(chart, &g);
}

void chSetupGeometry(ChtInstance *chart, const ChtDeviceInfo *device, const ChtGeometry *geometry) {
    if (!chart)
        return;
    if (device)
        chReadDeviceMetrics(chart, device->output_dc);
    chSetMapping(chart, geometry);
    chSetResolution(chart, geometry);
}

void chLayoutWithDevice(ChtInstance *chart, const ChtDeviceInfo *device) {
    if (!chart || chart->needs_layout)
        return;
    ChtChartScope scope(chart);
    if (device)
        chReadDeviceMetrics(chart, device->output_dc);
    if (chart->drawing_context && device && device->output_dc) {
        WGLSSetNativeContext(chart->drawing_context, HDC(device->output_dc));
        LayOut(chart);
        WGLSResetNativeContext(chart->drawing_context);
    } else {
        LayOut(chart);
    }
}

int32_t chInPlaceGeometry(ChtInstance *chart) {
    if (!chart || chart->open_mode != 0 || !chart->opened)
        return 0;
    ChtRect32 position = {}, object = {}, clip = {};
    if (!chCallHost(chart, CHT_HOST_INPLACE_RECT, reinterpret_cast<intptr_t>(&position), 0))
        return 0;
    chCallHost(chart, CHT_HOST_OBJECT_RECT, reinterpret_cast<intptr_t>(&object), 0);
    chCallHost(chart, CHT_HOST_CLIP_RECT, reinterpret_cast<intptr_t>(&clip), 0);
    intptr_t dc = 0;
    chCallHost(chart, CHT_HOST_GET_DC, reinterpret_cast<intptr_t>(&dc), 0);
    if (dc) {
        POINT corners[4] = {
            {object.left, object.top}, {object.right, object.bottom}, {clip.left, clip.top}, {clip.right, clip.bottom}};
        LPtoDP(HDC(uint32_t(dc)), corners, 4);
        object = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        clip = {corners[2].x, corners[2].y, corners[3].x, corners[3].y};
    }
    ChtGeometry g = {};
    g.object = g.window = object;
    g.visible = clip;
    g.extent_x = chart->extent[0];
    g.extent_y = chart->extent[1];
    ChtDeviceInfo device = {};
    device.output_dc = uint32_t(dc);
    chSetupGeometry(chart, dc ? &device : nullptr, &g);
    chLayoutWithDevice(chart, dc ? &device : nullptr);
    if (dc)
        chCallHost(chart, CHT_HOST_RELEASE_DC, reinterpret_cast<intptr_t>(&dc), 0);
    return 1;
}

int32_t chPaint(ChtInstance *chart, const ChtDeviceInfo *device, const ChtGeometry *geometry, int32_t kind,
                int32_t fill) {
    if (!chart)
        return CHT_LIB_NO_INSTANCE;
    ChtChartScope scope(chart);
    chReadHostWindowClass(chart);
    if (kind == CHT_PAINT_LAYOUT_ONLY) {
        if (!geometry)
            return 0;
        if (All(geometry->window, CHT_RECT_DEFAULT))
            chDefaultRectFromHost(chart);
        if (!All(geometry->window, CHT_RECT_LAYOUT))
            return 0;
        chart->needs_layout = 1;
    }
    if (!device || !device->output_dc || !geometry || !chart->drawing_context)
        return 0;
    chReportPendingError(chart);
    const uint32_t dc = device->output_dc;
    WGLContext *ctx = chart->drawing_context;
    std::memcpy(chart->device_description, device->description, sizeof chart->device_description);
    chart->device_technology = uint16_t(GetDeviceCaps(HDC(dc), TECHNOLOGY));
    const bool metafile = chart->device_technology == DT_METAFILE;
    if (device->reference_dc) {
        // The font list follows the reference DC's capabilities: freed when
        // they change, built again from the device of its next request.
        const int32_t caps = GetDeviceCaps(HDC(device->reference_dc), TEXTCAPS);
        if (caps != chart->font_capability) {
            chart->font_capability = caps;
            chFreeFontList();
        }
    }
    const int32_t saved = metafile ? 0 : SaveDC(HDC(dc));
    int32_t result = 0;
    {
        ColourBlock colours(chart);
        WGLSSetNativeContext(ctx, HDC(dc));
        const WGLSDeviceInfo info = {HDC(device->reference_dc), 0, HDC()};
        WGLSSetAFIDDeviceInfo(ctx, &info);
        WGLSBeginRender(ctx);

        chReadDeviceMetrics(chart, dc);
        chSetMapping(chart, geometry);
        chSetResolution(chart, geometry);
        // Texts follow the chart's size in steps; a new step measures every
        // text anew.
        const uint16_t text_step = chart->current_text_step;
        chSetTextScale(chart, geometry);
        if (chart->current_text_step != text_step)
            chart->needs_layout = 1;
        WGLSResetNativeContext(ctx);

        // This host lays the chart out once more on every paint.
        const bool every_paint = !chart->needs_layout && chart->host_kind == CHT_HOST_KIND_SCRIVANE;
        if (every_paint)
            chart->needs_layout = 1;
        int32_t layout = 0;
        if (chart->change_flags[CHT_CHANGE_SIZE] || chart->needs_layout) {
            WGLSSetNativeContext(ctx, HDC(dc));
            layout = LayOut(chart);
            WGLSResetNativeContext(ctx);
            chart->needs_layout = metafile ? 1 : 0;
            // The text under an open edit may have moved.
            if (!every_paint)
                chCommitTextEdit(chart);
        } else if (chart->layout_state & CHT_LAYOUT_FAILED) {
            layout = CHT_LAYOUT_FAILED;
        }
        const bool draw =
            kind == CHT_PAINT_ALL || (kind == CHT_PAINT_IN_PLACE && chart->opened && chart->open_mode == 0);
        if (layout == 0 && draw) {
            WGLSSetNativeContext(ctx, HDC(dc));
            if (kind == CHT_PAINT_ALL && fill)
                FillBackground(dc, geometry->object);
            ChtDrawState &d = chDrawState();
            const ChtDrawState kept = d;
            chBindDrawingContext(ctx);
            d.painting = true;
            d.dc = dc;
            chInstallPlotDrawers();
            chInstallFrameDrawers();
            if (!metafile)
                chSelectionMarksCovered();
            result = chPaintElements(chart, chart->chart_rect);
            // The selection's marks over the fresh picture (never in a
            // picture handed on).
            if (result == 0 && !metafile && chart->redraw_enable && !chart->redraw_hold)
                chRedrawSelection(0, 0);
            d = kept;
        } else if (layout != 0 && draw) {
            // In place of a chart that could not be laid out.
            WGLSSetNativeContext(ctx, HDC(dc));
            chDrawChartNotice(chart, layout, dc);
        }
        chart->paint_rect = geometry->object;
        WGLSEndRender(ctx);
        WGLSResetNativeContext(ctx);
    }
    if (saved)
        RestoreDC(HDC(dc), saved);
    for (uint32_t &flag : chart->change_flags)
        flag = 0;
    // A drawing the host stopped answers 777; other drawing errors are the
    // walk's (kept in the chart's drawing state), the paint itself succeeded.
    return result == CHT_ERR_STOPPED ? CHT_ERR_STOPPED : 0;
}

int32_t chRenderMetafile(ChtInstance *chart, const ChtDeviceInfo *device) {
    if (!chart)
        return 0;
    HGLOBAL header = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, kPictureHeaderBytes);
    if (!header)
        return 0;
    const ChtRect32 r = chart->chart_rect;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const HDC out = device ? HDC(device->output_dc) : HDC();
    const int32_t dpi_x = out ? GetDeviceCaps(out, LOGPIXELSX) : chart->metrics.dpi_x;
    const int32_t dpi_y = out ? GetDeviceCaps(out, LOGPIXELSY) : chart->metrics.dpi_y;
    HDC meta = CreateMetaFileA(nullptr);
    if (!meta) {
        GlobalFree(header);
        return 0;
    }
    SetWindowOrgEx(meta, r.left, r.top, nullptr);
    SetWindowExtEx(meta, w, h, nullptr);
    ChtDeviceInfo picture = {};
    if (device)
        picture = *device;
    picture.output_dc = uint32_t(meta);
    ChtGeometry g = {};
    g.object = g.visible = g.window = r;
    g.extent_x = chart->extent[0];
    g.extent_y = chart->extent[1];
    g.resolution_x = uint16_t(kPictureResolutionFactor * dpi_x);
    g.resolution_y = uint16_t(kPictureResolutionFactor * dpi_y);
    // Link errors are kept from being shown while the picture is made.
    chLinkErrorsSuppress(1);
    chPaint(chart, &picture, &g, CHT_PAINT_ALL, 0);
    chLinkErrorsSuppress(0);
    HMETAFILE mf = CloseMetaFile(meta);
    auto *pict = static_cast<METAFILEPICT *>(GlobalLock(header));
    pict->mm = CHT_MM_ANISOTROPIC;
    pict->xExt = chPixelsToHimetric(w, dpi_x);
    pict->yExt = chPixelsToHimetric(h, dpi_y);
    pict->hMF = mf;
    GlobalUnlock(header);
    if (SetClipboardData(CF_METAFILEPICT, header))
        return 1;
    DeleteMetaFile(mf);
    GlobalFree(header);
    return 0;
}
