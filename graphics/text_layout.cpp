// Text layout: the call kinds' attribute changes, the wrap width, breaking a
// text into lines (a print preview breaks where its printer will) and
// placing the lines in the frame.
#include <cmath>
#include <cstdlib>

#include "graphics/draw_private.h"
#include "graphics/text_private.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_mapping.h"

namespace {

constexpr double kDegToRad = 0.017453292522222223;
constexpr char kVerticalFaceMark = 0x40; // a face drawn top to bottom in horizontal text
constexpr uint32_t kMeasureFlags = WGP_TEXT_NO_ALIGN | WGP_TEXT_NO_COLOUR | WGP_TEXT_MEASURE;
constexpr uint32_t kMeasurePrinterFlags = kMeasureFlags | WGP_TEXT_NO_ROTATION;
constexpr int32_t kLayoutLeft = 0x1;
constexpr int32_t kCRLFSkip = 2;

// Which codes may end a line: every code below 128 except letters, digits
// and the characters that hold words together.
struct BreakTable {
    bool may_end[128] = {};
    constexpr BreakTable() {
        for (int i = 0; i < 128; ++i) {
            const bool alnum = (i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z') || (i >= '0' && i <= '9');
            const bool joins =
                i == ':' || i == ';' || i == '_' || i == '$' || i == '\'' || i == '"' || i == '`' || i == '(';
            may_end[i] = !alnum && !joins;
        }
    }
};
constexpr BreakTable kBreaks;

bool IsCRLF(const char *t, int32_t at, int32_t length) { return at + 1 < length && t[at] == '\r' && t[at + 1] == '\n'; }

void StackedRule(WSMsStyleData &a) {
    if (a.text_orientation == WGP_ORIENT_STACKED) {
        a.text_code_e = 0;
        if (a.text_align == WGP_HALIGN_JUSTIFY)
            a.text_align = WGP_HALIGN_LEFT;
    }
}

// The printer's dots per inch of a record, 0 when it has no printer.
bool PrinterDpi(WGLDC *record, int32_t *x, int32_t *y) {
    WGLDCData *printer = record->slots[WGL_SLOT_PRINTER];
    HDC dc = printer && printer->native ? printer->native : record->printer_ic;
    if (!dc)
        return false;
    *x = GetDeviceCaps(dc, LOGPIXELSX);
    *y = GetDeviceCaps(dc, LOGPIXELSY);
    return *x > 0 && *y > 0;
}

int32_t Scale(int32_t v, int32_t num, int32_t den) {
    return den ? static_cast<int32_t>(static_cast<int64_t>(v) * num / den) : v;
}

} // namespace

ZGL_API int32_t wgpIsBreakChar(uint8_t ch) { return ch < 128 && kBreaks.may_end[ch] ? 1 : 0; }

ZGL_API int32_t doTabbedLine(void) { return 1; }

ZGL_API uint32_t wgpTextAlignFlags(uint32_t h, uint32_t v, uint32_t orientation) {
    if (orientation == 3) {
        const uint32_t nh = v == 2 ? 3 : v == 4 ? 1 : 2;
        v = h == 2 ? 4 : h == 3 ? 2 : 1;
        h = nh;
    } else if (orientation == 4) {
        const uint32_t nh = v == 2 ? 3 : v == 4 ? 2 : 1;
        v = h == 2 ? 1 : h == 3 ? 2 : 4;
        h = nh;
    } else if (orientation == WGP_ORIENT_STACKED) {
        h = WGP_HALIGN_CENTRE;
        v = WGP_VALIGN_TOP;
    }
    const uint32_t ha = h == WGP_HALIGN_RIGHT ? TA_RIGHT : h == WGP_HALIGN_CENTRE ? TA_CENTER : TA_LEFT;
    const uint32_t va = v == WGP_VALIGN_MIDDLE || v == WGP_VALIGN_BASELINE ? TA_BASELINE
                        : v == WGP_VALIGN_BOTTOM                           ? TA_BOTTOM
                                                                           : TA_TOP;
    return ha | va;
}

namespace zgl {

void BeginText(TextState &s, WGLContext *c, const WSMsStyleData *attrs, const char *text, int32_t length,
               int32_t kind) {
    s.context = c;
    s.text = text ? text : "";
    s.length = text && length > 0 ? (length > WGP_TEXT_MAX ? WGP_TEXT_MAX : length) : 0;
    s.attrs = attrs ? *attrs : WSMsStyleData{};
    s.kind = kind;
    WSMsStyleData &a = s.attrs;
    switch (kind) {
    case WGP_CALL_DIMENSIONS:
        StackedRule(a);
        break;
    case WGP_CALL_DRAW:
        if (s.flags & WGP_DT_WRAP)
            a.text_code_e = 1;
        break;
    case WGP_CALL_LAYOUT:
        if (a.text_align == WGP_HALIGN_DEFAULT)
            a.text_align = (s.flags & kLayoutLeft) ? WGP_HALIGN_LEFT : WGP_HALIGN_RIGHT;
        if (s.flags & WGP_DT_WRAP) {
            a.text_code_e = 0;
            if (a.text_align == WGP_HALIGN_JUSTIFY)
                a.text_align = WGP_HALIGN_RIGHT;
        }
        StackedRule(a);
        break;
    case WGP_CALL_AT:
        a.text_code_e = 0;
        if (a.text_code_d == WGP_VALIGN_MIDDLE)
            a.text_code_d = WGP_VALIGN_BASELINE;
        break;
    default:
        break;
    }
    if (a.face[0] == kVerticalFaceMark && a.text_orientation == WSM_ORIENT_HORIZONTAL)
        a.text_orientation = WSM_ORIENT_270;
    if (a.text_orientation == WGP_ORIENT_ANGLE) {
        s.angle = static_cast<int32_t>(a.text_angle % 360);
        s.sin = std::sin(s.angle * kDegToRad);
        s.cos = std::cos(s.angle * kDegToRad);
    }
}

void CalcWrapParms(TextState &s, bool printer_pass) {
    WGLContext *c = s.context;
    wgpSelectText(c, &s.attrs, printer_pass ? kMeasurePrinterFlags : kMeasureFlags);
    if (const TEXTMETRICA *tm = WGPFontMetric(c))
        s.metrics = *tm;
    WGLRect f = s.frame;
    if (printer_pass) {
        int32_t px = 0, py = 0;
        const zgl::ZglState &st = zgl::State();
        if (PrinterDpi(c->device, &px, &py) && st.screen_dpi_x > 0 && st.screen_dpi_y > 0) {
            f = WGLRect{Scale(f.left, px, st.screen_dpi_x), Scale(f.top, py, st.screen_dpi_y),
                        Scale(f.right, px, st.screen_dpi_x), Scale(f.bottom, py, st.screen_dpi_y)};
            s.printer_line_height = Scale(s.metrics.tmHeight, st.screen_dpi_y, py);
        }
    }
    const TEXTMETRICA &tm = s.metrics;
    if (s.WrapMode() == 0)
        s.wrap_width = WGP_WRAP_NONE;
    else if (s.Turned())
        s.wrap_width = f.bottom - f.top + 1 - 2 * tm.tmInternalLeading;
    else if (s.Stacked())
        s.wrap_width = f.bottom - f.top + 1;
    else if (s.Orientation() == WGP_ORIENT_ANGLE)
        s.wrap_width = f.right - f.left + 1 -
                       static_cast<int32_t>(tm.tmHeight * std::fabs(s.sin) + tm.tmMaxCharWidth * std::fabs(s.cos));
    else
        s.wrap_width = f.right - f.left + 1;
}

namespace {

void Break(TextState &s) {
    s.lines.clear();
    const char *t = s.text;
    const int32_t length = s.length;
    int32_t pos = 0;
    while (pos < length) {
        WGPTextLine line{};
        line.number = static_cast<uint16_t>(s.lines.size() + 1);
        line.first = static_cast<uint16_t>(pos);
        int32_t count = 0, skip = 0;
        if (IsCRLF(t, pos, length)) {
            skip = kCRLFSkip;
        } else {
            const int32_t rest = length - pos;
            int32_t fit = rest;
            if (s.Stacked()) {
                const int32_t per = s.metrics.tmHeight + s.metrics.tmInternalLeading;
                fit = per > 0 ? s.wrap_width / per : rest;
            } else {
                int32_t n = 0;
                SIZE extent{};
                if (wgpWinGetTextExtentExPoint(s.context, &s.attrs, t + pos, rest, s.wrap_width, &n, nullptr, &extent))
                    fit = n;
            }
            if (fit > rest)
                fit = rest;
            if (fit < 1)
                fit = 1;
            count = fit;
            if (fit < rest && !wgpIsBreakChar(static_cast<uint8_t>(t[pos + fit - 1]))) {
                for (int32_t k = fit - 2; k >= 1; --k) {
                    if (wgpIsBreakChar(static_cast<uint8_t>(t[pos + k]))) {
                        count = k + 1;
                        break;
                    }
                }
            }
            for (int32_t i = pos; i <= pos + count && i < length; ++i) {
                if (IsCRLF(t, i, length)) {
                    count = i - pos;
                    skip = kCRLFSkip;
                    break;
                }
            }
        }
        line.count = static_cast<uint16_t>(count);
        line.skip = static_cast<uint16_t>(skip);
        s.lines.push_back(line);
        pos += count + skip;
    }
}

} // namespace

void BreakLines(TextState &s) {
    WGLContext *c = s.context;
    WGLDC *record = c ? c->device : nullptr;
    WGLDCData *d = CurrentData(c);
    const int32_t slot = CurrentSlot(c);
    if (d && d->kind == WGLDC_PREVIEW && record->slots[WGL_SLOT_PRINTER]) {
        // Break on the printer so that the preview shows the printer's lines.
        WGLSetCurrentDC(record, WGL_SLOT_PRINTER);
        WGLiForceSetup(c);
        CalcWrapParms(s, true);
        Break(s);
        WGLSetCurrentDC(record, slot);
        WGLiForceSetup(c);
        const int32_t printer_height = s.printer_line_height;
        CalcWrapParms(s, false);
        s.printer_line_height = printer_height;
        return;
    }
    CalcWrapParms(s, false);
    Break(s);
}

int32_t LineHeight(const TextState &s) {
    int32_t L = s.metrics.tmHeight;
    if (s.printer_line_height > 0 && s.printer_line_height < L)
        L = s.printer_line_height;
    return L;
}

int32_t RunWidth(WGLContext *c, const WSMsStyleData *attrs, const char *text, int32_t count) {
    SIZE size{};
    wgpWinGetTextExtentPoint(c, attrs, text, count, &size);
    return size.cx;
}

namespace {

// Characters of a line as drawn: right and centre alignment drop trailing spaces.
int32_t DrawnCount(const TextState &s, const WGPTextLine &line) {
    int32_t n = line.count;
    if (s.HAlign() == WGP_HALIGN_RIGHT || s.HAlign() == WGP_HALIGN_CENTRE)
        while (n > 0 && s.text[line.first + n - 1] == ' ')
            --n;
    return n;
}

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Moves an angled line's anchor so that the turned block keeps the alignment.
void AngleShift(const TextState &s, int32_t W, int32_t H, int32_t *x, int32_t *y) {
    const double sn = s.sin;
    const uint32_t h = s.HAlign(), v = s.VAlign();
    const bool right = h == WGP_HALIGN_RIGHT, centre = h == WGP_HALIGN_CENTRE;
    if (v == WGP_VALIGN_MIDDLE) {
        if (right) {
            *y -= Trunc(W * sn / 2);
        } else if (centre) {
            *x += Trunc(H * sn / 2);
        } else {
            *y += Trunc(W * sn / 2);
            *x += Trunc(H * sn);
        }
    } else if (v == WGP_VALIGN_BOTTOM) {
        if (right) {
            *y -= Trunc(W * sn);
        } else if (centre) {
            *y -= Trunc(W * sn / 2);
            *x += Trunc(H * sn / 2);
        } else {
            *x += Trunc(H * sn);
        }
    } else {
        if (right) {
            *x -= Trunc(H * sn);
        } else if (centre) {
            *y += Trunc(W * sn) / 2;
            *x -= Trunc(H * sn) / 2;
        } else {
            *y += Trunc(W * sn);
        }
    }
}

int32_t StackedY(const TextState &s, int32_t count, int32_t L) {
    const WGLRect &f = s.frame;
    if (s.VAlign() == WGP_VALIGN_MIDDLE)
        return f.top + (f.bottom - f.top) / 2 - count * L / 2;
    if (s.VAlign() == WGP_VALIGN_BOTTOM)
        return f.bottom - count * L;
    return f.top;
}

} // namespace

int32_t PositionLines(TextState &s) {
    const int32_t n = static_cast<int32_t>(s.lines.size());
    if (n == 0)
        return 0;
    const int32_t L = LineHeight(s);
    const TEXTMETRICA &tm = s.metrics;
    const uint32_t h = s.HAlign(), v = s.VAlign(), o = s.Orientation();
    const bool stacked = s.Stacked(), vertical = s.Turned() || stacked;
    const int32_t w = tm.tmMaxCharWidth;
    const WGLRect &f = s.frame;
    for (WGPTextLine &line : s.lines) {
        line.width = stacked ? w : RunWidth(s.context, &s.attrs, s.text + line.first, DrawnCount(s, line));
        line.height = stacked ? line.count * L : L;
    }

    int32_t across = 0, down = 0;
    if (vertical) {
        across = stacked ? w : L;
        if (h == WGP_HALIGN_JUSTIFY && n > 1) {
            const int32_t spare = f.right - f.left + 1 - n * across;
            if (spare > 0)
                across += spare / (n - 1);
        }
    } else if (o == WGP_ORIENT_ANGLE) {
        across = Trunc(L * s.sin);
        down = Trunc(L * s.cos);
    } else {
        down = L;
    }

    const WGPTextLine &first = s.lines.front();
    int32_t x = h == WGP_HALIGN_RIGHT    ? f.right
                : h == WGP_HALIGN_CENTRE ? (f.left + f.right) / 2 + (o == 3 ? L / 2 : 0)
                                         : f.left;
    int32_t y = v == WGP_VALIGN_MIDDLE   ? f.top + (f.bottom - f.top - n * L) / 2 + tm.tmAscent
                : v == WGP_VALIGN_BOTTOM ? f.bottom
                                         : f.top;
    if (stacked) {
        if (h == WGP_HALIGN_RIGHT)
            x -= (w - 1) / 2;
        else if (h != WGP_HALIGN_CENTRE)
            x += (w + 1) / 2;
        y = StackedY(s, first.count, L);
    }
    if (s.Turned() && v == WGP_VALIGN_MIDDLE)
        y = f.top + (f.bottom - f.top) / 2;
    if (o == WGP_ORIENT_ANGLE)
        AngleShift(s, first.width, L, &x, &y);

    const int32_t magnitude = std::abs(across);
    if (o == 4) {
        x += (n - 1) * across;
        across = -across;
    }
    if (v == WGP_VALIGN_BOTTOM)
        y -= (n - 1) * down;
    if (vertical) {
        if (h == WGP_HALIGN_RIGHT) {
            x -= (n - 1) * magnitude;
            const int32_t least = f.left + (stacked ? w : L);
            if (x <= least)
                x = least;
        } else if (h == WGP_HALIGN_CENTRE) {
            x -= (n - 1) * magnitude / 2;
            const int32_t least = f.left + (stacked ? w / 2 : tm.tmAscent / 2);
            if (x <= least)
                x = least;
        }
    }
    s.across_step = across;
    s.down_step = down;
    for (int32_t i = 0; i < n; ++i) {
        WGPTextLine &line = s.lines[static_cast<size_t>(i)];
        if (i > 0) {
            x += across;
            y = stacked ? StackedY(s, line.count, L) : y + down;
        }
        line.x = x;
        line.y = y;
    }
    if (stacked) {
        int32_t most = 0;
        for (const WGPTextLine &line : s.lines)
            most = line.count > most ? line.count : most;
        return most * L;
    }
    return n * L;
}

SIZE BlockSize(const TextState &s) {
    const int32_t n = static_cast<int32_t>(s.lines.size());
    const int32_t L = LineHeight(s);
    int32_t widest = 0, tallest = 0;
    for (const WGPTextLine &line : s.lines) {
        widest = line.width > widest ? line.width : widest;
        tallest = line.height > tallest ? line.height : tallest;
    }
    if (s.Turned())
        return SIZE{n * std::abs(s.across_step), widest};
    if (s.Stacked())
        return SIZE{n * std::abs(s.across_step), tallest};
    if (s.Orientation() == WGP_ORIENT_ANGLE) {
        const double W = widest, H = static_cast<double>(n) * L;
        return SIZE{Trunc(std::fabs(W * s.cos) + std::fabs(H * s.sin)),
                    Trunc(std::fabs(W * s.sin) + std::fabs(H * s.cos))};
    }
    return SIZE{widest, n * L};
}

} // namespace zgl
