// Colours and palettes: the colour table, colour references, grey values,
// the five palettes and the print-preview colour maps.
#include <cstring>
#include <vector>

#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "zglo11/zglo11_colors.h"

namespace {

// 0x00BBGGRR, row by row; the last column of each row is a grey.
constexpr uint32_t kColorTable[WGL_COLOR_COUNT] = {
    0xffffff, 0xceefff, 0xc2ffff, 0xd0ffff, 0xbfffe0, 0xdfffe0, 0xffffe0, 0xffefc2, 0xfff1e0, 0xffe0e0, 0xffe0e8,
    0xffe0f1, 0xffe0ff, 0xf5e0ff, 0xe6e0ff, 0xffffff, 0xdce1ff, 0xb0e1ff, 0x80ffff, 0xb4f1f1, 0x91ffc2, 0xd5ffc1,
    0xffffc1, 0xffe2a1, 0xffe1c0, 0xffbfbf, 0xffbfd2, 0xffbfe1, 0xfdc1ff, 0xe4c0ff, 0xcec0ff, 0xf7f7f7, 0xb6c0ff,
    0x81c2ff, 0x35ffff, 0x80f1f1, 0x80ff80, 0xcaff82, 0xffff80, 0xffe082, 0xffc082, 0xff9f9f, 0xff9fc2, 0xff9fe2,
    0xff9fff, 0xcf9fff, 0xa99fff, 0xefefef, 0x9f9fff, 0x719fff, 0x00ffff, 0x74e0e0, 0x32ff41, 0xc7ff42, 0xffff42,
    0xffbf00, 0xef9152, 0xff8080, 0xff82c0, 0xff81e0, 0xff7fff, 0xc282ff, 0xa082ff, 0xe1e1e1, 0x8080ff, 0x4181ff,
    0x18e1ff, 0x40e1e1, 0x00ff00, 0xb2ff00, 0xffff00, 0xe0a100, 0xff8121, 0xff8161, 0xff60a1, 0xff62c0, 0xff5fff,
    0xaf60ff, 0x8860ff, 0xcccccc, 0x4040ff, 0x1e42ff, 0x18bfff, 0x00e1e1, 0x00e100, 0xade100, 0xe0e000, 0xbf8200,
    0xff8000, 0xff8141, 0xff4282, 0xff40c1, 0xf942ff, 0xa040ff, 0x7040ff, 0xc0c0c0, 0x351fff, 0x101fff, 0x0081ff,
    0x00bfbf, 0x00c200, 0x96c100, 0xc2c100, 0xc08141, 0xe16200, 0xff4141, 0xff0042, 0xff00c2, 0xff22ff, 0x972bf5,
    0x5922ff, 0xb2b2b2, 0x251fe0, 0x0020e1, 0x0062e2, 0x00a1a1, 0x00a000, 0x829f00, 0x808000, 0xa06000, 0xc24100,
    0xbf2100, 0xc20041, 0xff0081, 0xff00ff, 0x8000ff, 0x4100ff, 0xa2a2a2, 0x0000c2, 0x0000ff, 0x0041bf, 0x008080,
    0x008000, 0x508200, 0x626000, 0x804000, 0xe21f00, 0xc24040, 0xa20040, 0xa10060, 0xe000e0, 0x7f00df, 0x4100c2,
    0x8f8f8f, 0x0000a0, 0x0000e1, 0x003fa1, 0x006262, 0x006000, 0x3c6000, 0x414000, 0x802f00, 0xff0000, 0xa02020,
    0xa10022, 0x800040, 0x9f00a1, 0x7f00c0, 0x0f009f, 0x808080, 0x000060, 0x1212c2, 0x004282, 0x004242, 0x004200,
    0x234000, 0x3f3200, 0x602000, 0xc22000, 0xc02222, 0x800000, 0x7f001f, 0x800080, 0x400082, 0x000080, 0x5f5f5f,
    0x000040, 0x121fa1, 0x004260, 0x002121, 0x002100, 0x1f2000, 0x412000, 0x4f2000, 0xe00000, 0xa10000, 0x610000,
    0x62001f, 0x5f0040, 0x420062, 0x120062, 0x4f4f4f, 0x000020, 0x002162, 0x002041, 0x001010, 0x001000, 0x0c1200,
    0x1f1200, 0x401000, 0xc20000, 0xaf0000, 0x4f0000, 0x400000, 0x420020, 0x400040, 0x120041, 0x404040, 0xa1b1d0,
    0x75a1e0, 0x6ab0d2, 0x7cc2c0, 0x68c182, 0x97c081, 0xbcc27f, 0xcfb271, 0xd2b1b1, 0xe09f9f, 0xe0a1c0, 0xde9fe2,
    0xeb91ef, 0xc89fe2, 0xbc8ff1, 0x2f2f2f, 0x4f607f, 0x5262a1, 0x106280, 0x3f8282, 0x1f623f, 0x3e613c, 0x5e6037,
    0x604110, 0x824242, 0xa16062, 0x814162, 0x813160, 0x622160, 0x522162, 0x623f81, 0x000000,
};
static_assert(sizeof kColorTable / sizeof kColorTable[0] == WGL_COLOR_COUNT);

// The system colours of indexes 240-245, in order.
constexpr int kSystemColors[6] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
                                  COLOR_BTNTEXT, COLOR_WINDOW,       COLOR_WINDOWTEXT};
