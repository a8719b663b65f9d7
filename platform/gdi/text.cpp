// Text output and measurement: TextOutA, ExtTextOutA, DrawTextA and the
// extents, with glyphs rendered one bit deep by FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile_private.h"
#include "platform/gdi/printer_private.h"

using namespace kst::gdi;

namespace {

// Device advance of each character of a run: the font's advances plus the
// character extra, or the caller's advances (logical units).
std::vector<int> Advances(const Dc &dc, const RealFont &f, const char *s, size_t n, const INT *dx) {
    std::vector<int> adv(n);
    if (dx) {
        // Positions from running sums, so that rounding never drifts.
        int64_t sum = 0;
        LONG prev = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += dx[i];
            LONG pos = std::abs(dc.DevLenX(static_cast<LONG>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX))));
            adv[i] = static_cast<int>(pos - prev);
            prev = pos;
        }
        return adv;
    }
    int extra = static_cast<int>(dc.DevLenX(dc.st.char_extra));
    for (size_t i = 0; i < n; ++i)
        adv[i] = f.adv[static_cast<unsigned char>(s[i])] + extra;
    return adv;
}

struct Painter {
    Dc &dc;
    Rgn clip;
    uint32_t color;
    RECT changed{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    void Put(int x, int y, uint32_t c) {
        if (clip.bands.size() == 1 && clip.bands[0].spans.size() == 1) { // a rectangle: no search
            const Band &b = clip.bands[0];
            if (y < b.top || y >= b.bottom || x < b.spans[0].x1 || x >= b.spans[0].x2)
                return;
        } else if (!clip.Contains(x, y)) {
            return;
        }
        dc.surface->Row(y + dc.origin.y)[x + dc.origin.x] = c;
        changed.left = std::min<LONG>(changed.left, x);
        changed.top = std::min<LONG>(changed.top, y);
        changed.right = std::max<LONG>(changed.right, x + 1);
        changed.bottom = std::max<LONG>(changed.bottom, y + 1);
    }
    void Fill(RECT r, uint32_t c) {
        RECT box = clip.Box(); // only where something can change
        r = RECT{std::max(r.left, box.left), std::max(r.top, box.top), std::min(r.right, box.right),
                 std::min(r.bottom, box.bottom)};
        if (r.left < r.right && r.top < r.bottom && PrintingPage(dc))
            PrintFill(dc, Rgn::Combine(clip, Rgn::Rect(r), RGN_AND), c);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                Put(x, y, c);
    }
};

// A position in pixels, kept well inside 32 bits.
int Pixel(double v) { return static_cast<int>(std::clamp(std::round(v), -1073741824.0, 1073741824.0)); }

RECT Normalised(RECT r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Draws one run. (x, y) is the logical reference point (ignored with
// TA_UPDATECP); rc, options and dx as ExtTextOutA takes them; underline_at
// underlines one character (a DrawTextA prefix), -1 for none.
BOOL DrawRun(HDC hdc, Dc &dc, INT x, INT y, UINT options, const RECT *rc, const char *s, size_t n, const INT *dx,
             int underline_at) {
    if (MetaOf(hdc))
        return MetaExtTextOut(hdc, x, y, options, rc, s, static_cast<UINT>(n), dx);
    auto f = Realize(dc);
    if (!f)
        return FALSE;
    UINT align = dc.st.align;
    POINT ref_l = (align & TA_UPDATECP) ? dc.st.cur : POINT{x, y};
    Journal(dc, hdc.Value(), KstJournalKind::Text, {ref_l}, dc.st.text, 0, std::string(s, n));
    std::vector<int> adv = Advances(dc, *f, s, n, dx);
    int64_t width = 0;
    for (int a : adv)
        width += a;
    double ca = std::cos(f->angle), sa = std::sin(f->angle);
    double dirx = ca, diry = -sa, upx = -sa, upy = -ca;
    POINT ref = dc.ToDevice(ref_l.x, ref_l.y);
    double along = (align & TA_CENTER) == TA_CENTER ? width / 2.0 : (align & TA_RIGHT) ? static_cast<double>(width) : 0;
    double up = 0;
    UINT v = align & TA_BASELINE;
    if (v == TA_TOP)
        up = -f->tm.tmAscent;
    else if (v == TA_BOTTOM)
        up = f->tm.tmDescent;
    double ox = ref.x - dirx * along + upx * up, oy = ref.y - diry * along + upy * up;

    // On a printed page the run goes into the PDF as text, its fills as
    // rectangles; without a face for the PDF, as an image of what it drew.
    const bool printing = PrintingPage(dc) && TextLayerFace(*f);
    PrintedAsVector printed(dc, printing);
    std::vector<PrintedGlyph> glyphs;
    Painter p{dc, DrawableRegion(dc), ResolvePixel(dc, dc.st.text)};
    if (rc && (options & ETO_OPAQUE))
        p.Fill(Normalised(dc.ToDeviceRect(*rc)), ResolvePixel(dc, dc.st.bk));
    if (rc && (options & ETO_CLIPPED))
        p.clip = Rgn::Combine(p.clip, Rgn::Rect(dc.ToDeviceRect(*rc)), RGN_AND);
    bool horizontal = f->angle == 0;
    int base = Pixel(oy), left = Pixel(ox);
    if (dc.st.bk_mode == OPAQUE && horizontal && !(rc && (options & ETO_OPAQUE)))
        p.Fill(RECT{left, base - f->tm.tmAscent, static_cast<LONG>(left + width), base + f->tm.tmDescent},
               ResolvePixel(dc, dc.st.bk));

    FT_Face face = static_cast<FT_Face>(f->face);
    PrepareFace(*f);
    FT_Matrix m{static_cast<FT_Fixed>(std::lround(ca * 65536)), static_cast<FT_Fixed>(std::lround(-sa * 65536)),
                static_cast<FT_Fixed>(std::lround(sa * 65536)), static_cast<FT_Fixed>(std::lround(ca * 65536))};
    FT_Set_Transform(face, horizontal ? nullptr : &m, nullptr);
    double pos = 0;
    for (size_t i = 0; i < n; ++i) {
        int px = Pixel(ox + dirx * pos), py = Pixel(oy + diry * pos);
        if (printing)
            glyphs.push_back(
                PrintedGlyph{static_cast<double>(px), static_cast<double>(py), static_cast<unsigned char>(s[i])});
        FT_UInt gi = FT_Get_Char_Index(face, UnicodeOf(static_cast<unsigned char>(s[i])));
        if (horizontal) {
            // Upright glyphs are rendered once per font and size.
            auto [it, made] = f->glyphs.try_emplace(gi);
            RealFont::Glyph &g = it->second;
            if (made && FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
                const FT_Bitmap &bm = face->glyph->bitmap;
                g.ok = true;
                g.left = face->glyph->bitmap_left;
                g.top = face->glyph->bitmap_top;
                g.width = static_cast<int>(bm.width);
                g.rows = static_cast<int>(bm.rows);
                g.on.resize(static_cast<size_t>(bm.width) * bm.rows);
                for (unsigned r = 0; r < bm.rows; ++r) {
                    const unsigned char *row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                    for (unsigned c = 0; c < bm.width; ++c)
                        g.on[static_cast<size_t>(r) * bm.width + c] = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                                                          ? (row[c >> 3] & (0x80 >> (c & 7))) != 0
                                                                          : row[c] >= 128;
                }
            }
            if (g.ok) {
                const int gx = px + g.left, gy = py - g.top;
                for (int r = 0; r < g.rows; ++r)
                    for (int c = 0; c < g.width; ++c)
                        if (g.on[static_cast<size_t>(r) * g.width + c])
                            p.Put(gx + c, gy + r, p.color);
            }
        } else if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
            const FT_Bitmap &bm = face->glyph->bitmap;
            int gx = px + face->glyph->bitmap_left, gy = py - face->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                const unsigned char *row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c) {
                    bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] & (0x80 >> (c & 7))) : row[c] >= 128;
                    if (on)
                        p.Put(gx + static_cast<int>(c), gy + static_cast<int>(r), p.color);
                }
            }
        }
        if (static_cast<int>(i) == underline_at && horizontal)
            p.Fill(RECT{px, base + f->underline_pos, px + adv[i], base + f->underline_pos + 1}, p.color);
        pos += adv[i];
    }
    FT_Set_Transform(face, nullptr, nullptr);
    if (printing && !glyphs.empty()) {
        // The box the glyphs can reach: their origins and two ems round them.
        const int em = 2 * std::max(f->em, f->em_x);
        RECT reach{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const PrintedGlyph &g : glyphs) {
            reach.left = std::min<LONG>(reach.left, Pixel(g.x) - em);
            reach.top = std::min<LONG>(reach.top, Pixel(g.y) - em);
            reach.right = std::max<LONG>(reach.right, Pixel(g.x) + em);
            reach.bottom = std::max<LONG>(reach.bottom, Pixel(g.y) + em);
        }
        PrintGlyphs(dc, *f, p.clip, p.color, reach, glyphs);
    }
    if (horizontal) {
        if (f->tm.tmUnderlined)
            p.Fill(RECT{left, base + f->underline_pos, static_cast<LONG>(left + width),
                        base + f->underline_pos + f->underline_size},
                   p.color);
        if (f->tm.tmStruckOut)
            p.Fill(RECT{left, base - f->strike_pos, static_cast<LONG>(left + width),
                        base - f->strike_pos + f->strike_size},
                   p.color);
    }
    if (p.changed.left < p.changed.right)
        ReportChange(dc, p.changed);
    if (align & TA_UPDATECP) {
        // The current position moves to the far end of the text (the near
        // end for right-aligned text); centred text leaves it.
        double move = (align & TA_CENTER) == TA_CENTER ? 0
                      : (align & TA_RIGHT)             ? -static_cast<double>(width)
                                                       : static_cast<double>(width);
        dc.st.cur = dc.ToLogical(Pixel(ref.x + dirx * move), Pixel(ref.y + diry * move));
    }
    return TRUE;
}

