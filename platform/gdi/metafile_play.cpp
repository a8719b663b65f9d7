// Playing metafiles: each record becomes the call it stands for on the
// target DC. Every byte read is checked against the record's size first;
// a record too short for its parameters is skipped, never read past.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/metafile_private.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/text.h"

using namespace kst::gdi;
using kst::ByteReader;

namespace {

// A packed DIB inside a record, copied so its header can be read as a structure.
struct Dib {
    std::vector<uint32_t> store; // aligned copy: header and colours, then bits
    size_t head = 0;
    const BITMAPINFO *info() const { return reinterpret_cast<const BITMAPINFO *>(store.data()); }
    const void *bits() const { return reinterpret_cast<const uint8_t *>(store.data()) + head; }
    LONG Height() const { return std::abs(info()->bmiHeader.biHeight); }
};

bool ReadDib(ByteReader &r, UINT usage, Dib *out) {
    size_t at = r.pos();
    uint32_t hsize = 0;
    if (!r.U32(&hsize) || hsize < 40 || hsize > 1024 || hsize > r.remaining() + 4)
        return false;
    r.Seek(at);
    BITMAPINFOHEADER h{};
    ByteReader hr(r.View(40), 40);
    if (!r.ok())
        return false;
    r.Seek(at);
    hr.U32(&h.biSize);
    hr.I32(&h.biWidth);
    hr.I32(&h.biHeight);
    hr.U16(&h.biPlanes);
    hr.U16(&h.biBitCount);
    hr.U32(&h.biCompression);
    hr.U32(&h.biSizeImage);
    hr.I32(&h.biXPelsPerMeter);
    hr.I32(&h.biYPelsPerMeter);
    hr.U32(&h.biClrUsed);
    hr.U32(&h.biClrImportant);
    if (h.biCompression != BI_RGB || h.biWidth > 32767 || h.biHeight > 32767 || h.biHeight < -32767)
        return false;
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
        return false;
    size_t head = DibHeaderAndColors(h, usage), image = DibImageBytes(h);
    if (!head || !image || head > r.remaining() || image > r.remaining() - head)
        return false;
    out->head = head;
    out->store.assign((head + image + 3) / 4, 0);
    return r.Bytes(out->store.data(), head + image);
}

int16_t S16(ByteReader &r) {
    int16_t v = 0;
    r.I16(&v);
    return v;
}

uint32_t U32(ByteReader &r) {
    uint32_t v = 0;
    r.U32(&v);
    return v;
}

std::vector<POINT> Points(ByteReader &r, size_t n) {
    std::vector<POINT> pts;
    if (n * 4 > r.remaining())
        return pts;
    for (size_t i = 0; i < n; ++i) {
        int16_t x = S16(r), y = S16(r);
        pts.push_back(POINT{x, y});
    }
    return pts;
}

// Puts a made object into the lowest free slot; deletes it when none is free.
BOOL Keep(HANDLETABLE *table, UINT n, HGDIOBJ obj) {
    if (!obj)
        return FALSE;
    for (UINT i = 0; i < n; ++i)
        if (!table->objectHandle[i]) {
            table->objectHandle[i] = obj;
            return TRUE;
        }
    DeleteObject(obj);
    return FALSE;
}

HGDIOBJ Slot(HANDLETABLE *table, UINT n, int16_t i) {
    return i >= 0 && static_cast<UINT>(i) < n ? table->objectHandle[i] : nullptr;
}

HBITMAP BitmapFromDib(HDC hdc, const Dib &d, UINT usage) {
    const BITMAPINFOHEADER &h = d.info()->bmiHeader;
    HBITMAP bm = CreateBitmap(h.biWidth, d.Height(), 1, h.biBitCount == 1 ? 1 : 32, nullptr);
    if (bm && !SetDIBits(hdc, bm, 0, static_cast<UINT>(d.Height()), d.bits(), d.info(), usage)) {
        DeleteObject(bm);
        return nullptr;
    }
    return bm;
}

BOOL Play(HDC hdc, HANDLETABLE *table, UINT nobj, uint16_t fn, ByteReader &r) {
    switch (fn) {
    case META_EOF:
        return TRUE;
    case META_SETBKCOLOR:
        return SetBkColor(hdc, U32(r)) != CLR_INVALID;
    case META_SETTEXTCOLOR:
        return SetTextColor(hdc, U32(r)) != CLR_INVALID;
    case META_SETBKMODE:
        return SetBkMode(hdc, S16(r)) != 0;
    case META_SETMAPMODE:
        return SetMapMode(hdc, S16(r)) != 0;
    case META_SETROP2:
        return SetROP2(hdc, S16(r)) != 0;
    case META_SETPOLYFILLMODE:
        return SetPolyFillMode(hdc, S16(r)) != 0;
    case META_SETSTRETCHBLTMODE:
        return SetStretchBltMode(hdc, S16(r)) != 0;
    case META_SETTEXTCHAREXTRA:
        SetTextCharacterExtra(hdc, S16(r));
        return TRUE;
    case META_SETTEXTALIGN:
        return SetTextAlign(hdc, static_cast<uint16_t>(S16(r))) != GDI_ERROR;
    case META_SETRELABS:
    case META_SETMAPPERFLAGS:
    case META_SETTEXTJUSTIFICATION:
        return TRUE;
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETWINDOWORG:
    case META_OFFSETVIEWPORTORG:
    case META_LINETO:
    case META_MOVETO:
    case META_OFFSETCLIPRGN: {
        int16_t y = S16(r), x = S16(r);
        if (!r.ok())
            return FALSE;
        switch (fn) {
        case META_SETWINDOWORG:
            return SetWindowOrgEx(hdc, x, y, nullptr);
        case META_SETWINDOWEXT:
            return SetWindowExtEx(hdc, x, y, nullptr);
        case META_SETVIEWPORTORG:
            return SetViewportOrgEx(hdc, x, y, nullptr);
        case META_SETVIEWPORTEXT:
            return SetViewportExtEx(hdc, x, y, nullptr);
        case META_OFFSETWINDOWORG:
            return OffsetWindowOrgEx(hdc, x, y, nullptr);
        case META_OFFSETVIEWPORTORG:
            return OffsetViewportOrgEx(hdc, x, y, nullptr);
        case META_LINETO:
            return LineTo(hdc, x, y);
        case META_MOVETO:
            return MoveToEx(hdc, x, y, nullptr);
        default:
            return OffsetClipRgn(hdc, x, y) != ERROR;
        }
    }
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
        int16_t yd = S16(r), yn = S16(r), xd = S16(r), xn = S16(r);
        if (!r.ok())
            return FALSE;
        return fn == META_SCALEWINDOWEXT ? ScaleWindowExtEx(hdc, xn, xd, yn, yd, nullptr)
                                         : ScaleViewportExtEx(hdc, xn, xd, yn, yd, nullptr);
    }
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT:
    case META_ELLIPSE:
    case META_RECTANGLE: {
        int16_t b = S16(r), rt = S16(r), t = S16(r), l = S16(r);
        if (!r.ok())
            return FALSE;
        if (fn == META_EXCLUDECLIPRECT)
            return ExcludeClipRect(hdc, l, t, rt, b) != ERROR;
        if (fn == META_INTERSECTCLIPRECT)
            return IntersectClipRect(hdc, l, t, rt, b) != ERROR;
        return fn == META_ELLIPSE ? Ellipse(hdc, l, t, rt, b) : Rectangle(hdc, l, t, rt, b);
    }
    case META_ROUNDRECT: {
        int16_t h = S16(r), w = S16(r), b = S16(r), rt = S16(r), t = S16(r), l = S16(r);
        return r.ok() && RoundRect(hdc, l, t, rt, b, w, h);
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        int16_t ye = S16(r), xe = S16(r), ys = S16(r), xs = S16(r), b = S16(r), rt = S16(r), t = S16(r), l = S16(r);
        if (!r.ok())
            return FALSE;
        auto call = fn == META_ARC ? Arc : fn == META_PIE ? Pie : Chord;
        return call(hdc, l, t, rt, b, xs, ys, xe, ye);
    }
    case META_PATBLT: {
        uint32_t rop = U32(r);
        int16_t h = S16(r), w = S16(r), y = S16(r), x = S16(r);
        return r.ok() && PatBlt(hdc, x, y, w, h, rop);
    }
    case META_SAVEDC:
        return SaveDC(hdc) != 0;
    case META_RESTOREDC: {
        int16_t n = S16(r);
        return r.ok() && RestoreDC(hdc, n);
    }
    case META_SETPIXEL: {
        uint32_t c = U32(r);
        int16_t y = S16(r), x = S16(r);
        return r.ok() && SetPixelV(hdc, x, y, c);
    }
    case META_TEXTOUT: {
        int16_t n = S16(r);
        if (n < 0)
            return FALSE;
        const uint8_t *s = r.View(static_cast<size_t>(n));
        r.Skip(n & 1);
        int16_t y = S16(r), x = S16(r);
        return r.ok() && TextOutA(hdc, x, y, reinterpret_cast<const char *>(s), n);
    }
    case META_EXTTEXTOUT: {
        int16_t y = S16(r), x = S16(r), n = S16(r);
        uint16_t opts = static_cast<uint16_t>(S16(r));
        RECT rc{};
        bool with_rect = opts & (ETO_OPAQUE | ETO_CLIPPED);
        if (with_rect) {
            rc.left = S16(r);
            rc.top = S16(r);
            rc.right = S16(r);
            rc.bottom = S16(r);
        }
        if (!r.ok() || n < 0)
            return FALSE;
        std::string text;
        if (n) {
            const uint8_t *s = r.View(static_cast<size_t>(n));
            if (!s)
                return FALSE;
            text.assign(reinterpret_cast<const char *>(s), static_cast<size_t>(n));
            r.Skip(n & 1);
        }
        std::vector<INT> dx;
        if (r.remaining() >= static_cast<size_t>(n) * 2)
            for (int16_t i = 0; i < n; ++i)
                dx.push_back(S16(r));
        return ExtTextOutA(hdc, x, y, opts, with_rect ? &rc : nullptr, text.data(), static_cast<UINT>(n),
                           dx.empty() ? nullptr : dx.data());
    }
    case META_POLYGON:
    case META_POLYLINE: {
        int16_t n = S16(r);
        if (!r.ok() || n < 0)
            return FALSE;
        auto pts = Points(r, static_cast<size_t>(n));
        if (pts.size() != static_cast<size_t>(n))
            return FALSE;
        return fn == META_POLYGON ? Polygon(hdc, pts.data(), n) : Polyline(hdc, pts.data(), n);
    }
    case META_POLYPOLYGON: {
        int16_t figures = S16(r);
        if (!r.ok() || figures <= 0 || static_cast<size_t>(figures) * 2 > r.remaining())
            return FALSE;
        std::vector<INT> counts;
        size_t total = 0;
        for (int16_t i = 0; i < figures; ++i) {
            int16_t c = S16(r);
            if (c < 0)
                return FALSE;
            counts.push_back(c);
            total += static_cast<size_t>(c);
        }
        auto pts = Points(r, total);
        if (pts.size() != total)
            return FALSE;
        return PolyPolygon(hdc, pts.data(), counts.data(), figures);
    }
    case META_ESCAPE: {
        int16_t esc = S16(r), n = S16(r);
        if (!r.ok() || n < 0)
            return FALSE;
        const uint8_t *d = r.View(static_cast<size_t>(n));
        if (!d && n)
            return FALSE;
        // Only comments travel in metafiles; they change nothing on a DC.
        return esc == MFCOMMENT ? TRUE : Escape(hdc, esc, n, reinterpret_cast<LPCSTR>(d), nullptr) > 0;
    }
    case META_SELECTOBJECT: {
        HGDIOBJ o = Slot(table, nobj, S16(r));
        return o && SelectObject(hdc, o);
    }
    case META_SELECTPALETTE: {
        HGDIOBJ o = Slot(table, nobj, S16(r));
        return o && SelectPalette(hdc, HPALETTE(o), FALSE);
    }
    case META_REALIZEPALETTE:
        return RealizePalette(hdc) != GDI_ERROR;
    case META_SELECTCLIPREGION: {
        HGDIOBJ o = Slot(table, nobj, S16(r));
        return SelectClipRgn(hdc, HRGN(o)) != ERROR;
    }
    case META_FILLREGION: {
        HGDIOBJ rg = Slot(table, nobj, S16(r)), br = Slot(table, nobj, S16(r));
        return rg && br && FillRgn(hdc, HRGN(rg), HBRUSH(br));
    }
    case META_FRAMEREGION: {
        HGDIOBJ rg = Slot(table, nobj, S16(r)), br = Slot(table, nobj, S16(r));
        int16_t h = S16(r), w = S16(r);
        return rg && br && FrameRgn(hdc, HRGN(rg), HBRUSH(br), w, h);
    }
    case META_PAINTREGION:
    case META_INVERTREGION: {
        HGDIOBJ rg = Slot(table, nobj, S16(r));
        return rg && (fn == META_PAINTREGION ? PaintRgn(hdc, HRGN(rg)) : InvertRgn(hdc, HRGN(rg)));
    }
    case META_DELETEOBJECT: {
        int16_t i = S16(r);
        HGDIOBJ o = Slot(table, nobj, i);
        if (!o)
            return FALSE;
        table->objectHandle[i] = nullptr;
        return DeleteObject(o);
    }
    case META_CREATEPENINDIRECT: {
        uint16_t style = static_cast<uint16_t>(S16(r));
        int16_t w = S16(r);
        S16(r);
        COLORREF c = U32(r);
        return r.ok() && Keep(table, nobj, CreatePen(style, w, c));
    }
    case META_CREATEBRUSHINDIRECT: {
        LOGBRUSH lb{};
        lb.lbStyle = static_cast<uint16_t>(S16(r));
        lb.lbColor = U32(r);
        lb.lbHatch = static_cast<uint16_t>(S16(r));
        if (!r.ok())
            return FALSE;
        if (lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERN)
            lb.lbStyle = BS_SOLID; // a pattern without its bitmap
        return Keep(table, nobj, CreateBrushIndirect(&lb));
    }
    case META_CREATEFONTINDIRECT: {
        LOGFONTA lf{};
        lf.lfHeight = S16(r);
        lf.lfWidth = S16(r);
        lf.lfEscapement = S16(r);
        lf.lfOrientation = S16(r);
        lf.lfWeight = S16(r);
        uint8_t b[8] = {};
        r.Bytes(b, 8);
        if (!r.ok())
            return FALSE;
        lf.lfItalic = b[0];
        lf.lfUnderline = b[1];
        lf.lfStrikeOut = b[2];
        lf.lfCharSet = b[3];
        lf.lfOutPrecision = b[4];
        lf.lfClipPrecision = b[5];
        lf.lfQuality = b[6];
        lf.lfPitchAndFamily = b[7];
        size_t n = std::min<size_t>(r.remaining(), LF_FACESIZE - 1);
        r.Bytes(lf.lfFaceName, n);
        return Keep(table, nobj, CreateFontIndirectA(&lf));
    }
    case META_CREATEPALETTE: {
        uint16_t start = 0, n = 0;
        r.U16(&start);
        r.U16(&n);
        if (!r.ok() || n == 0 || static_cast<size_t>(n) * 4 > r.remaining())
            return FALSE;
        std::vector<uint32_t> store(1 + n, 0);
        auto *lp = reinterpret_cast<LOGPALETTE *>(store.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = n;
        for (uint16_t i = 0; i < n; ++i) {
            uint8_t e[4];
            r.Bytes(e, 4);
            lp->palPalEntry[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
        }
        return Keep(table, nobj, CreatePalette(lp));
    }
    case META_DIBCREATEPATTERNBRUSH: {
        S16(r);
        uint16_t usage = static_cast<uint16_t>(S16(r));
        Dib d;
        HBITMAP bm = r.ok() && ReadDib(r, usage, &d) ? BitmapFromDib(hdc, d, usage) : nullptr;
        if (!bm) {
            // The slot is still taken, so later indexes stay right.
            Keep(table, nobj, CreateSolidBrush(0));
            return FALSE;
        }
        HBRUSH br = CreatePatternBrush(bm);
        DeleteObject(bm);
        return Keep(table, nobj, br);
    }
    case META_CREATEPATTERNBRUSH:
        Keep(table, nobj, CreateSolidBrush(0));
        return FALSE;
    case META_CREATEREGION:
        // Regions are kept as an empty one: clipping to it would hide the picture.
        Keep(table, nobj, CreateRectRgn(0, 0, 0, 0));
        return FALSE;
    case META_DIBSTRETCHBLT:
    case META_DIBBITBLT:
    case META_STRETCHDIB:
    case META_SETDIBTODEV: {
        uint32_t rop = fn == META_SETDIBTODEV ? SRCCOPY : U32(r);
        uint16_t usage = DIB_RGB_COLORS;
        if (fn == META_STRETCHDIB || fn == META_SETDIBTODEV)
            usage = static_cast<uint16_t>(S16(r));
        int16_t sh = 0, sw = 0, sy = 0, sx = 0, dh = 0, dw = 0, dy = 0, dxp = 0;
        if (fn == META_SETDIBTODEV) {
            S16(r); // scan count
            S16(r); // start scan
            sy = S16(r);
            sx = S16(r);
            sh = dh = S16(r);
            sw = dw = S16(r);
        } else if (fn == META_DIBBITBLT) {
            size_t rest = r.remaining();
            sy = S16(r);
            sx = S16(r);
            if (rest == 14)
                S16(r); // no bitmap: a reserved word
            sh = dh = S16(r);
            sw = dw = S16(r);
        } else {
            size_t rest = r.remaining();
            sh = S16(r);
            sw = S16(r);
            sy = S16(r);
            sx = S16(r);
            if (fn == META_DIBSTRETCHBLT && rest == 18)
                S16(r);
            dh = S16(r);
            dw = S16(r);
        }
        dy = S16(r);
        dxp = S16(r);
        if (!r.ok())
            return FALSE;
        if (r.remaining() == 0)
            return PatBlt(hdc, dxp, dy, dw, dh, rop);
        Dib d;
        if (!ReadDib(r, usage, &d))
            return FALSE;
        return StretchDIBits(hdc, dxp, dy, dw, dh, sx, sy, sw, sh, d.bits(), d.info(), usage, rop) != 0;
    }
    default:
        return TRUE; // records this GDI does not draw are passed over
    }
}

// The records of checked bits, one by one.
template <class F> void Walk(const std::vector<uint8_t> &bits, F &&each) {
    size_t at = kMetaHeaderBytes;
    while (at + 6 <= bits.size()) {
        size_t bytes = static_cast<size_t>(kst::LoadLE32(&bits[at])) * 2;
        uint16_t fn = kst::LoadLE16(&bits[at + 4]);
        if (fn == META_EOF || !each(&bits[at], bytes))
            return;
        at += bytes;
    }
}

std::shared_ptr<MetaFileObj> GetMeta(HMETAFILE mf) { return Get<MetaFileObj>(mf.Value(), OBJ_METAFILE); }

} // namespace

bool kst::gdi::MetaValidate(const uint8_t *bits, size_t size) {
    if (!bits || size < kMetaHeaderBytes)
        return false;
    uint16_t type = kst::LoadLE16(bits), hwords = kst::LoadLE16(bits + 2), version = kst::LoadLE16(bits + 4);
    if ((type != 1 && type != 2) || hwords != 9 || (version != 0x0100 && version != 0x0300))
        return false;
    size_t at = kMetaHeaderBytes;
    while (at + 6 <= size) {
        uint32_t words = kst::LoadLE32(bits + at);
        if (words < 3 || words > (size - at) / 2)
            return false;
        if (kst::LoadLE16(bits + at + 4) == META_EOF)
            return true;
        at += static_cast<size_t>(words) * 2;
    }
    return false;
}

BOOL PlayMetaFileRecord(HDC hdc, LPHANDLETABLE table, LPMETARECORD record, UINT objects) {
    if (!record || record->rdSize < 3 || (objects && !table)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLETABLE none{};
    ByteReader r(record->rdParm, (static_cast<size_t>(record->rdSize) - 3) * 2);
    return Play(hdc, table ? table : &none, table ? objects : 0, record->rdFunction, r);
}

BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM data) {
    std::vector<uint8_t> bits;
    {
        KST_GDI_LOCK;
        auto mf = GetMeta(hmf);
        if (!mf || !proc) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        bits = mf->bits;
    }
    UINT nobj = kst::LoadLE16(&bits[10]);
    std::vector<HGDIOBJ> table(std::max<UINT>(nobj, 1));
    auto *ht = reinterpret_cast<HANDLETABLE *>(table.data());
    HGDIOBJ keep[] = {GetCurrentObject(hdc, OBJ_PEN), GetCurrentObject(hdc, OBJ_BRUSH),
                      GetCurrentObject(hdc, OBJ_FONT)};
    HGDIOBJ keep_pal = GetCurrentObject(hdc, OBJ_PAL);
    BOOL all = TRUE;
    std::vector<uint32_t> rec;
    Walk(bits, [&](const uint8_t *p, size_t bytes) {
        rec.assign((bytes + 3) / 4 + 2, 0);
        std::memcpy(rec.data(), p, bytes);
        if (!proc(hdc, ht, reinterpret_cast<METARECORD *>(rec.data()), static_cast<INT>(nobj), data)) {
            all = FALSE;
            return false;
        }
        return true;
    });
    // What the metafile made goes away; the DC gets its own objects back first.
    for (HGDIOBJ o : keep)
        if (o)
            SelectObject(hdc, o);
    if (keep_pal)
        SelectPalette(hdc, HPALETTE(keep_pal), FALSE);
    for (HGDIOBJ o : table)
        if (o)
            DeleteObject(o);
    return all;
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) {
    return EnumMetaFile(
        hdc, hmf,
        [](HDC dc, HANDLETABLE *t, METARECORD *rec, INT n, LPARAM) -> INT {
            PlayMetaFileRecord(dc, t, rec, static_cast<UINT>(n));
            return 1;
        },
        0);
}
