// Picture objects and the drawing of picture blocks.
#include "kestrane/objects/picture_object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/imgman_ops.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "outside/kstrdax/charmap.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/paint.h"

namespace {

constexpr uint32_t kPictPaintOutput = 0x20;
constexpr uint32_t kPictBoundsDevice = 0x40;
constexpr int32_t kPictLogicalPerInch = 1440;
constexpr int32_t kPictDefaultDpi = 96;
constexpr int32_t kPictZoom100 = 16;
// Older documents kept a metafile's trailing delete-object records.
constexpr uint32_t kFormatTrimmedPictures = 0x80000051;
constexpr uint32_t kCmdPict4609 = 4609, kCmdPict4613 = 4613, kCmdPict4614 = 4614, kCmdPict5549 = 5549;

HGLOBAL PictBlockOf(const DesignObject *o) { return HGLOBAL::FromValue(o->kindData); }
void PictSetBlock(DesignObject *o, HGLOBAL block) { o->kindData = block.Value(); }

void PictFreeBlock(DesignObject *o) {
    HGLOBAL block = PictBlockOf(o);
    if (block)
        GlobalFree(block);
    o->kindData = 0;
}

int32_t PictDpi(HDC dc, int index) {
    const int v = dc ? GetDeviceCaps(dc, index) : 0;
    return v > 0 ? v : kPictDefaultDpi;
}

// The type name of a block, empty when it has no sound header.
bool PictTypeOf(HGLOBAL block, PictureBlock *h) {
    kst::Locked<uint8_t> p(block);
    return p && ReadPictureHeader(p.get(), GlobalSize(block), h);
}

bool PictBrowseHidden(const DesignObject *o) {
    const DocumentData *d = Doc();
    return (o->flags2 & kObj2BrowseHidden) && d && (d->modeWord & kModeRecordsShown) && !(d->modeWord & kModeDesign);
}

// Frame, fill and shadow of the object's style around device rectangle r.
void PictDrawFrame(DesignObject *o, HDC dc, const RECT &r) {
    SelectDrawStyle(o->style, 0);
    DrawObjectShadow(o, &Rectangle, r);
    DrawRectWithStyle(dc, r.left, r.top, r.right, r.bottom, o->style);
}

ObjectResult PaintPictureObject(DesignObject *o, uint32_t flags) {
    HDC dc = AppState().viewDC;
    if (!dc)
        return 0;
    if ((flags & kPictPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return 0;
    if (PictBrowseHidden(o))
        return 0;
    HGLOBAL block = PictBlockOf(o);
    PictureBlock h;
    if (!block || !PictTypeOf(block, &h))
        return 0;
    const RECT device = DocRectToDevice(GetObjectRect(o));
    PictDrawFrame(o, dc, device);
    const bool printing = AppState().printDC && dc == AppState().printDC;
    const int32_t zoom = dc == AppState().referenceDC ? CurrentZoomDivisor() : kPictZoom100;
    if (std::strcmp(h.typeName, kMetafileType) == 0) {
        // A metafile always fits its frame both ways, keeping its proportions.
        const uint16_t fit = o->flags | kPictShrinkToFit | kPictStretchToFit;
        DrawPictureBlock(dc, block, device, fit, ObjPicture, zoom, h.tag == kDrawingPicture);
        return 0;
    }
    if (!RectHasExtent(device))
        return 0;
    if (printing) {
        // Printed through a bitmap of the image.
        HBITMAP bitmap = BitmapFromBlock(block, o);
        if (bitmap) {
            DrawBitmapToDC(dc, bitmap, device, false);
            DeleteObject(bitmap);
        }
        return 0;
    }
    HGLOBAL image = ImgOpenSolo(&block, h.typeName);
    if (!image)
        return 0; // only the frame and fill
    ImgDrawForScreen(image, dc, &device, nullptr);
    ImgClose(image);
    return 0;
}

// Document units at 100 % of a picture of the block: a metafile's extents
// (1/1440 inch) or an image's pixels.
bool PictNaturalDocSize(HGLOBAL block, int32_t *width, int32_t *height) {
    RECT r{};
    if (!ValidatePictureBlock(block, &r))
        return false;
    PictureBlock h;
    if (!PictTypeOf(block, &h))
        return false;
    int32_t w = r.right - r.left, ht = r.bottom - r.top;
    const int32_t dpiX = PictDpi(AppState().referenceDC, LOGPIXELSX);
    const int32_t dpiY = PictDpi(AppState().referenceDC, LOGPIXELSY);
    if (std::strcmp(h.typeName, kMetafileType) == 0) {
        w = static_cast<int32_t>(int64_t{w} * dpiX / kPictLogicalPerInch);
        ht = static_cast<int32_t>(int64_t{ht} * dpiY / kPictLogicalPerInch);
    }
    *width = w * kDocUnitsPerPixel;
    *height = ht * kDocUnitsPerPixel;
    return *width > 0 && *height > 0;
}

ObjectResult CreatePictureObject(DesignObject *o, uint32_t flags, const PictureCreateRecord *rec) {
    if (!rec)
        return 0;
    HGLOBAL block = (flags & kPictCreateFromBlock) ? HGLOBAL::FromValue(rec->handle.Value())
                                                   : MakePictureBlock(rec->format, rec->handle, nullptr);
    if (!block)
        return 0;
    int32_t w = 0, h = 0;
    if (!PictNaturalDocSize(block, &w, &h)) {
        GlobalFree(block);
        return 0;
    }
    int32_t bodyW = 0, bodyH = 0;
    if (PicturePlaces().bodySize && PicturePlaces().bodySize(&bodyW, &bodyH) && bodyW > 0 && bodyH > 0)
        while (w > bodyW || h > bodyH) {
            w /= 2;
            h /= 2;
        }
    POINT at{};
    if (!PicturePlaces().insertionPoint || !PicturePlaces().insertionPoint(&at)) {
        const POINT *origin = GetAreaOrigin();
        at = POINT{origin->x + kPictDefaultOffset, origin->y + kPictDefaultOffset};
    }
    SetObjectRect(o, RECT{at.x, at.y, at.x + w, at.y + h});
    o->flags = 0;
    o->flags2 = 0;
    for (uint16_t &m : o->macroSlot)
        m = 0;
    o->style = ObjectDrawStyle{};
    o->style.lineColour = kColourNone;
    o->style.fillColour = kColourNone;
    o->style.shadowColour = kColourNone;
    if (PictBlockOf(o) != block)
        PictFreeBlock(o); // a picture taken over an earlier one
    PictSetBlock(o, block);
    return 1;
}

ObjectResult PictLoad(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
    if (!ctx || !ctx->stream)
        return 0;
    HGLOBAL block{};
    uint32_t length = 0;
    if (StreamReadGlobalBlock(ctx->stream, GMEM_MOVEABLE, &block, &length) != kDocOk)
        return 0;
    PictSetBlock(o, block);
    PictureBlock h;
    if (block && ctx->version < kFormatTrimmedPictures && PictTypeOf(block, &h) &&
        std::strcmp(h.typeName, kMetafileType) == 0)
        TrimTrailingDeleteObjects(block);
    return DefaultObjectProc(o, ObjMsgLoad, flags, data);
}

uint32_t PictBlockSize(const DesignObject *o) {
    HGLOBAL block = PictBlockOf(o);
    return block ? static_cast<uint32_t>(GlobalSize(block)) : 0;
}

// Messages 81-83: one bit read, or set and cleared with kMsgSet.
ObjectResult PictFlagBit(DesignObject *o, uint32_t flags, uintptr_t data, uint16_t bit) {
    if (!(flags & kMsgSet))
        return (o->flags & bit) ? 1 : 0;
    o->flags = data ? static_cast<uint16_t>(o->flags | bit) : static_cast<uint16_t>(o->flags & ~bit);
    return 1;
}

} // namespace

RECT FitExtent(const RECT &picture, const RECT &frame, uint16_t flags) {
    const int64_t W = frame.right - frame.left, H = frame.bottom - frame.top;
    int64_t w = picture.right - picture.left, h = picture.bottom - picture.top;
    if (w <= 0 || h <= 0) {
        w = W;
        h = H;
    } else {
        const bool larger = w > W || h > H;
        if ((larger && (flags & kPictShrinkToFit)) || (!larger && (flags & kPictStretchToFit))) {
            if (W * h < H * w) {
                h = W * h / w;
                w = W;
            } else {
                w = H * w / h;
                h = H;
            }
        }
    }
    return RECT{0, 0, static_cast<int32_t>(w - 1), static_cast<int32_t>(h - 1)};
}

void AlignPictureInFrame(uint16_t flags, RECT *frame, const RECT &picture) {
    const int32_t hCode = (flags >> kPictAlignHShift) & 3, vCode = (flags >> kPictAlignVShift) & 3;
    const int32_t fw = frame->right - frame->left, fh = frame->bottom - frame->top;
    const int32_t pw = picture.right - picture.left, ph = picture.bottom - picture.top;
    frame->left += hCode * (fw / 2 - pw / 2);
    frame->top += vCode * (fh / 2 - ph / 2);
}

void SetMetafileMapping(HDC dc, const METAFILEPICT &pict, int32_t width, int32_t height, HDC reference) {
    const int32_t px = static_cast<int32_t>(int64_t{width} * PictDpi(reference, LOGPIXELSX) / kPictLogicalPerInch);
    const int32_t py = static_cast<int32_t>(int64_t{height} * PictDpi(reference, LOGPIXELSY) / kPictLogicalPerInch);
    if (pict.mm == MM_ISOTROPIC || pict.mm == MM_ANISOTROPIC) {
        SetMapMode(dc, pict.mm); // the metafile sets its own window
    } else {
        HDC screen = GetDC(HWND());
        POINT size{px, py};
        if (screen) {
            SetMapMode(screen, pict.mm);
            DPtoLP(screen, &size, 1);
            SetMapMode(screen, MM_TEXT);
            ReleaseDC(HWND(), screen);
        }
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, size.x, size.y, nullptr);
    }
    SetViewportExtEx(dc, px, py, nullptr);
}

bool DrawPictureBlock(HDC dc, HGLOBAL block, const RECT &target, uint16_t flags, uint16_t kind, int32_t zoom,
                      bool drawing) {
    METAFILEPICT pict{};
    HMETAFILE mf = MetafileFromBlock(block, &pict, drawing);
    if (!mf)
        return false;
    if (zoom <= 0)
        zoom = kPictZoom100;
    const int saved = SaveDC(dc);
    // The target is in the DC's logical units (a view's DC counts 1/1440
    // inch): the metafile plays in device pixels, with a mapping of its own.
    RECT device = target;
    LPtoDP(dc, reinterpret_cast<POINT *>(&device), 2);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    IntersectClipRect(dc, device.left, device.top, device.right, device.bottom);
    // Target and frame in device pixels; the natural size in 1/1440 inch
    // follows the zoom and is turned into pixels of the drawing DC.
    const int32_t dpiX = PictDpi(dc, LOGPIXELSX), dpiY = PictDpi(dc, LOGPIXELSY);
    RECT frame{0, 0, device.right - device.left, device.bottom - device.top};
    const int32_t frameLogW = static_cast<int32_t>(int64_t{frame.right} * kPictLogicalPerInch / dpiX);
    const int32_t frameLogH = static_cast<int32_t>(int64_t{frame.bottom} * kPictLogicalPerInch / dpiY);
    int32_t natW = 0, natH = 0;
    GetPictureExtents(&natW, &natH, pict, frameLogW, frameLogH);
    natW = static_cast<int32_t>(int64_t{natW} * kPictZoom100 / zoom);
    natH = static_cast<int32_t>(int64_t{natH} * kPictZoom100 / zoom);
    RECT natural{0, 0, natW, natH};
    if (flags & (kPictShrinkToFit | kPictStretchToFit)) {
        const RECT fitted = FitExtent(natural, RECT{0, 0, frameLogW, frameLogH}, flags);
        natural = RECT{0, 0, fitted.right + 1, fitted.bottom + 1};
    }
    RECT logicalFrame{0, 0, frameLogW, frameLogH};
    if (kind == ObjPictPlus)
        AlignPictureInFrame(flags, &logicalFrame, natural);
    const int32_t ox = device.left + static_cast<int32_t>(int64_t{logicalFrame.left} * dpiX / kPictLogicalPerInch);
    const int32_t oy = device.top + static_cast<int32_t>(int64_t{logicalFrame.top} * dpiY / kPictLogicalPerInch);
    SetViewportOrgEx(dc, ox, oy, nullptr);
    SetMetafileMapping(dc, pict, natural.right, natural.bottom, dc);
    PlayMetafileConverted(dc, mf);
    RestoreDC(dc, saved);
    DeleteMetaFile(mf);
    return true;
}

namespace {

constexpr WORD kMetaSelectPalette = 0x0234;
constexpr WORD kMetaTextOut = 0x0521;
constexpr WORD kMetaExtTextOut = 0x0A32;
constexpr uint32_t kMetaTextOffset = 14;    // bytes into the record
constexpr uint32_t kMetaTextWordsLess = 10; // the record's words less this

INT CALLBACK PlayConvertedRecord(HDC dc, HANDLETABLE *table, METARECORD *record, INT objects, LPARAM) {
    if (record->rdFunction == kMetaSelectPalette)
        return 1;
    if (record->rdFunction != kMetaTextOut && record->rdFunction != kMetaExtTextOut)
        return PlayMetaFileRecord(dc, table, record, UINT(objects));
    // The text's bytes, within the record, up to the first NUL: converted
    // for the play and put back afterwards.
    auto *bytes = reinterpret_cast<uint8_t *>(record);
    const uint64_t recordBytes = uint64_t{record->rdSize} * 2;
    uint64_t count = record->rdSize > kMetaTextWordsLess ? record->rdSize - kMetaTextWordsLess : 0;
    if (recordBytes <= kMetaTextOffset)
        count = 0;
    else
        count = std::min<uint64_t>(count, recordBytes - kMetaTextOffset);
    uint8_t *text = bytes + kMetaTextOffset;
    count = static_cast<uint64_t>(std::find(text, text + count, 0) - text);
    if (!count)
        return PlayMetaFileRecord(dc, table, record, UINT(objects));
    const std::vector<uint8_t> kept(text, text + count);
    std::vector<char> converted(kept.begin(), kept.end());
    converted.push_back(0);
    MapAnsiiAsciiCodePage(converted.data(), KSTRDAX_WORKBOOK_TO_ANSI);
    std::copy_n(converted.begin(), count, text);
    PlayMetaFileRecord(dc, table, record, UINT(objects));
    std::copy(kept.begin(), kept.end(), text);
    return 1;
}

constexpr WORD kMetaSetWindowOrg = 0x020B;
constexpr DWORD kMetaSetWindowOrgWords = 5; // the record head and y, x

INT CALLBACK PlayOffsetRecord(HDC dc, HANDLETABLE *table, METARECORD *record, INT objects, LPARAM) {
    if (record->rdFunction == kMetaSetWindowOrg && record->rdSize >= kMetaSetWindowOrgWords) {
        const auto y = static_cast<int16_t>(record->rdParm[0]);
        const auto x = static_cast<int16_t>(record->rdParm[1]);
        OffsetViewportOrgEx(dc, x, y, nullptr);
        return 1;
    }
    return PlayMetaFileRecord(dc, table, record, UINT(objects));
}

} // namespace

bool IsScalableMapMode(const METAFILEPICT &pict) { return pict.mm == MM_ISOTROPIC || pict.mm == MM_ANISOTROPIC; }

int PlayMetafileOffsetOrigin(HDC dc, HMETAFILE metafile) {
    EnumMetaFile(dc, metafile, PlayOffsetRecord, 0);
    return 1;
}

int PlayMetafileConverted(HDC dc, HMETAFILE metafile) {
    EnumMetaFile(dc, metafile, PlayConvertedRecord, 0);
    return 1;
}

PicturePlaceHooks &PicturePlaces() {
    static PicturePlaceHooks hooks{};
    return hooks;
}

ObjectResult PictureObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return CreatePictureObject(o, flags, reinterpret_cast<const PictureCreateRecord *>(data));
    case ObjMsgDestroy:
        PictFreeBlock(o);
        return DefaultObjectProc(o, message, flags, data);
    case ObjMsgPaint:
        return PaintPictureObject(o, flags);
    case ObjMsgGetBounds: {
        auto *out = reinterpret_cast<RECT *>(data);
        if (out) {
            const RECT r = GetObjectRect(o);
            *out = (flags & kPictBoundsDevice) ? DocRectToDevice(r) : r;
        }
        return 0;
    }
    case ObjMsgGetKind:
        return ObjPicture;
    case ObjMsgLoad:
        return PictLoad(o, flags, data);
    case ObjMsgSave: {
        auto *ds = reinterpret_cast<DocStream *>(data);
        if (!ds || StreamWriteGlobalBlock(ds, PictBlockOf(o), PictBlockSize(o)) != kDocOk)
            return 0;
        return DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgStoredSize:
        return static_cast<ObjectResult>(PictBlockSize(o)) + 4 + DefaultObjectProc(o, message, flags, data);
    case ObjMsgIsTransparent:
    case ObjMsgLabelBits:
    case ObjMsgFont:
        return 0;
    case ObjMsgWrite: {
        auto *m = reinterpret_cast<MemStream *>(data);
        if (!m)
            return 0;
        MemStreamWriteBlock(m, PictBlockOf(o), kMemBlockGlobal);
        return DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgRead: {
        auto *m = reinterpret_cast<MemStream *>(data);
        if (!m)
            return 0;
        PictSetBlock(o, MemStreamReadBlock(m, kMemBlockGlobal));
        return DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgCommandState:
        if (flags == kCmdPict4609 || flags == kCmdPict4613 || flags == kCmdPict4614)
            return 0;
        if (flags == kCmdPict5549 && Doc() && (Doc()->modeWord & kModeDesign))
            return 0;
        return DefaultObjectProc(o, message, flags, data);
    case ObjMsgImportPicture: {
        const auto *import = reinterpret_cast<const PictureImport *>(data);
        if (!import || !import->path)
            return 0;
        HGLOBAL block = ReadPictureFile(import->path, nullptr);
        if (!block)
            return 0;
        PictureCreateRecord rec{0, HANDLE::FromValue(block.Value())};
        if (!SendObjectMessage(o, ObjMsgCreate, kPictCreateFromBlock, reinterpret_cast<uintptr_t>(&rec)))
            return 0;
        const RECT r = GetObjectRect(o);
        SetObjectRect(
            o, RECT{import->left, import->top, import->left + (r.right - r.left), import->top + (r.bottom - r.top)});
        return 1;
    }
    default: {
        bool handled = false;
        const ObjectResult result = PictureOptionMessage(o, message, flags, data, &handled);
        return handled ? result : DefaultObjectProc(o, message, flags, data);
    }
    }
}

ObjectResult PictureOptionMessage(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data, bool *handled) {
    *handled = true;
    switch (message) {
    case ObjMsgPicture: {
        auto *word = reinterpret_cast<uint16_t *>(data);
        if (!word)
            return 1;
        if (flags & kPictAlignSet)
            o->flags = static_cast<uint16_t>((o->flags & ~kPictAlignBits) | (*word & kPictAlignBits));
        else
            *word = o->flags & kPictAlignBits;
        return 1;
    }
    case ObjMsgOption2:
        return PictFlagBit(o, flags, data, kPictShrinkToFit);
    case ObjMsgOption3:
        return PictFlagBit(o, flags, data, kPictStretchToFit);
    case ObjMsgOption4:
        return PictFlagBit(o, flags, data, kPictDrawingAllowed);
    default:
        *handled = false;
        return 0;
    }
}
