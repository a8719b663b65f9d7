// The picture container of a cover or divider page: a stored bitmap or
// metafile of the section record (fields 12 to 15, placed by the picture
// flags of fields 16 and 17), or, when the flags name no picture, the front
// cover's default picture or the back cover's closing text. The container
// (0x80000500) holds one element object that paints; the picture block and
// the flags live in both, and the container's destroy handler frees the
// block.
#include <algorithm>
#include <cstring>

#include "alm32b/container.h"
#include "alm32b/covers.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/rpalette.h"
#include "alm32b/shell.h"
#include "book/pages/pages_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kElementId = 0x80000502u;
constexpr uint32_t kFlagsContainer = 0x2001000u, kFlagsElement = OBJ_TRANSPARENT;
constexpr int32_t kInset = 10;
constexpr uint32_t kErrObject = 1, kErrPalette = 6;
constexpr uint32_t kPictureBackground = 2, kPictureEmblem = 143, kPictureEmblemMask = 190;
constexpr COLORREF kClear = 0xFFFF00; // cyan: the emblem's transparent colour
constexpr uint32_t kFontClosing = BOOK_STOCK_FONT_TEXT;
constexpr UINT kStrClosing = 8;
constexpr UINT kClosingFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
constexpr uintptr_t kEmpty = 1;

// The words of the container and its element: the picture flags and the
// picture block.
uint32_t Flags(const OBJECTDATA *d) { return static_cast<uint32_t>(d->owner11); }
HGLOBAL Block(const OBJECTDATA *d) { return HGLOBAL::FromValue(static_cast<uint32_t>(d->owner13)); }

// A picture field's bytes: null with size 0 when the field is empty.
const void *FieldBytes(MEMREC *record, uint32_t field, uint32_t *size) {
    *size = 0;
    const auto *p = static_cast<const uint8_t *>(RsGetField(record, field));
    int32_t n = p ? RsGetFieldSize(record, field) : 0;
    if (!p || n <= 0 || p[0] == 0)
        return nullptr;
    *size = static_cast<uint32_t>(n);
    return p;
}

HGLOBAL PictureData(MEMREC *record, uint32_t field, bool metafile) {
    if (!record)
        return HGLOBAL{};
    uint32_t size = 0;
    const void *bytes = FieldBytes(record, field, &size);
    if (!bytes)
        return HGLOBAL::FromValue(kEmpty);
    HGLOBAL block = metafile ? PlMetafileFromField(bytes, size) : PlBitmapFromField(bytes, size);
    if (!block)
        PlReportError(kErrObject, "picture");
    return block;
}

// The closing text's height at the width of the box.
int32_t ClosingTextHeight(HWND window, int32_t width) {
    LPSTR text = BookLoadString(g.hResources, kStrClosing);
    HDC dc = GetDC(window);
    int32_t height = 0;
    if (text && dc) {
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, kFontClosing));
        RECT r{0, 0, width, 0};
        DrawTextA(dc, text, -1, &r, kClosingFormat | DT_CALCRECT);
        height = r.bottom - r.top;
        SelectObject(dc, old);
    }
    if (dc)
        ReleaseDC(window, dc);
    BookFreeString(text);
    return height;
}

} // namespace

uint32_t PagesPictureFlags(MEMREC *record, uint32_t field) {
    uint32_t flags = 0;
    const void *p = RsGetField(record, field);
    if (p && RsGetFieldSize(record, field) >= static_cast<int32_t>(sizeof flags))
        std::memcpy(&flags, p, sizeof flags);
    return flags;
}

HGLOBAL Cover_GetBitmapData(MEMREC *record, uint32_t field) { return PictureData(record, field, false); }
HGLOBAL Cover_GetMetafileData(MEMREC *record, uint32_t field) { return PictureData(record, field, true); }

BOOL Cover_PictureRect(uint32_t flags, int32_t w, int32_t h, const RECT *box, RECT *placed) {
    int64_t bw = box->right - box->left, bh = box->bottom - box->top;
    int64_t width = w, height = h;
    if (flags & COVER_FIT) {
        if (flags & COVER_STRETCH) {
            width = bw;
            height = bh;
        } else {
            // An empty box or picture has no scale: nothing is drawn.
            if (bw <= 0 || bh <= 0 || w <= 0 || h <= 0)
                return FALSE;
            int64_t scale = std::max(int64_t{h} * 1000 / bh, int64_t{w} * 1000 / bw);
            if (scale <= 0)
                return FALSE;
            width = int64_t{w} * 1000 / scale;
            height = int64_t{h} * 1000 / scale;
        }
    } else if (flags & COVER_ZOOM) {
        int64_t percent = flags >> 16;
        width = width * percent / 100;
        height = height * percent / 100;
    }
    if (width <= 0 || height <= 0)
        return FALSE;
    int64_t x = box->left, y = box->top;
    if (flags & COVER_RIGHT)
        x = box->right - width;
    else if (flags & COVER_HCENTRE)
        x = box->left + (bw - width) / 2;
    if (flags & COVER_BOTTOM)
        y = box->bottom - height;
    else if (flags & COVER_VCENTRE)
        y = box->top + (bh - height) / 2;
    *placed = RECT{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width),
                   static_cast<int32_t>(y + height)};
    return TRUE;
}