// Width of a run in device pixels.
int64_t RunWidth(const Dc &dc, const RealFont &f, const char *s, size_t n) {
    int64_t w = 0;
    for (int a : Advances(dc, f, s, n, nullptr))
        w += a;
    return w;
}

} // namespace

BOOL ExtTextOutA(HDC hdc, INT x, INT y, UINT options, const RECT *rc, LPCSTR text, UINT count, const INT *dx) {
    if (MetaOf(hdc))
        return MetaExtTextOut(hdc, x, y, options, rc, text, count, dx);
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc || (count && !text))
        return FALSE;
    return DrawRun(hdc, *dc, x, y, options, rc, text ? text : "", count, dx, -1);
}

BOOL TextOutA(HDC hdc, INT x, INT y, LPCSTR text, INT count) {
    if (MetaOf(hdc)) {
        if (count < 0 || count > 0x7FFF || (count && !text))
            return FALSE;
        std::vector<uint8_t> p(2 + ((static_cast<size_t>(count) + 1) & ~size_t{1}) + 4, 0);
        kst::StoreLE16(p.data(), static_cast<uint16_t>(count));
        if (count)
            std::memcpy(p.data() + 2, text, static_cast<size_t>(count));
        kst::StoreLE16(p.data() + p.size() - 4, static_cast<uint16_t>(y));
        kst::StoreLE16(p.data() + p.size() - 2, static_cast<uint16_t>(x));
        return MetaRecordBytes(hdc, META_TEXTOUT, p);
    }
    if (count < 0)
        return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, INT count, LPSIZE size) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !size || count < 0 || (count && !text))
        return FALSE;
    auto f = Realize(*dc);
    if (!f)
        return FALSE;
    int64_t w = RunWidth(*dc, *f, text, static_cast<size_t>(count));
    size->cx = dc->LogLenX(static_cast<LONG>(std::min<int64_t>(w, INT32_MAX)));
    size->cy = dc->LogLenY(f->tm.tmHeight);
    return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, INT count, LPSIZE size) {
    return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, INT count, INT max_extent, LPINT fit, LPINT dx, LPSIZE size) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !size || count < 0 || (count && !text))
        return FALSE;
    auto f = Realize(*dc);
    if (!f)
        return FALSE;
    std::vector<int> adv = Advances(*dc, *f, text, static_cast<size_t>(count), nullptr);
    int64_t w = 0;
    INT n_fit = 0;
    for (INT i = 0; i < count; ++i) {
        w += adv[static_cast<size_t>(i)];
        LONG logical = dc->LogLenX(static_cast<LONG>(std::min<int64_t>(w, INT32_MAX)));
        if (dx)
            dx[i] = logical;
        if (logical <= max_extent && n_fit == i)
            n_fit = i + 1;
    }
    if (fit)
        *fit = n_fit;
    size->cx = dc->LogLenX(static_cast<LONG>(std::min<int64_t>(w, INT32_MAX)));
    size->cy = dc->LogLenY(f->tm.tmHeight);
    return TRUE;
}

