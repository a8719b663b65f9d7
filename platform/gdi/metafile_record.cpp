// Metafile DCs: every call made on one becomes a record. The DC keeps its
// attributes and selections like any other DC, so callers can still measure
// text and read back what they set; it has no pixels.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/metafile_private.h"
#include "platform/gdi/text.h"

using namespace kst::gdi;

namespace kst::gdi {

namespace {

// Every open recorder, so that deleting an object frees its slot in each.
std::set<MetaRecorder *> &Recorders() {
    static auto *s = new std::set<MetaRecorder *>;
    return *s;
}

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void Append(MetaRecorder &m, uint16_t fn, const std::vector<uint8_t> &params) {
    size_t words = 3 + (params.size() + 1) / 2;
    ByteWriter w(&m.records);
    w.U32(static_cast<uint32_t>(words));
    w.U16(fn);
    w.Bytes(params.data(), params.size());
    if (params.size() & 1)
        w.U8(0);
    m.max_record = std::max<uint32_t>(m.max_record, static_cast<uint32_t>(words));
}

std::vector<uint8_t> Words(std::initializer_list<int32_t> params) {
    std::vector<uint8_t> out;
    ByteWriter w(&out);
    for (int32_t v : params)
        w.I16(Clamp16(v));
    return out;
}

// The slot of an object, recording its creation when it has none yet.
// -1 when the object cannot go into a metafile.
int SlotOf(HDC hdc, MetaRecorder &m, uint32_t handle);

} // namespace

MetaRecorder *MetaOf(HDC hdc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    return dc && dc->kind == DcKind::Metafile ? dc->meta.get() : nullptr;
}

BOOL MetaRecordBytes(HDC hdc, uint16_t fn, const std::vector<uint8_t> &params) {
    KST_GDI_LOCK;
    MetaRecorder *m = MetaOf(hdc);
    if (!m)
        return FALSE;
    Append(*m, fn, params);
    return TRUE;
}

void MetaAttr(HDC hdc, uint16_t fn, uint32_t value) {
    if (fn == META_SETBKCOLOR || fn == META_SETTEXTCOLOR)
        MetaRecord(hdc, fn, {Lo(value), Hi(value)});
    else
        MetaRecord(hdc, fn, {static_cast<int32_t>(value)});
}

void MetaDiscard(MetaRecorder *m) {
    KST_GDI_LOCK;
    Recorders().erase(m);
}

BOOL MetaRecord(HDC hdc, uint16_t fn, std::initializer_list<int32_t> params) {
    return MetaRecordBytes(hdc, fn, Words(params));
}

size_t DibHeaderAndColors(const BITMAPINFOHEADER &h, UINT usage) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024 || h.biWidth <= 0 || h.biHeight == 0)
        return 0;
    size_t colors = h.biClrUsed;
    if (colors == 0 && h.biBitCount <= 8)
        colors = size_t{1} << h.biBitCount;
    if (colors > 256 && h.biBitCount <= 8)
        return 0;
    if (h.biBitCount > 8 && h.biClrUsed == 0)
        colors = 0;
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    return h.biSize + colors * entry;
}