BOOL Cover_AddObjects(HWND window, PSECTIONINST section, int32_t side, int32_t flag, COVERSHOWS shows) {
    if (!section || !section->record)
        return PlReportError(kErrObject, "section");
    bool right = side != 0;
    OBJECTDATA container{};
    container.dwClass = BOOK_CLASS_CONTAINER;
    container.id = BOOK_OBJ_PICTURE;
    container.flags = kFlagsContainer;
    container.record = reinterpret_cast<uintptr_t>(section->record);
    container.owner17 = reinterpret_cast<uintptr_t>(section);
    uint32_t flags = PagesPictureFlags(section->record, right ? COVER_FIELD_RIGHTFLAGS : COVER_FIELD_LEFTFLAGS);
    container.owner11 = flags;

    // Parent: the page object, or the client area's upper half.
    uint32_t pageId = right ? BOOK_OBJ_RIGHTPAGE : BOOK_OBJ_LEFTPAGE;
    POBJECTTREE parent = PumpGetObjectFromID(
        window, (flags & COVER_WHOLEPAGE) ? pageId : (right ? BOOK_OBJ_RIGHTCLIENT : BOOK_OBJ_LEFTCLIENT));
    POBJECTDATA parentData = parent ? PumpObjectAttributes(parent) : nullptr;
    if (!parentData)
        return PlReportError(kErrObject, "page object");
    RECT whole = parentData->rect, box = whole;
    if (!(flags & COVER_WHOLEPAGE)) {
        box.top = whole.top + kInset;
        box.bottom = whole.top + (whole.bottom - whole.top) / 2 - kInset;
    }

    PUMPPAINTPROC paint = nullptr;
    PUMPOBJEVENTPROC purge = nullptr;
    HGLOBAL block{};
    bool metafile = (flags & COVER_METAFILE) && !(flags & COVER_BITMAP);
    if ((flags & (COVER_BITMAP | COVER_METAFILE)) && !(flags & COVER_NOPICTURE)) {
        block =
            metafile
                ? Cover_GetMetafileData(section->record, right ? COVER_FIELD_RIGHTMETAFILE : COVER_FIELD_LEFTMETAFILE)
                : Cover_GetBitmapData(section->record, right ? COVER_FIELD_RIGHTBITMAP : COVER_FIELD_LEFTBITMAP);
        // An empty field is no picture; a picture that cannot be read is
        // reported (error 1 is pending) and the page shows without it.
        if (block.Value() == kEmpty)
            block = HGLOBAL{};
        if (block) {
            paint = metafile ? Cover_MetafilePaint : Cover_BitmapPaint;
            purge = metafile ? Cover_MetafilePurge : Cover_BitmapPurge;
        }
    }
    if (!paint) {
        if (shows == COVER_SHOWS_NOTHING)
            return TRUE;
        paint = shows == COVER_SHOWS_DEFAULT ? Cover_DefaultPaint : Cover_ClosingTextPaint;
        if (flag) {
            parent = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTPAGE);
            parentData = parent ? PumpObjectAttributes(parent) : nullptr;
            if (!parentData)
                return PlReportError(kErrObject, "page object");
        }
        box = parentData->rect;
    }
    container.rect = box;
    container.owner13 = block.Value();

    POBJECTTREE node = PumpAppendChildObject(window, parent, &container, nullptr, nullptr);
    if (!node) {
        if (block)
            metafile ? PlFreeMetafile(block) : PlFreeBitmap(block);
        return FALSE;
    }
    if (purge && !PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, PE_OBJECTPURGE, purge)) {
        metafile ? PlFreeMetafile(block) : PlFreeBitmap(block);
        PumpRemoveObjectTree(window, node);
        return FALSE;
    }
    OBJECTDATA element = container;
    element.dwClass = PUMP_CLASS_PLAIN;
    element.id = kElementId;
    element.flags = kFlagsElement;
    if (paint == Cover_ClosingTextPaint) {
        // The closing text: as high as its lines, at the bottom of the box.
        element.rect.top = box.bottom - ClosingTextHeight(window, box.right - box.left);
    }
    return PumpAppendChildObject(window, node, &element, paint, nullptr) != nullptr;
}