constexpr int32_t kGreyLevels[] = {47, 64, 79, 95, 128, 143, 162, 178, 192, 210, 225, 239, 247, 255};
constexpr WORD kPaletteVersion = 0x300;
constexpr int32_t kBlackAndWhiteColors = 3;

// Host colour table layout: columns (u16), rows (u16), 4 bytes, then the
// colours from byte 8; the replacement indexes (u16) from byte 1546.
constexpr size_t kHostColorsAt = 8;
constexpr size_t kHostReplacementsAt = 1546;

struct ColorState {
    HPALETTE palettes[5] = {};
    const uint8_t *host = nullptr;
    uint32_t host_size = 0;
    bool host_black = false;
};

ColorState &Colors() {
    static ColorState state;
    return state;
}

uint32_t RGBOf(uint32_t bgr) { return bgr & 0xFFFFFF; }

uint32_t HostColor(uint16_t index, uint16_t shift) {
    ColorState &cs = Colors();
    if (cs.host_size < kHostColorsAt)
        return WGL_PALETTE_RELATIVE;
    const uint32_t columns = kst::LoadLE16(cs.host), rows = kst::LoadLE16(cs.host + 2);
    const uint32_t cells = columns * rows;
    if (columns == 0 || rows == 0)
        return WGL_PALETTE_RELATIVE;
    uint32_t i = index;
    if (i >= cells) {
        size_t at = kHostReplacementsAt + 2 * size_t(i - cells);
        i = at + 2 <= cs.host_size ? kst::LoadLE16(cs.host + at) : 0;
        if (i >= cells)
            i = 0;
    }
    if (shift & (WGL_SHIFT_DARKER | WGL_SHIFT_LIGHTER)) {
        uint32_t row = i / columns, col = i % columns;
        if (shift & WGL_SHIFT_DARKER)
            row = row + 2 < rows ? row + 2 : rows - 1;
        else
            row = row >= 2 ? row - 2 : 0;
        i = row * columns + col;
    }
    size_t at = kHostColorsAt + 4 * size_t(i);
    if (at + 4 > cs.host_size)
        return WGL_PALETTE_RELATIVE;
    return RGBOf(kst::LoadLE32(cs.host + at)) | WGL_PALETTE_RELATIVE;
}

bool PaletteEntry(HPALETTE pal, uint32_t index, uint32_t *color) {
    PALETTEENTRY e = {};
    if (!pal || GetPaletteEntries(pal, index, 1, &e) != 1)
        return false;
    *color = PALETTERGB(e.peRed, e.peGreen, e.peBlue);
    return true;
}

PALETTEENTRY EntryOf(uint32_t bgr) {
    return PALETTEENTRY{BYTE(bgr & 0xFF), BYTE((bgr >> 8) & 0xFF), BYTE((bgr >> 16) & 0xFF), 0};
}

void CreatePalettes() {
    ColorState &cs = Colors();
    cs.palettes[WGL_PALETTE_TRANSLATE] = WGPiCreatePalette(WGL_PAL_TABLE);
    cs.palettes[WGL_PALETTE_SCREEN] = WGPiCreatePalette(WGL_PAL_SCREEN);
    cs.palettes[WGL_PALETTE_PRINTER] = WGPiCreatePalette(WGL_PAL_TABLE);
    cs.palettes[WGL_PALETTE_MEMORY] = WGPiCreatePalette(WGL_PAL_MEMORY);
    cs.palettes[WGL_PALETTE_GREY] = WGPiCreatePalette(WGL_PAL_GREY);
}

