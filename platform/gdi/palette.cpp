// Logical palettes. The screen is a true-colour device, so realising a
// palette maps nothing; palettes still give palette-relative colours
// (PALETTEINDEX) their meaning and answer nearest-colour questions.
#include <cstring>

#include "platform/base/error.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile_private.h"

using namespace kst::gdi;

namespace {

std::shared_ptr<Palette> GetPal(HPALETTE h) { return Get<Palette>(h.Value(), OBJ_PAL); }

UINT Nearest(const std::vector<PALETTEENTRY> &e, COLORREF c) {
    UINT best = 0;
    int64_t best_d = INT64_MAX;
    for (size_t i = 0; i < e.size(); ++i) {
        int64_t dr = static_cast<int>(e[i].peRed) - GetRValue(c), dg = static_cast<int>(e[i].peGreen) - GetGValue(c),
                db = static_cast<int>(e[i].peBlue) - GetBValue(c);
        int64_t d = dr * dr + dg * dg + db * db;
        if (d < best_d) {
            best_d = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

} // namespace

HPALETTE CreatePalette(const LOGPALETTE *lp) {
    if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<Palette>();
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    KST_GDI_LOCK;
    return HPALETTE::FromValue(Objects().Add(p));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
    if (MetaOf(hdc) && !MetaSelectObject(hdc, pal))
        return nullptr;
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    auto p = GetPal(pal);
    if (!dc || !p)
        return nullptr;
    uint32_t old = dc->st.hpalette;
    dc->st.palette = p;
    dc->st.hpalette = pal.Value();
    return HPALETTE::FromValue(old);
}

UINT RealizePalette(HDC hdc) {
    if (MetaOf(hdc))
        return MetaRecord(hdc, META_REALIZEPALETTE, {}) ? 0 : GDI_ERROR;
    KST_GDI_LOCK;
    return GetDc(hdc) ? 0 : GDI_ERROR;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY out) {
    KST_GDI_LOCK;
    auto p = GetPal(pal);
    if (!p)
        return 0;
    if (!out)
        return static_cast<UINT>(p->entries.size());
    if (start >= p->entries.size())
        return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::memcpy(out, p->entries.data() + start, n * sizeof(PALETTEENTRY));
    return n;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in) {
    KST_GDI_LOCK;
    auto p = GetPal(pal);
    if (!p || !in || p->stock || start >= p->entries.size())
        return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::memcpy(p->entries.data() + start, in, n * sizeof(PALETTEENTRY));
    return n;
}

BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in) {
    // Only entries marked PC_RESERVED change.
    KST_GDI_LOCK;
    auto p = GetPal(pal);
    if (!p || !in)
        return FALSE;
    for (UINT i = 0; i < count && start + i < p->entries.size(); ++i)
        if (p->entries[start + i].peFlags & PC_RESERVED)
            p->entries[start + i] = in[i];
    return TRUE;
}

BOOL ResizePalette(HPALETTE pal, UINT count) {
    KST_GDI_LOCK;
    auto p = GetPal(pal);
    if (!p || p->stock || count == 0 || count > 1024)
        return FALSE;
    p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
    KST_GDI_LOCK;
    auto p = GetPal(pal);
    if (!p || p->entries.empty())
        return CLR_INVALID;
    return Nearest(p->entries, c & 0x00FFFFFF);
}

COLORREF GetNearestColor(HDC hdc, COLORREF c) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF rgb = ResolveRgb(*dc, c);
    if (dc->surface && dc->surface->mono)
        return RgbFromPixel(MonoOf(PixelFromRgb(rgb)));
    return rgb;
}