LONG TabbedTextOutA(HDC hdc, INT x, INT y, LPCSTR text, INT count, INT ntabs, const INT *tabs, INT tab_origin) {
    KST_GDI_LOCK;
    auto dc = GetDrawDc(hdc);
    if (!dc || count < 0 || (count && !text) || ntabs < 0 || (ntabs > 0 && !tabs))
        return 0;
    auto f = Realize(*dc);
    if (!f)
        return 0;
    LONG every = ntabs == 0 ? 8 * dc->LogLenX(f->tm.tmAveCharWidth) : (ntabs == 1 ? tabs[0] : 0);
    auto next_stop = [&](LONG at) -> LONG {
        LONG rel = at - tab_origin;
        if (ntabs <= 1)
            return every > 0 ? tab_origin + (rel / every + 1) * every : at;
        for (INT i = 0; i < ntabs; ++i)
            if (tabs[i] > rel)
                return tab_origin + tabs[i];
        return at; // past the last stop: no further move
    };
    LONG pos = x;
    INT start = 0;
    for (INT i = 0; i <= count; ++i) {
        if (i < count && text[i] != '\t')
            continue;
        DrawRun(hdc, *dc, pos, y, 0, nullptr, text + start, static_cast<size_t>(i - start), nullptr, -1);
        pos += dc->LogLenX(static_cast<LONG>(RunWidth(*dc, *f, text + start, static_cast<size_t>(i - start))));
        if (i < count)
            pos = next_stop(pos);
        start = i + 1;
    }
    return MAKELONG(pos - x, dc->LogLenY(f->tm.tmHeight));
}

