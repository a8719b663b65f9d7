// Text widths for layouts: measured with the width tables on the printer
// when the device has one (else on the window slot), converted to GRU and
// turned by the text's orientation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/draw_private.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_layout.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr double kPi = 3.14159265359;
constexpr uint32_t kMeasureFlags =
    WGP_TEXT_NO_ALIGN | WGP_TEXT_NO_COLOUR | WGP_TEXT_MEASURE | WGP_TEXT_NO_ROTATION | WGP_TEXT_NO_GLOBAL_SCALE;

int32_t ToGru(int64_t value, int32_t dpi) {
    if (dpi <= 0)
        return 0;
    return static_cast<int32_t>(std::llround(static_cast<double>(value) * WGL_GRU_PER_INCH_LAYOUT / dpi));
}

// The slot measurements are made on; -1 keeps the current one.
int32_t MeasuringSlot(const WGLDC *record) {
    const WGLDCData *current = record->current;
    if (record->slots[WGL_SLOT_PRINTER] && (!current || current->kind != WGLDC_PRINTER))
        return WGL_SLOT_PRINTER;
    if (record->slots[WGL_SLOT_WINDOW] && current && current->kind != WGLDC_WINDOW)
        return WGL_SLOT_WINDOW;
    return -1;
}

} // namespace

ZGL_API int32_t WGLGetTextWidthEx2(WGLContext *c, const WSMsStyleData *a, const char *text, int32_t length, int32_t *x,
                                   int32_t *y, int32_t) {
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    if (!c || !c->device || !a || !text)
        return 0;
    const int32_t slot = MeasuringSlot(c->device);
    const int32_t previous = slot >= 0 ? WGLSetCurrentDC(c->device, slot) : -1;
    int64_t width = 0;
    int32_t height = 0, dpi_x = 0, dpi_y = 0;
    if (wgpSelectText(c, a, kMeasureFlags)) {
        const int32_t *w = WGPCharwidths(c);
        const TEXTMETRICA *tm = WGPFontMetric(c);
        if (w && tm) {
            if (length == -1 && std::strcmp(text, "9") == 0) {
                for (char digit = '0'; digit <= '9'; ++digit)
                    width = std::max<int64_t>(width, w[static_cast<uint8_t>(digit)]);
                length = 1;
            } else {
                for (int32_t i = 0; i < length; ++i)
                    width += w[static_cast<uint8_t>(text[i])];
            }
            height = tm->tmHeight;
        }
        HDC ic = wgpGetSafeIC(c);
        if (ic) {
            dpi_x = GetDeviceCaps(ic, LOGPIXELSX);
            dpi_y = GetDeviceCaps(ic, LOGPIXELSY);
        }
    }
    if (slot >= 0)
        WGLSetCurrentDC(c->device, previous);
    if (length < 0)
        length = 0;
    int32_t gx = ToGru(width, dpi_x), gy = ToGru(height, dpi_y);
    int32_t out_x, out_y;
    switch (a->text_orientation) {
    case 1:
    case 2:
        out_x = gx;
        out_y = gy;
        break;
    case 5:
        out_x = gy;
        out_y = static_cast<int32_t>(static_cast<int64_t>(gy) * length);
        break;
    case 6: {
        gx += gx / 8;
        const double angle = static_cast<double>(static_cast<int32_t>(a->text_angle)) * kPi * 2 / 360;
        const double s = std::fabs(std::sin(angle)), k = std::fabs(std::cos(angle));
        out_x = static_cast<int32_t>(std::lround(gx * k + gy * s));
        out_y = static_cast<int32_t>(std::lround(gx * s + gy * k));
        break;
    }
    default:
        out_x = gy;
        out_y = gx;
        break;
    }
    if (x)
        *x = out_x;
    if (y)
        *y = out_y;
    return gx;
}

ZGL_API int32_t WGLGetTextWidthEx(WGLContext *c, const WSMsStyleData *a, const char *text, int32_t length, int32_t *x,
                                  int32_t *y) {
    return WGLGetTextWidthEx2(c, a, text, length, x, y, 0);
}