void DeletePalettes() {
    for (HPALETTE &p : Colors().palettes) {
        if (p)
            DeleteObject(p);
        p = nullptr;
    }
}

void SetPreviewMap(WGLDC *record, WGLDCData *) {
    wgpiSetPrintPreviewColorMapDC(record, wgpiIsBlackAndWhitePrinterDC(record));
}

// Fills the hooks of start-up and device data once the library is loaded.
struct InstallHooks {
    InstallHooks() {
        zgl::LibraryHooks &h = zgl::Hooks();
        h.CreatePalettes = CreatePalettes;
        h.DeletePalettes = DeletePalettes;
        h.SetPreviewMap = SetPreviewMap;
        h.FlushDC = wgpiFlushDC;
        h.SelectPalette = [](WGLDCData *d) { wgpiSelectPalette(d, &d->port, d->kind); };
    }
} install_hooks;

} // namespace

ZGL_API HPALETTE wgpGetLibraryPalette(int32_t which) {
    return which >= 0 && which < 5 ? Colors().palettes[which] : nullptr;
}

ZGL_API void wgpSetHostColorTable(const uint8_t *table, uint32_t size) {
    ColorState &cs = Colors();
    cs.host_black = reinterpret_cast<uintptr_t>(table) == 1;
    cs.host = cs.host_black ? nullptr : table;
    cs.host_size = cs.host ? size : 0;
}

ZGL_API int32_t wgpiGetGrayValue(int32_t sum) {
    if (sum <= 0)
        return 0;
    if (sum >= 765)
        return 255;
    const int32_t a = sum / 3;
    for (int32_t level : kGreyLevels) {
        if (level > a)
            return level;
    }
    return 255;
}

ZGL_API uint32_t WGLGetColorRef(WGLContext *context, uint16_t index, uint16_t shift) {
    ColorState &cs = Colors();
    if (cs.host_black)
        return WGL_PALETTE_RELATIVE;
    if (cs.host)
        return HostColor(index, shift);
    if (index >= WGL_COLOR_COUNT && index < WGL_SCREEN_COLOR_COUNT) {
        uint32_t c;
        if (PaletteEntry(cs.palettes[WGL_PALETTE_SCREEN], index, &c))
            return c;
        index = 0;
    }
    if (index >= WGL_SCREEN_COLOR_COUNT)
        index = 0; // not a colour index
    if (shift & WGL_SHIFT_DARKER)
        index = index > 191 ? uint16_t((WGL_COLOR_ROWS - 1) * WGL_COLOR_COLUMNS + index % WGL_COLOR_COLUMNS)
                            : uint16_t(index + 2 * WGL_COLOR_COLUMNS);
    else if (shift & WGL_SHIFT_LIGHTER)
        index = index < 48 ? uint16_t(index % WGL_COLOR_COLUMNS) : uint16_t(index - 2 * WGL_COLOR_COLUMNS);
    WGLDCData *d = context && context->device ? context->device->current : nullptr;
    uint32_t grey;
    if (d && (d->flags & WGL_DATA_GREY_PREVIEW) && PaletteEntry(cs.palettes[WGL_PALETTE_GREY], index, &grey))
        return grey;
    return RGBOf(kColorTable[index]) | WGL_PALETTE_RELATIVE;
}

ZGL_API uint32_t wgpTranslateColor(uint32_t color) {
    HPALETTE pal = Colors().palettes[WGL_PALETTE_TRANSLATE];
    return pal ? GetNearestPaletteIndex(pal, color) : 0;
}

ZGL_API void WGLSetSystemColor(uint16_t index, uint32_t color) {
    HPALETTE pal = Colors().palettes[WGL_PALETTE_SCREEN];
    if (!pal)
        return;
    PALETTEENTRY e = EntryOf(color);
    SetPaletteEntries(pal, index, 1, &e);
}