size_t DibImageBytes(const BITMAPINFOHEADER &h) {
    uint64_t stride = ((static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    uint64_t rows = h.biHeight < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(h.biHeight)) : h.biHeight;
    uint64_t n = stride * rows;
    return n > (uint64_t{1} << 31) ? 0 : static_cast<size_t>(n);
}

namespace {

// A DIB of one device rectangle of a DC's pixels: 24 bits bottom-up, or one
// bit with the colour table {text, background} for a monochrome surface.
std::vector<uint8_t> PackDib(const Dc &src, const RECT &dev, COLORREF fore, COLORREF back) {
    std::vector<uint8_t> out;
    int w = dev.right - dev.left, h = dev.bottom - dev.top;
    if (w <= 0 || h <= 0 || !src.surface)
        return out;
    bool mono = src.surface->mono;
    int bpp = mono ? 1 : 24;
    size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    ByteWriter wr(&out);
    wr.U32(40);
    wr.I32(w);
    wr.I32(h);
    wr.U16(1);
    wr.U16(static_cast<uint16_t>(bpp));
    wr.U32(BI_RGB);
    wr.U32(static_cast<uint32_t>(stride * h));
    wr.Zeros(16);
    if (mono) {
        for (COLORREF c : {fore, back}) {
            wr.U8(GetBValue(c));
            wr.U8(GetGValue(c));
            wr.U8(GetRValue(c));
            wr.U8(0);
        }
    }
    for (int row = h - 1; row >= 0; --row) {
        std::vector<uint8_t> line(stride, 0);
        int sy = dev.top + row + src.origin.y;
        for (int x = 0; x < w; ++x) {
            int sx = dev.left + x + src.origin.x;
            uint32_t p = (sy >= 0 && sx >= 0 && sy < src.surface->height && sx < src.surface->width)
                             ? src.surface->Row(sy)[sx]
                             : 0; // outside the source: black, as a direct blit reads it
            if (mono) {
                if ((p & 0xFFFFFF) == kWhite)
                    line[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                line[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(p);
                line[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(p >> 8);
                line[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(p >> 16);
            }
        }
        wr.Bytes(line.data(), line.size());
    }
    return out;
}

int FreeSlot(MetaRecorder &m) {
    for (size_t i = 0; i < m.slots.size(); ++i)
        if (m.slots[i] == 0)
            return static_cast<int>(i);
    m.slots.push_back(0);
    return static_cast<int>(m.slots.size() - 1);
}

int SlotOf(HDC, MetaRecorder &m, uint32_t handle) {
    for (size_t i = 0; i < m.slots.size(); ++i)
        if (m.slots[i] == handle)
            return static_cast<int>(i);
    auto o = GetObj(handle, 0);
    if (!o)
        return -1;
    std::vector<uint8_t> p;
    ByteWriter w(&p);
    uint16_t fn = 0;
    switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
        auto &pen = static_cast<Pen &>(*o);
        fn = META_CREATEPENINDIRECT;
        w.U16(static_cast<uint16_t>(pen.style & 0xFFFF));
        w.I16(Clamp16(pen.width));
        w.I16(0);
        w.U32(pen.color);
        break;
    }
    case OBJ_BRUSH: {
        auto &b = static_cast<Brush &>(*o);
        if (b.style == BS_PATTERN && b.pattern) {
            fn = META_DIBCREATEPATTERNBRUSH;
            w.U16(BS_PATTERN);
            w.U16(DIB_RGB_COLORS);
            Dc tmp;
            tmp.surface = b.pattern;
            auto dib = PackDib(tmp, RECT{0, 0, b.pattern->width, b.pattern->height}, RGB(0, 0, 0), RGB(255, 255, 255));
            w.Bytes(dib.data(), dib.size());
        } else {
            fn = META_CREATEBRUSHINDIRECT;
            w.U16(static_cast<uint16_t>(b.style));
            w.U32(b.color);
            w.U16(static_cast<uint16_t>(b.hatch));
        }
        break;
    }
    case OBJ_FONT: {
        const LOGFONTA &lf = static_cast<Font &>(*o).lf;
        fn = META_CREATEFONTINDIRECT;
        for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
            w.I16(Clamp16(v));
        for (BYTE v : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                       lf.lfQuality, lf.lfPitchAndFamily})
            w.U8(v);
        char face[LF_FACESIZE] = {};
        std::memcpy(face, lf.lfFaceName, LF_FACESIZE - 1);
        w.Bytes(face, LF_FACESIZE);
        break;
    }
    case OBJ_PAL: {
        auto &pal = static_cast<Palette &>(*o);
        fn = META_CREATEPALETTE;
        w.U16(0x300);
        w.U16(static_cast<uint16_t>(std::min<size_t>(pal.entries.size(), 0xFFFF)));
        for (size_t i = 0; i < pal.entries.size() && i < 0xFFFF; ++i) {
            const PALETTEENTRY &e = pal.entries[i];
            w.U8(e.peRed);
            w.U8(e.peGreen);
            w.U8(e.peBlue);
            w.U8(e.peFlags);
        }
        break;
    }
    default:
        return -1;
    }
    int slot = FreeSlot(m);
    m.slots[static_cast<size_t>(slot)] = handle;
    Append(m, fn, p);
    return slot;
}

} // namespace

HGDIOBJ MetaSelectObject(HDC hdc, HGDIOBJ obj) {
    KST_GDI_LOCK;
    MetaRecorder *m = MetaOf(hdc);
    auto o = GetObj(obj.Value(), 0);
    if (!m || !o)
        return nullptr;
    int slot = SlotOf(hdc, *m, obj.Value());
    if (slot < 0)
        return nullptr;
    Append(*m, o->type == OBJ_PAL ? META_SELECTPALETTE : META_SELECTOBJECT, Words({slot}));
    return obj;
}

void MetaForgetObject(uint32_t handle) {
    KST_GDI_LOCK;
    for (MetaRecorder *m : Recorders())
        for (size_t i = 0; i < m->slots.size(); ++i)
            if (m->slots[i] == handle) {
                Append(*m, META_DELETEOBJECT, Words({static_cast<int32_t>(i)}));
                m->slots[i] = 0;
            }
}

BOOL MetaPoints(HDC hdc, uint16_t fn, const POINT *pts, INT count) {
    if (!pts || count < 0 || count > 0x7FFF)
        return FALSE;
    std::vector<uint8_t> p;
    ByteWriter w(&p);
    w.I16(static_cast<int16_t>(count));
    for (INT i = 0; i < count; ++i) {
        w.I16(Clamp16(pts[i].x));
        w.I16(Clamp16(pts[i].y));
    }
    return MetaRecordBytes(hdc, fn, p);
}

BOOL MetaPolyPolygon(HDC hdc, const POINT *pts, const INT *counts, INT figures) {
    if (!pts || !counts || figures <= 0 || figures > 0x7FFF)
        return FALSE;
    std::vector<uint8_t> p;
    ByteWriter w(&p);
    w.I16(static_cast<int16_t>(figures));
    int64_t total = 0;
    for (INT i = 0; i < figures; ++i) {
        if (counts[i] < 0 || counts[i] > 0x7FFF)
            return FALSE;
        w.I16(static_cast<int16_t>(counts[i]));
        total += counts[i];
    }
    if (total > 0x7FFF)
        return FALSE;
    for (int64_t i = 0; i < total; ++i) {
        w.I16(Clamp16(pts[i].x));
        w.I16(Clamp16(pts[i].y));
    }
    return MetaRecordBytes(hdc, META_POLYPOLYGON, p);
}

BOOL MetaExtTextOut(HDC hdc, INT x, INT y, UINT options, const RECT *rc, LPCSTR text, UINT count, const INT *dx) {
    if (count > 0x7FFF || (count && !text))
        return FALSE;
    std::vector<uint8_t> p;
    ByteWriter w(&p);
    w.I16(Clamp16(y));
    w.I16(Clamp16(x));
    w.I16(static_cast<int16_t>(count));
    bool with_rect = rc && (options & (ETO_OPAQUE | ETO_CLIPPED));
    w.U16(static_cast<uint16_t>(with_rect ? options : options & ~(ETO_OPAQUE | ETO_CLIPPED)));
    if (with_rect)
        for (LONG v : {rc->left, rc->top, rc->right, rc->bottom})
            w.I16(Clamp16(v));
    w.Bytes(text, count);
    if (count & 1)
        w.U8(0);
    if (dx)
        for (UINT i = 0; i < count; ++i)
            w.I16(Clamp16(dx[i]));
    return MetaRecordBytes(hdc, META_EXTTEXTOUT, p);
}

BOOL MetaStretchDib(HDC hdc, INT xd, INT yd, INT wd, INT hd, INT xs, INT ys, INT ws, INT hs, LPCVOID bits,
                    const BITMAPINFO *info, UINT usage, DWORD rop) {
    if (!info || !bits)
        return FALSE;
    size_t head = DibHeaderAndColors(info->bmiHeader, usage);
    size_t image = DibImageBytes(info->bmiHeader);
    if (!head || !image || info->bmiHeader.biCompression != BI_RGB)
        return FALSE;
    std::vector<uint8_t> p;
    ByteWriter w(&p);
    w.U32(rop);
    w.U16(static_cast<uint16_t>(usage));
    for (INT v : {hs, ws, ys, xs, hd, wd, yd, xd})
        w.I16(Clamp16(v));
    w.Bytes(info, head);
    w.Bytes(bits, image);
    return MetaRecordBytes(hdc, META_STRETCHDIB, p);
}

BOOL MetaBlit(HDC dst, INT xd, INT yd, INT wd, INT hd, HDC src, INT xs, INT ys, INT ws, INT hs, DWORD rop) {
    KST_GDI_LOCK;
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    bool uses_src = ((code >> 2) & 0x33) != (code & 0x33);
    if (!uses_src)
        return MetaRecord(dst, META_PATBLT, {Lo(rop), Hi(rop), hd, wd, yd, xd});
    auto s = GetDrawDc(src);
    auto d = GetDc(dst);
    if (!s || !d)
        return FALSE;
    POINT a = s->ToDevice(xs, ys), b = s->ToDevice(xs + ws, ys + hs);
    RECT dev{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    std::vector<uint8_t> dib = PackDib(*s, dev, d->st.text, d->st.bk);
    if (dib.empty())
        return FALSE;
    std::vector<uint8_t> p;
    ByteWriter w(&p);
    w.U32(rop);
    for (INT v : {dev.bottom - dev.top, dev.right - dev.left, 0, 0, hd, wd, yd, xd})
        w.I16(Clamp16(v));
    w.Bytes(dib.data(), dib.size());
    return MetaRecordBytes(dst, META_DIBSTRETCHBLT, p);
}

BOOL MetaFillRect(HDC hdc, const RECT *rc, HBRUSH brush, bool frame) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !rc || !MetaSelectObject(hdc, brush))
        return FALSE;
    if (!frame) {
        MetaRecord(hdc, META_PATBLT,
                   {Lo(PATCOPY), Hi(PATCOPY), rc->bottom - rc->top, rc->right - rc->left, rc->top, rc->left});
    } else {
        // One device pixel wide, whatever the mapping.
        LONG lx = std::max<LONG>(1, dc->LogLenX(1)), ly = std::max<LONG>(1, dc->LogLenY(1));
        LONG w = rc->right - rc->left, h = rc->bottom - rc->top;
        MetaRecord(hdc, META_PATBLT, {Lo(PATCOPY), Hi(PATCOPY), ly, w, rc->top, rc->left});
        MetaRecord(hdc, META_PATBLT, {Lo(PATCOPY), Hi(PATCOPY), ly, w, rc->bottom - ly, rc->left});
        MetaRecord(hdc, META_PATBLT, {Lo(PATCOPY), Hi(PATCOPY), h, lx, rc->top, rc->left});
        MetaRecord(hdc, META_PATBLT, {Lo(PATCOPY), Hi(PATCOPY), h, lx, rc->top, rc->right - lx});
    }
    MetaSelectObject(hdc, HGDIOBJ::FromValue(dc->st.hbrush));
    return TRUE;
}

} // namespace kst::gdi