BOOL CALLBACK Cover_BitmapPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA data) {
    HGLOBAL block = Block(data);
    SIZE natural{};
    RECT placed{};
    if (!block || !PlGetBitmapSize(block, &natural))
        return FALSE;
    if (!Cover_PictureRect(Flags(data), natural.cx, natural.cy, &data->rect, &placed))
        return TRUE;
    HPALETTE palette = PlCreateBitmapPalette(block);
    HPALETTE old = palette ? RP_SelectPalette(dc, palette, FALSE) : HPALETTE{};
    if (palette && !old) {
        RP_DeletePalette(palette);
        return PlReportError(kErrPalette, "palette");
    }
    if (palette)
        RP_RealizePalette(dc);
    BOOL ok = PlStretchBitmap(dc, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                              block, 0, 0, natural.cx, natural.cy, SRCCOPY);
    if (palette) {
        RP_SelectPalette(dc, old, FALSE);
        RP_DeletePalette(palette);
    }
    return ok;
}

BOOL CALLBACK Cover_MetafilePaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA data) {
    HGLOBAL block = Block(data);
    uint32_t flags = Flags(data);
    SIZE natural{};
    RECT placed{};
    if (!block || !PlGetMetafileSize(dc, block, &natural))
        return FALSE;
    if (!Cover_PictureRect(flags, natural.cx, natural.cy, &data->rect, &placed))
        return TRUE;
    auto *picture = static_cast<PLMETAFILE *>(GlobalLock(block));
    if (!picture)
        return PlReportError(kErrObject, "metafile");
    METAFILEPICT kept = picture->pict;
    if (flags & COVER_FIT) {
        // Stretched: anisotropic without extents; fitted: isotropic with
        // the extents negated (proportions kept).
        if (flags & COVER_STRETCH) {
            picture->pict.mm = MM_ANISOTROPIC;
            picture->pict.xExt = picture->pict.yExt = 0;
        } else {
            picture->pict.mm = MM_ISOTROPIC;
            picture->pict.xExt = -kept.xExt;
            picture->pict.yExt = -kept.yExt;
        }
    }
    GlobalUnlock(block);
    BOOL ok = PlPlayMetafile(dc, &placed, block);
    if ((picture = static_cast<PLMETAFILE *>(GlobalLock(block)))) {
        picture->pict = kept;
        GlobalUnlock(block);
    }
    return ok;
}

BOOL CALLBACK Cover_DefaultPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    const RECT &r = data->rect;
    HBITMAP background = PlLoadBitmap(g.hResources, kPictureBackground);
    HBITMAP emblem = PlLoadBitmap(g.hResources, kPictureEmblem);
    HBITMAP mask = PlLoadBitmap(g.hResources, kPictureEmblemMask);
    HDC mem = background ? CreateCompatibleDC(BookGetCompatibleDC(window)) : HDC{};
    bool ok = background && emblem && mask && mem;
    if (ok) {
        BITMAP bm{};
        GetObjectA(background, sizeof bm, &bm);
        HGDIOBJ old = SelectObject(mem, background);
        ok = StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, bm.bmWidth, bm.bmHeight,
                        SRCCOPY);
        SelectObject(mem, old);
        RECT upper{r.left, r.top, r.right, r.top + (r.bottom - r.top) / 2};
        ok = ok && PlDrawTransparentBitmap(dc, &upper, emblem, mask, kClear);
    }
    if (mem)
        DeleteDC(mem);
    for (HBITMAP b : {background, emblem, mask})
        if (b)
            DeleteObject(b);
    return ok ? TRUE : PlReportError(kErrObject, "default cover");
}

BOOL CALLBACK Cover_ClosingTextPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    LPSTR text = BookLoadString(g.hResources, kStrClosing);
    if (!text)
        return FALSE;
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, kFontClosing));
    int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = data->rect;
    DrawTextA(dc, text, -1, &r, kClosingFormat);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    BookFreeString(text);
    return TRUE;
}

int32_t CALLBACK Cover_BitmapPurge(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    if (HGLOBAL block = Block(data)) {
        PlFreeBitmap(block);
        data->owner13 = 0;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Cover_MetafilePurge(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    if (HGLOBAL block = Block(data)) {
        PlFreeMetafile(block);
        data->owner13 = 0;
    }
    return PUMP_CONTINUE;
}