ZGL_API HPALETTE WGPiCreatePalette(int32_t type) {
    const uint32_t count = type == WGL_PAL_SCREEN ? WGL_SCREEN_COLOR_COUNT : WGL_COLOR_COUNT;
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(block.data());
    lp->palVersion = kPaletteVersion;
    lp->palNumEntries = static_cast<WORD>(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t bgr = 0;
        if (i >= WGL_COLOR_COUNT) {
            bgr = GetSysColor(kSystemColors[i - WGL_COLOR_COUNT]);
        } else if (type == WGL_PAL_GREY) {
            uint32_t c = kColorTable[i];
            uint32_t g = wgpiGetGrayValue(int32_t(c & 0xFF) + int32_t((c >> 8) & 0xFF) + int32_t((c >> 16) & 0xFF));
            bgr = g | g << 8 | g << 16;
        } else if (type != WGL_PAL_MEMORY) {
            bgr = kColorTable[i];
        }
        lp->palPalEntry[i] = EntryOf(bgr);
    }
    return CreatePalette(lp);
}

ZGL_API void wgpiSelectPalette(WGLDCData *d, const WGLRenderPort *port, int32_t kind) {
    if (Colors().host || Colors().host_black) {
        if (kind != WGLDC_PREVIEW)
            return;
    } else if (port && (port->flags & WGL_PORT_NO_PALETTE) && kind != WGLDC_PREVIEW) {
        return;
    }
    HPALETTE pal;
    switch (kind) {
    case WGLDC_PREVIEW:
        pal = Colors().palettes[WGL_PALETTE_SCREEN];
        break;
    case WGLDC_PRINTER:
        pal = Colors().palettes[WGL_PALETTE_PRINTER];
        d->flags |= WGL_DATA_COLOUR_PALETTE;
        break;
    case WGLDC_MEMORY:
        pal = Colors().palettes[WGL_PALETTE_MEMORY];
        d->flags |= WGL_DATA_BLACK_PALETTE;
        break;
    default:
        pal = Colors().palettes[WGL_PALETTE_SCREEN];
        d->flags |= WGL_DATA_COLOUR_PALETTE;
        break;
    }
    d->palette = pal;
    if (d->native && pal) {
        SelectPalette(d->native, pal, FALSE);
        RealizePalette(d->native);
    }
}

ZGL_API HPALETTE WGLGetPalette(WGLContext *context) {
    WGLDCData *d = context && context->device ? context->device->current : nullptr;
    if (!d)
        return nullptr;
    if (!d->palette)
        wgpiSelectPalette(d, &d->port, d->kind);
    return d->palette;
}

ZGL_API uint16_t wgpiSetPrintPreviewColorMapDC(WGLDC *record, int32_t grey) {
    WGLDCData *d = record ? record->current : nullptr;
    if (!d)
        return 0;
    if (grey)
        d->flags = uint16_t((d->flags | WGL_DATA_GREY_PREVIEW) & ~WGL_DATA_COLOUR_PALETTE);
    else
        d->flags = uint16_t((d->flags & ~WGL_DATA_GREY_PREVIEW) | WGL_DATA_COLOUR_PALETTE);
    return d->flags;
}

ZGL_API uint16_t wgpiSetPrintPreviewColorMap(WGLContext *context, int32_t grey) {
    return wgpiSetPrintPreviewColorMapDC(context->device, grey);
}

ZGL_API int32_t wgpiIsBlackAndWhitePrinterDC(WGLDC *record) {
    WGLDCData *d = record ? record->slots[WGL_SLOT_PRINTER] : nullptr;
    if (!d)
        return 1;
    HDC native = d->printer_ic ? d->printer_ic : d->native;
    if (!native)
        return 1;
    // A device of more colours than a palette holds answers -1: colour.
    const int32_t colours = GetDeviceCaps(native, NUMCOLORS);
    return colours >= 0 && colours < kBlackAndWhiteColors ? 1 : 0;
}

ZGL_API int32_t wgpiIsBlackAndWhitePrinter(WGLContext *context) {
    return wgpiIsBlackAndWhitePrinterDC(context->device);
}

ZGL_API void wgpiFlushDC(WGLDCData *d) {
    if (!d || !d->native)
        return;
    zgl::ReleaseSelections(d);
    SelectObject(d->native, GetStockObject(BLACK_PEN));
    SelectObject(d->native, GetStockObject(WHITE_BRUSH));
    SelectObject(d->native, GetStockObject(SYSTEM_FONT));
    d->shadow.pen = d->shadow.brush = d->shadow.font = 0;
}