// ---------------------------------------------------------------- the API

HDC CreateMetaFileA(LPCSTR file) {
    KST_GDI_LOCK;
    auto dc = std::make_shared<Dc>();
    dc->kind = DcKind::Metafile;
    dc->meta = std::make_shared<MetaRecorder>();
    if (file) {
        // The file is made now, so a name that cannot be written fails here.
        std::ofstream probe(file, std::ios::binary | std::ios::trunc);
        if (!probe) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        dc->meta->file = file;
    }
    HDC h = NewDc(dc);
    if (h)
        Recorders().insert(dc->meta.get());
    return h;
}

HMETAFILE CloseMetaFile(HDC hdc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || dc->kind != DcKind::Metafile || !dc->meta) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    MetaRecorder &m = *dc->meta;
    Append(m, META_EOF, {});
    auto mf = std::make_shared<MetaFileObj>();
    kst::ByteWriter w(&mf->bits);
    w.U16(m.file.empty() ? 1 : 2);
    w.U16(9);
    w.U16(0x0300);
    w.U32(static_cast<uint32_t>((kMetaHeaderBytes + m.records.size()) / 2));
    w.U16(static_cast<uint16_t>(std::min<size_t>(m.slots.size(), 0xFFFF)));
    w.U32(m.max_record);
    w.U16(0);
    w.Bytes(m.records.data(), m.records.size());
    Recorders().erase(&m);
    std::string file = m.file;
    DeleteDC(hdc);
    if (!file.empty()) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(mf->bits.data()), static_cast<std::streamsize>(mf->bits.size()));
        if (!out) {
            SetLastError(ERROR_WRITE_FAULT);
            return nullptr;
        }
    }
    return HMETAFILE::FromValue(Objects().Add(mf));
}
