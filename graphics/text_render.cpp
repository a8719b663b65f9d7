// Text rendering: one laid-out line at a time with explicit advances from
// the font's width table (stacked, evenly justified or plain), long writes
// in pieces, and the library's own underlines and strikeout.
#include <algorithm>
#include <climits>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/text_private.h"
#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_fontsel.h"

namespace {

constexpr uint32_t kOutputOptions = ETO_OPAQUE | ETO_CLIPPED;
constexpr uint32_t kHorizontalMask = TA_CENTER; // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6

bool EndsSentence(char ch) { return ch == '!' || ch == '.' || ch == ':' || ch == '?'; }

void SetAlign(WGLDCData *d, uint32_t align) {
    if (d->shadow.text_align_h == align && d->shadow.text_align_v == 0)
        return;
    SetTextAlign(d->native, align);
    d->shadow.text_align_h = static_cast<uint16_t>(align);
    d->shadow.text_align_v = 0;
}

} // namespace

ZGL_API int32_t wgpExtTextOut(HDC dc, int32_t x, int32_t y, uint32_t options, const RECT *rect, const char *text,
                              int32_t count, const INT *advances) {
    if (!dc || !text || count <= 0)
        return 0;
    if (count <= WGP_EXT_PIECE)
        return ExtTextOutA(dc, x, y, options, rect, text, static_cast<UINT>(count), advances) ? 1 : 0;
    const UINT align = GetTextAlign(dc);
    const UINT horizontal = align & kHorizontalMask;
    if (horizontal != TA_LEFT && horizontal != TA_RIGHT && horizontal != TA_CENTER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    POINT old{};
    const bool moved = !(align & TA_UPDATECP);
    if (moved) {
        // The pieces run left to right from the start of the whole text.
        int64_t width = 0;
        if (advances) {
            for (int32_t i = 0; i < count; ++i)
                width += advances[i];
        } else {
            SIZE size{};
            GetTextExtentPoint32A(dc, text, count, &size);
            width = size.cx;
        }
        int32_t start = x;
        if (horizontal == TA_RIGHT)
            start = static_cast<int32_t>(x - width);
        else if (horizontal == TA_CENTER)
            start = static_cast<int32_t>(x - width / 2);
        MoveToEx(dc, start, y, &old);
    }
    SetTextAlign(dc, (align & ~kHorizontalMask) | TA_LEFT | TA_UPDATECP);
    DWORD error = 0;
    for (int32_t at = 0; at < count; at += WGP_EXT_PIECE) {
        const int32_t n = std::min(WGP_EXT_PIECE, count - at);
        const UINT opts = at == 0 ? options : options & ~static_cast<uint32_t>(ETO_OPAQUE);
        if (!ExtTextOutA(dc, x, y, opts, rect, text + at, static_cast<UINT>(n), advances ? advances + at : nullptr)) {
            error = GetLastError();
            if (error == 0)
                error = ERROR_INVALID_PARAMETER;
            break;
        }
    }
    if (moved)
        MoveToEx(dc, old.x, old.y, nullptr);
    SetTextAlign(dc, align);
    if (error) {
        SetLastError(error);
        return 0;
    }
    return 1;
}

namespace zgl {

void CalcEvenJustify(TextState &s, const char *t, int32_t count, int32_t width, int32_t *space_extra,
                     int32_t *char_extra, int32_t overhang) {
    *space_extra = *char_extra = 0;
    if (count <= 0 || EndsSentence(t[count - 1]) || (s.Orientation() >= 3 && s.Orientation() <= 6))
        return;
    while (count > 0 && t[count - 1] == ' ')
        --count;
    if (count == 0)
        return;
    int32_t fit = 0;
    SIZE extent{};
    wgpWinGetTextExtentExPoint(s.context, &s.attrs, t, count, width, &fit, nullptr, &extent);
    const int32_t spare = width - extent.cx;
    int32_t spaces = 0;
    for (int32_t i = 0; i < count; ++i)
        spaces += t[i] == ' ' ? 1 : 0;
    if (fit < count) {
        *space_extra = -(overhang / 2);
        if (spaces > 0 && spaces * (spare / spaces) < spare)
            *space_extra = spare / spaces;
        return;
    }
    if (spaces > 0) {
        *space_extra = spare / spaces;
        if (overhang > 0 && *space_extra > 4 * overhang)
            *space_extra = 4 * overhang;
    }
    int32_t rest = spare - spaces * *space_extra;
    const int32_t gaps = fit - spaces - 1;
    if (rest > 0 && gaps > 0) {
        *char_extra = rest / gaps;
        rest -= *char_extra * gaps;
    }
    if (rest > 0 && spaces > 0)
        *space_extra += rest / spaces;
}

namespace {

RECT ClipRect(const TextState &s) {
    if (s.flags == 0)
        return RECT{0, 0, INT_MAX, INT_MAX};
    return RECT{s.clip.left, s.clip.top, s.clip.right, s.clip.bottom};
}

bool IsPreview(const TextState &s) {
    const WGLDCData *d = CurrentData(s.context);
    return d && d->kind == WGLDC_PREVIEW;
}

void RenderOneLine(TextState &s, WGPTextLine &line) {
    WGLDCData *d = CurrentData(s.context);
    const int32_t *widths = WGPCharwidths(s.context);
    if (!d || !d->native || !widths)
        return;
    const HDC dc = d->native;
    const uint32_t options = s.flags & kOutputOptions;
    const RECT rc = ClipRect(s);
    const char *t = s.text + line.first;
    auto width_of = [&](char ch) { return widths[static_cast<uint8_t>(ch)]; };
    const int32_t L = LineHeight(s);

    if (s.Stacked()) {
        for (int32_t i = 0; i < line.count; ++i) {
            const INT advance = width_of(t[i]);
            wgpExtTextOut(dc, line.x, line.y + i * L, options, &rc, t + i, 1, &advance);
        }
        return;
    }
    const uint32_t o = s.Orientation();
    if (s.HAlign() == WGP_HALIGN_JUSTIFY && (o == 1 || o == 2)) {
        const int32_t overhang = s.metrics.tmOverhang;
        s.wrap_width -= overhang / 2;
        s.frame.right -= overhang / 2;
        int32_t space = 0, extra = 0;
        CalcEvenJustify(s, t, line.count, s.wrap_width, &space, &extra, overhang);
        line.space_extra = static_cast<int16_t>(space);
        line.char_extra = static_cast<int16_t>(extra);
        int32_t x = line.x;
        std::vector<INT> advances;
        for (int32_t at = 0; at < line.count; at += WGP_JUSTIFY_BATCH) {
            const int32_t n = std::min(WGP_JUSTIFY_BATCH, line.count - at);
            advances.assign(static_cast<size_t>(n), 0);
            int32_t run = 0;
            for (int32_t i = 0; i < n; ++i) {
                const char ch = t[at + i];
                const int32_t plus = ch == ' ' ? space : extra;
                run += width_of(ch) + plus - overhang;
                advances[static_cast<size_t>(i)] = width_of(ch) + (i + 1 < n ? plus : 0) - overhang;
            }
            wgpExtTextOut(dc, x, line.y, options, &rc, t + at, n, advances.data());
            x += run;
        }
        return;
    }
    int32_t n = line.count;
    if (s.HAlign() == WGP_HALIGN_RIGHT || s.HAlign() == WGP_HALIGN_CENTRE)
        while (n > 0 && t[n - 1] == ' ')
            --n;
    if (n == 0)
        return;
    std::vector<INT> advances(static_cast<size_t>(n));
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        advances[static_cast<size_t>(i)] = width_of(t[i]);
        sum += advances[static_cast<size_t>(i)];
    }
    if (IsPreview(s) && s.WrapMode() != 0 && sum > s.wrap_width) {
        // The printer's line is narrower than the preview font's: take the
        // difference out evenly so the preview keeps the printer's line.
        const int64_t over = sum - s.wrap_width;
        const int32_t step = std::max<int32_t>(1, static_cast<int32_t>(n / over));
        int64_t taken = 0;
        for (int32_t i = 0; i < n && taken < over; i += step, ++taken)
            advances[static_cast<size_t>(i)] -= 1;
        wgpExtTextOut(dc, line.x, line.y, options | ETO_CLIPPED, &rc, t, n, advances.data());
        return;
    }
    wgpExtTextOut(dc, line.x, line.y, options, &rc, t, n, advances.data());
}

} // namespace

int32_t TextOut(TextState &s) {
    BreakLines(s);
    const int32_t height = PositionLines(s);
    WGLContext *c = s.context;
    WGLDCData *d = CurrentData(c);
    if (!d || !d->native)
        return height;
    wgpSelectText(c, &s.attrs, WGP_TEXT_NO_ALIGN);
    const uint32_t align = wgpTextAlignFlags(s.HAlign(), s.VAlign(), s.Orientation());
    const bool decorated = s.Decorated();
    for (WGPTextLine &line : s.lines) {
        SetAlign(d, align);
        RenderOneLine(s, line);
        if (decorated) {
            DrawDecorations(s, line, align);
            wgpSelectText(c, &s.attrs, WGP_TEXT_NO_ALIGN);
        }
    }
    return height;
}

} // namespace zgl
