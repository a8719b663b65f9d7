// A printed page as vector PDF. The page's pixels stay the truth: every
// drawing call still draws into the printer DC's page image (raster
// operations read it), and puts into the PDF page either the same thing as
// vector content (rectangles of one colour as paths, text as text) or, when
// it cannot, an image of just the box it changed, taken from those pixels.
// Painting a box of the page's own pixels over the PDF is always right, so
// anything not drawn as vector still prints as it looks.
#include <cairo-ft.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>

#include "platform/gdi/printer_private.h"

namespace kst::gdi {

namespace {

void SetColour(cairo_t *cr, uint32_t pixel) {
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
}

PrintJob *PageJob(const Dc &dc) {
    PrintJob *job = dc.kind == DcKind::Printer ? dc.print.get() : nullptr;
    return job && job->in_page && job->cr ? job : nullptr;
}

// The clip as the current cairo clip (device units of the DC), unless it
// holds the whole box the drawing can reach.
void ClipTo(cairo_t *cr, const Dc &dc, const Rgn &clip, const RECT &reach) {
    if (Rgn::Combine(clip, Rgn::Rect(reach), RGN_AND) == Rgn::Rect(reach))
        return;
    cairo_new_path(cr);
    for (const Band &b : clip.bands) {
        if (b.bottom <= reach.top || b.top >= reach.bottom)
            continue;
        for (const Span &s : b.spans)
            cairo_rectangle(cr, s.x1 + dc.origin.x, b.top + dc.origin.y, s.x2 - s.x1, b.bottom - b.top);
    }
    cairo_clip(cr);
}

// One colour's rectangles as one path (no seams between them when a reader
// smooths edges).
void FillRects(cairo_t *cr, const Dc &dc, uint32_t pixel, const std::vector<RECT> &rects) {
    if (rects.empty())
        return;
    cairo_new_path(cr);
    for (const RECT &r : rects)
        cairo_rectangle(cr, r.left + dc.origin.x, r.top + dc.origin.y, r.right - r.left, r.bottom - r.top);
    SetColour(cr, pixel);
    cairo_fill(cr);
}

// What a binary raster operation makes of a source that ignores the
// destination; false when the result reads the destination.
bool ConstantRop2(int rop2, uint32_t src, uint32_t *out, bool *nothing) {
    *nothing = false;
    switch (rop2) {
    case R2_COPYPEN:
        *out = src & 0x00FFFFFF;
        return true;
    case R2_NOTCOPYPEN:
        *out = ~src & 0x00FFFFFF;
        return true;
    case R2_BLACK:
        *out = 0;
        return true;
    case R2_WHITE:
        *out = kWhite;
        return true;
    case R2_NOP:
        *nothing = true;
        return true;
    default:
        return false;
    }
}

// A cairo face for a FreeType face, made once (the faces it is made for
// live to the end of the process).
cairo_font_face_t *CairoFace(FT_Face face) {
    static std::map<FT_Face, cairo_font_face_t *> faces;
    auto it = faces.find(face);
    if (it != faces.end())
        return it->second;
    cairo_font_face_t *made = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    faces[face] = made;
    return made;
}

void AppendUtf8(std::string *out, uint32_t u) {
    if (u < 0x80) {
        *out += static_cast<char>(u);
    } else if (u < 0x800) {
        *out += static_cast<char>(0xC0 | (u >> 6));
        *out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (u >> 12));
        *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

PrintedAsVector::PrintedAsVector(const Dc &dc, bool on) {
    PrintJob *page = on ? PageJob(dc) : nullptr;
    if (page) {
        job = dc.print;
        ++job->vector_depth;
    }
}

PrintedAsVector::~PrintedAsVector() {
    if (job)
        --job->vector_depth;
}

bool PrintingPage(const Dc &dc) { return PageJob(dc) != nullptr; }

void NotePrinterChange(const Dc &dc, const RECT &box) {
    PrintJob *job = dc.kind == DcKind::Printer ? dc.print.get() : nullptr;
    if (!job || !dc.surface)
        return;
    const Surface &page = *dc.surface;
    RECT on{std::max<LONG>(box.left + dc.origin.x, 0), std::max<LONG>(box.top + dc.origin.y, 0),
            std::min<LONG>(box.right + dc.origin.x, page.width), std::min<LONG>(box.bottom + dc.origin.y, page.height)};
    if (on.left >= on.right || on.top >= on.bottom)
        return;
    RECT &d = job->dirty;
    if (d.left >= d.right || d.top >= d.bottom) {
        d = on;
    } else {
        d = RECT{std::min(d.left, on.left), std::min(d.top, on.top), std::max(d.right, on.right),
                 std::max(d.bottom, on.bottom)};
    }
    if (!job->in_page || !job->cr || job->vector_depth > 0)
        return;
    // An image of the changed box, as the pixels now stand.
    const int w = on.right - on.left, h = on.bottom - on.top;
    cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return;
    }
    cairo_surface_flush(img);
    unsigned char *data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < h; ++y)
        std::copy_n(page.Row(on.top + y) + on.left, w,
                    reinterpret_cast<uint32_t *>(data + static_cast<size_t>(y) * stride));
    cairo_surface_mark_dirty(img);
    cairo_t *cr = job->cr;
    cairo_save(cr);
    cairo_set_source_surface(cr, img, on.left, on.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_new_path(cr);
    cairo_rectangle(cr, on.left, on.top, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

bool PrintMaskRuns(Dc &dc, const std::vector<MaskRun> &runs) {
    PrintJob *job = PageJob(dc);
    if (!job)
        return false;
    // The colour each kind of mark gives, or none.
    const uint32_t pen = dc.st.pen ? ResolvePixel(dc, dc.st.pen->color) : 0;
    const uint32_t back = ResolvePixel(dc, dc.st.bk);
    uint32_t colour[4] = {};
    bool nothing[4] = {true, false, false, false};
    if (!ConstantRop2(dc.st.rop2, pen, &colour[Mask::kPen], &nothing[Mask::kPen]) ||
        !ConstantRop2(dc.st.rop2, back, &colour[Mask::kPenBack], &nothing[Mask::kPenBack]))
        return false;
    const Brush *brush = dc.st.brush.get();
    if (!brush || brush->style == BS_NULL) {
        nothing[Mask::kBrush] = true;
    } else if (brush->style == BS_SOLID) {
        ConstantRop2(dc.st.rop2, ResolvePixel(dc, brush->color), &colour[Mask::kBrush], &nothing[Mask::kBrush]);
    } else {
        // A hatch or pattern: vector only when the shape has no brush pixels.
        for (const MaskRun &r : runs)
            if (r.v == Mask::kBrush)
                return false;
        nothing[Mask::kBrush] = true;
    }
    // Runs grown downwards while the next row has the same run: rectangles.
    std::vector<RECT> rects;
    std::vector<uint8_t> kinds;
    struct Open {
        int x1, x2;
        uint8_t v;
        size_t rect;
    };
    std::vector<Open> above, row;
    int above_y = INT32_MIN;
    for (size_t i = 0; i < runs.size();) {
        const int y = runs[i].y;
        row.clear();
        size_t k = 0;
        for (; i < runs.size() && runs[i].y == y; ++i) {
            const MaskRun &r = runs[i];
            if (r.v == Mask::kNone || r.v > Mask::kPenBack || nothing[r.v])
                continue;
            while (above_y == y - 1 && k < above.size() && above[k].x1 < r.x1)
                ++k;
            Open o{r.x1, r.x2, r.v, rects.size()};
            if (above_y == y - 1 && k < above.size() && above[k].x1 == r.x1 && above[k].x2 == r.x2 &&
                above[k].v == r.v) {
                o.rect = above[k].rect;
                rects[o.rect].bottom = y + 1;
            } else {
                rects.push_back(RECT{r.x1, y, r.x2, y + 1});
                kinds.push_back(r.v);
            }
            row.push_back(o);
        }
        std::swap(above, row);
        above_y = y;
    }
    for (uint8_t v : {Mask::kBrush, Mask::kPenBack, Mask::kPen}) {
        std::vector<RECT> of;
        for (size_t j = 0; j < rects.size(); ++j)
            if (kinds[j] == v)
                of.push_back(rects[j]);
        FillRects(job->cr, dc, colour[v], of);
    }
    return true;
}

void PrintFill(Dc &dc, const Rgn &area, uint32_t pixel) {
    PrintJob *job = PageJob(dc);
    if (!job)
        return;
    std::vector<RECT> rects;
    for (const Band &b : area.bands)
        for (const Span &s : b.spans)
            rects.push_back(RECT{s.x1, b.top, s.x2, b.bottom});
    FillRects(job->cr, dc, pixel, rects);
}

void PrintGlyphs(Dc &dc, const RealFont &f, const Rgn &clip, uint32_t pixel, const RECT &reach,
                 const std::vector<PrintedGlyph> &glyphs) {
    PrintJob *job = PageJob(dc);
    FT_Face face = static_cast<FT_Face>(TextLayerFace(f));
    if (!job || !face || glyphs.empty())
        return;
    std::vector<cairo_glyph_t> cg;
    std::vector<cairo_text_cluster_t> clusters;
    std::string utf8;
    for (const PrintedGlyph &g : glyphs) {
        const uint32_t u = UnicodeOf(g.c);
        const size_t before = utf8.size();
        AppendUtf8(&utf8, u);
        cg.push_back(cairo_glyph_t{FT_Get_Char_Index(face, u), g.x + dc.origin.x, g.y + dc.origin.y});
        clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), 1});
    }
    cairo_t *cr = job->cr;
    cairo_save(cr);
    RECT reach_dev = reach;
    ClipTo(cr, dc, clip, reach_dev);
    cairo_set_font_face(cr, CairoFace(face));
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, -f.angle);
    cairo_matrix_scale(&m, f.em_x > 0 ? f.em_x : f.em, f.em);
    cairo_set_font_matrix(cr, &m);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    SetColour(cr, pixel);
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), cg.data(), static_cast<int>(cg.size()),
                           clusters.data(), static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
    cairo_restore(cr);
}

void StartVectorPage(PrintJob &job, Surface &page) {
    // The pixels the last page changed go back to white.
    RECT &d = job.dirty;
    if (d.left < d.right && d.top < d.bottom) {
        cairo_surface_flush(page.cs);
        for (int y = d.top; y < d.bottom; ++y)
            std::fill(page.Row(y) + d.left, page.Row(y) + d.right, kWhite);
        cairo_surface_mark_dirty(page.cs);
    }
    d = RECT{0, 0, 0, 0};
    job.cr = cairo_create(job.pdf);
    const double k = 72.0 / job.dpi;
    cairo_scale(job.cr, k, k);
}

cairo_status_t EndVectorPage(PrintJob &job) {
    if (!job.cr)
        return CAIRO_STATUS_NULL_POINTER;
    cairo_show_page(job.cr);
    cairo_status_t st = cairo_status(job.cr);
    cairo_destroy(job.cr);
    job.cr = nullptr;
    return st;
}

} // namespace kst::gdi