// ---------------------------------------------------------------- DrawTextA

namespace {

struct Line {
    std::string text;
    int underline; // index in text, or -1
    LONG width;    // logical units
};

} // namespace

INT DrawTextA(HDC hdc, LPCSTR text, INT count, LPRECT rc, UINT format) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !rc || !text)
        return 0;
    auto f = Realize(*dc);
    if (!f)
        return 0;
    size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    // Prefix characters: "&x" underlines x, "&&" is one '&'.
    std::string shown;
    std::vector<bool> marked;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 >= n)
                break;
            ++i;
            shown += text[i];
            marked.push_back(text[i] != '&');
            continue;
        }
        shown += c;
        marked.push_back(false);
    }
    // Tabs: to the next stop of eight average character widths.
    LONG avg = std::max<LONG>(1, dc->LogLenX(f->tm.tmAveCharWidth));
    auto width_of = [&](const std::string &s) -> LONG {
        if (!(format & DT_EXPANDTABS) || s.find('\t') == std::string::npos)
            return dc->LogLenX(static_cast<LONG>(RunWidth(*dc, *f, s.data(), s.size())));
        LONG w = 0;
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i)
            if (i == s.size() || s[i] == '\t') {
                w += dc->LogLenX(static_cast<LONG>(RunWidth(*dc, *f, s.data() + start, i - start)));
                if (i < s.size())
                    w = (w / (8 * avg) + 1) * (8 * avg);
                start = i + 1;
            }
        return w;
    };
    // Sums and differences of the rectangle's coordinates are taken in 64
    // bits and brought back into 32 (an absurd rectangle must not overflow).
    auto fit32 = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    LONG maxw = fit32(std::llabs(static_cast<int64_t>(rc->right) - rc->left));
    std::vector<Line> lines;
    auto emit = [&](size_t from, size_t to) {
        Line l{shown.substr(from, to - from), -1, 0};
        for (size_t i = from; i < to; ++i)
            if (marked[i])
                l.underline = static_cast<int>(i - from);
        l.width = width_of(l.text);
        lines.push_back(std::move(l));
    };
    size_t i = 0;
    while (i <= shown.size()) {
        // One paragraph: up to a line break (single-line text has none).
        size_t end = i;
        if (format & DT_SINGLELINE)
            end = shown.size();
        else
            while (end < shown.size() && shown[end] != '\r' && shown[end] != '\n')
                ++end;
        if (!(format & DT_WORDBREAK)) {
            emit(i, end);
        } else {
            size_t start = i;
            while (true) {
                // The longest run of whole words that fits; a word wider than
                // the rectangle stands alone on its line.
                size_t cut = end, fit = start;
                size_t k = start;
                while (k < end) {
                    size_t word_end = k;
                    while (word_end < end && shown[word_end] == ' ')
                        ++word_end;
                    while (word_end < end && shown[word_end] != ' ')
                        ++word_end;
                    if (width_of(shown.substr(start, word_end - start)) > maxw && fit > start) {
                        cut = fit;
                        break;
                    }
                    fit = word_end;
                    k = word_end;
                }
                if (k >= end)
                    cut = end;
                size_t trimmed = cut;
                while (trimmed > start && shown[trimmed - 1] == ' ' && cut < end)
                    --trimmed;
                emit(start, trimmed);
                if (cut >= end)
                    break;
                start = cut;
                while (start < end && shown[start] == ' ')
                    ++start;
                if (start >= end)
                    break;
            }
        }
        if (end >= shown.size())
            break;
        // \r\n counts as one break.
        i = end + ((shown[end] == '\r' && end + 1 < shown.size() && shown[end + 1] == '\n') ? 2 : 1);
    }
    LONG lh = dc->LogLenY(f->tm.tmHeight + ((format & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0));
    LONG total = static_cast<LONG>(std::min<int64_t>(int64_t{lh} * static_cast<int64_t>(lines.size()), INT32_MAX));
    // The direction of y in logical units (negative in the metric modes).
    LONG ydir = (static_cast<int64_t>(dc->st.ve.cy) * dc->st.we.cy) < 0 ? -1 : 1;
    if (format & DT_CALCRECT) {
        LONG widest = 0;
        for (const Line &l : lines)
            widest = std::max(widest, l.width);
        // The rectangle narrows to the widest line, or widens to a word
        // that did not fit.
        rc->right = fit32(int64_t{rc->left} + (rc->right >= rc->left ? widest : -widest));
        rc->bottom = fit32(int64_t{rc->top} + int64_t{ydir} * total);
        return total;
    }
    LONG top = rc->top;
    if (format & DT_SINGLELINE) {
        int64_t h = std::llabs(static_cast<int64_t>(rc->bottom) - rc->top);
        if (format & DT_VCENTER)
            top = fit32(rc->top + ydir * ((h - total) / 2));
        else if (format & DT_BOTTOM)
            top = fit32(int64_t{rc->bottom} - int64_t{ydir} * total);
    }
    auto dcp = GetDrawDc(hdc);
    if (!dcp && !MetaOf(hdc))
        return total;
    UINT saved_align = dc->st.align;
    dc->st.align = TA_LEFT | TA_TOP;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line &l = lines[k];
        LONG x = rc->left;
        if (format & DT_CENTER)
            x = fit32(rc->left + (int64_t{maxw} - l.width) / 2);
        else if (format & DT_RIGHT)
            x = fit32(int64_t{rc->right} - l.width);
        LONG y = fit32(top + int64_t{ydir} * lh * static_cast<int64_t>(k));
        UINT clip = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
        if (!(format & DT_EXPANDTABS) || l.text.find('\t') == std::string::npos) {
            DrawRun(hdc, *dc, x, y, clip, rc, l.text.data(), l.text.size(), nullptr, l.underline);
            continue;
        }
        // Each piece between tabs starts where width_of puts it.
        size_t start = 0;
        for (size_t j = 0; j <= l.text.size(); ++j)
            if (j == l.text.size() || l.text[j] == '\t') {
                LONG at = x + width_of(l.text.substr(0, start));
                int ul = l.underline >= static_cast<int>(start) && l.underline < static_cast<int>(j)
                             ? l.underline - static_cast<int>(start)
                             : -1;
                DrawRun(hdc, *dc, at, y, clip, rc, l.text.data() + start, j - start, nullptr, ul);
                start = j + 1;
            }
    }
    dc->st.align = saved_align;
    return total;
}
