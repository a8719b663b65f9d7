// PicturePlus field objects: painting the field's picture, creation, the
// command states, picture files in and out, and the record's text.
#include "kestrane/formview/pictplus.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/imgman_ops.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/rich_text_hooks.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

constexpr int32_t kPpZoom100 = 16;
constexpr uint32_t kPpBoundsDevice = 0x40;
constexpr uint32_t kPpRepaintValue = 0x110;
constexpr uint32_t kPpDragEnd = 0x04, kPpFromFieldList = 0x40;
constexpr int64_t kPpHimetricPerInch = 2540, kPpPixelsPerInch = 96;
constexpr COLORREF kPpEditFrameColour = RGB(0, 0, 255);
// Commands of message 33.
enum : uint32_t { kPpEditCut = 768, kPpEditCopy = 769, kPpEditPaste = 770, kPpEditClear = 771 };
// Command ids whose states the object answers.
enum : uint32_t {
    kPpCmdCopy = 4202,
    kPpCmdCut = 4203,
    kPpCmdPaste = 4204,
    kPpCmdClear = 4205,
    kPpCmdExport = 4206,
    kPpCmdImport = 4207,
    kPpCmdSelectAll = 4211,
    kPpCmdInsertObject = 4212,
    kPpCmdPasteSpecial = 4213,
    kPpCmdFieldOptions = 5543,
};
// The drawing commands, offered while a drawing over the picture is edited;
// flags bit kPpNoDrawingTools keeps them off.
enum : uint32_t { kPpCmdDrawPen = 854, kPpCmdDrawEraser = 855, kPpCmdDrawColour = 5056, kPpCmdDrawWidth = 5528 };
constexpr uint16_t kPpNoDrawingTools = 0x0800;
// Clipboard formats a picture is pasted from, in the order tried.
constexpr UINT kPpClipTiff = 6, kPpClipMetafile = 3, kPpClipBitmap = 2;

AJoin *PpJoin() { return static_cast<AJoin *>(AppState().currentJoin); }
FieldID PpField(const DesignObject *o) { return FieldDataWord(o, kFbFieldId); }

const char *PpText(const DesignObject *o) {
    const uint8_t *p = FieldData(o);
    return p ? reinterpret_cast<const char *>(p + kPpText) : "";
}

bool PpHeader(HGLOBAL block, PictureBlock *h) {
    kst::Locked<uint8_t> p(block);
    return p && ReadPictureHeader(p.get(), GlobalSize(block), h);
}

ObjectResult PpCreate(DesignObject *o, uint32_t flags, const PicturePlusCreateSpec *spec) {
    AJoin *join = PpJoin();
    if (!spec || !join)
        return 0;
    auto *block =
        static_cast<uint8_t *>(SubAlloc(kSubZeroFill, kFieldDataPrefix + kPictureFieldFixedPart + 1, join->subHeap));
    if (!block)
        return 0;
    o->kindData = reinterpret_cast<uintptr_t>(block);
    SetFieldDataWord(o, kFbFieldId, spec->field);
    o->style = ObjectDrawStyle{};
    o->flags = spec->flags;
    o->flags2 = 0;
    o->styleRef = -1;
    if (spec->styleRef != -1)
        SendObjectMessage(o, ObjMsgStyleRef, kMsgSet, uintptr_t(spec->styleRef));
    RECT r = spec->rect;
    if (flags) {
        r.right = r.left + kPicturePlusDefaultSize;
        r.bottom = r.top + kPicturePlusDefaultSize;
    }
    SetObjectRect(o, r);
    std::memset(o->macroSlot, 0, sizeof o->macroSlot);
    return 1;
}

// Frame, fill and shadow of the object's style around device rectangle r;
// with frameOnly the frame alone (a null brush).
void PpDrawFrame(DesignObject *o, HDC dc, const RECT &r, bool frameOnly) {
    ObjectDrawStyle style = o->style;
    if (frameOnly)
        style.fillColour = kColourNone;
    else
        DrawObjectShadow(o, &Rectangle, r);
    SelectDrawStyle(style, 0);
    DrawRectWithStyle(dc, r.left, r.top, r.right, r.bottom, style);
}

// The field's display name in the system font on white, centred.
void PpDrawFieldName(DesignObject *o, HDC dc, const RECT &r) {
    char name[256] = "";
    if (!PpJoin() || PpField(o) == kNoField || JoinFieldDisplayName(PpJoin(), PpField(o), name, sizeof name, 0) <= 0)
        return;
    const int saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT box = r;
    DrawTextA(dc, name, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

// An image value through the image manager: its natural size (pixels at
// the zoom) fitted by the fit bits, or without them the part of the image
// that the frame holds, from its top-left corner.
void PpDrawImage(DesignObject *o, HDC dc, HGLOBAL value, const char *type, const RECT &frame, bool printing) {
    HGLOBAL image = ImgOpenSolo(&value, type);
    if (!image)
        return;
    uint8_t info[40] = {};
    uint32_t imageFlags = 0;
    if (ImgGetInfoCopy(image, info, &imageFlags)) {
        int32_t w = 0, h = 0;
        std::memcpy(&w, info + 4, 4);
        std::memcpy(&h, info + 8, 4);
        h = h < 0 ? -h : h;
        const int32_t zoom = printing ? kPpZoom100 : std::max(CurrentZoomDivisor(), 1);
        const int32_t naturalW = static_cast<int32_t>(int64_t{w} * kPpZoom100 / zoom);
        const int32_t naturalH = static_cast<int32_t>(int64_t{h} * kPpZoom100 / zoom);
        const int32_t frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
        if (w > 0 && h > 0 && naturalW > 0 && naturalH > 0 && frameW > 0 && frameH > 0) {
            RECT source{0, 0, w - 1, h - 1};
            RECT shown{0, 0, naturalW, naturalH};
            if (o->flags & (kPictShrinkToFit | kPictStretchToFit)) {
                const RECT fitted = FitExtent(shown, RECT{0, 0, frameW, frameH}, o->flags);
                shown = RECT{0, 0, fitted.right + 1, fitted.bottom + 1};
            } else {
                shown.right = std::min(naturalW, frameW);
                shown.bottom = std::min(naturalH, frameH);
                source.right = static_cast<int32_t>(int64_t{shown.right} * w / naturalW) - 1;
                source.bottom = static_cast<int32_t>(int64_t{shown.bottom} * h / naturalH) - 1;
            }
            RECT place{0, 0, frameW, frameH};
            AlignPictureInFrame(o->flags, &place, shown);
            const RECT dest{frame.left + place.left, frame.top + place.top, frame.left + place.left + shown.right,
                            frame.top + place.top + shown.bottom};
            const int saved = SaveDC(dc);
            if (!(o->flags & kPictShrinkToFit))
                IntersectClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
            if (printing)
                ImgDrawForPrinter(image, dc, &dest, &source);
            else
                ImgDrawForScreen(image, dc, &dest, &source);
            RestoreDC(dc, saved);
        }
    }
    ImgClose(image);
}

HGLOBAL PpDrawingBlock(DesignObject *o, HMETAFILE strokes);
AJoinRecord *PpCurrentRecord();

// The strokes of the drawing window still open over the object, drawn as
// the drawing over the picture.
void PpDrawLiveDrawing(DesignObject *o, HDC dc, const RECT &frame, HWND window) {
    HMETAFILE strokes = CopyPictureDrawing(window);
    if (!strokes)
        return;
    if (HGLOBAL block = PpDrawingBlock(o, strokes)) {
        const int32_t zoom = dc == AppState().referenceDC ? CurrentZoomDivisor() : kPpZoom100;
        DrawPictureBlock(dc, block, frame, o->flags, ObjPictPlus, zoom, true);
        GlobalFree(block);
    }
    DeleteMetaFile(strokes);
}

ObjectResult PpPaint(DesignObject *o, uint32_t flags, uintptr_t data) {
    HDC dc = AppState().viewDC;
    if (!dc)
        return 0;
    if ((flags & kPpPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return 0;
    const RECT device = DocRectToDevice(GetObjectRect(o));
    // No SaveDC around the paint: the style's cached pen and brush stay
    // selected as the drawing cache believes.
    if (!(flags & kPpPaintNoStyle))
        PpDrawFrame(o, dc, device, false);
    const auto *visit = reinterpret_cast<const RecordInstance *>(data);
    if (flags & kPpPaintValue) {
        auto *record = visit ? static_cast<AJoinRecord *>(visit->record) : nullptr;
        // While the current record's drawing is being made, the drawing
        // shown is the window's, not the stored one.
        const HWND live = (o->flags & kPictDrawingAllowed) && record && record == PpCurrentRecord()
                              ? PictureDrawingWindow(o)
                              : HWND();
        uint32_t size = 0;
        if (HGLOBAL value = PicturePlusValue(o, record, &size)) {
            const bool printing = AppState().printDC && dc == AppState().printDC;
            if (IsRichTextValue(value)) {
                if (RichTextHooks().paint)
                    RichTextHooks().paint(o, value, flags, data);
            } else {
                PaintPicturePlusValue(o, dc, value, device, printing, !live);
            }
            ReleaseFieldValueHandle(value, PpField(o), record);
        }
        if (live)
            PpDrawLiveDrawing(o, dc, device, live);
    } else {
        PpDrawFieldName(o, dc, device);
    }
    PpDrawFrame(o, dc, device, true);
    return 0;
}

// The record whose field the file commands work on.
AJoinRecord *PpCurrentRecord() {
    DocumentData *d = Doc();
    return d ? static_cast<AJoinRecord *>(d->editState.record) : nullptr;
}

// Message 39.
ObjectResult PpCommandState(DesignObject *o, uint32_t command, uintptr_t data) {
    const DocumentData *d = Doc();
    if (d && (d->modeWord & kModeDesign)) {
        switch (command) {
        case kPpCmdCopy:
        case kPpCmdCut:
        case kPpCmdClear:
        case kPpCmdSelectAll:
        case kPpCmdFieldOptions:
            return 1;
        default:
            return 0;
        }
    }
    AJoin *join = PpJoin();
    const AFieldEntry *entry = join && PpField(o) != kNoField ? JoinGetField(join, PpField(o)) : nullptr;
    const bool writable = entry && !(entry->options & kFieldOptReadOnly);
    // data only tells whether the object is being edited; the value is the
    // current record's.
    AJoinRecord *record = data ? PpCurrentRecord() : nullptr;
    switch (command) {
    case kPpCmdDrawPen:
    case kPpCmdDrawEraser:
    case kPpCmdDrawColour:
    case kPpCmdDrawWidth:
        if (data && (o->flags & kPictDrawingAllowed) && !(o->flags & kPpNoDrawingTools))
            return 1;
        break;
    case kPpCmdPaste:
        for (UINT format : {kPpClipTiff, kPpClipMetafile, kPpClipBitmap})
            if (IsClipboardFormatAvailable(format))
                return format;
        return 0;
    case kPpCmdCopy:
    case kPpCmdCut:
    case kPpCmdSelectAll:
    case kPpCmdExport: {
        if (!data)
            return 0;
        uint32_t size = 0;
        HGLOBAL value = PicturePlusValue(o, record, &size);
        if (!value)
            return PictureDrawingWindow(o) ? 1 : 0;
        ReleaseFieldValueHandle(value, PpField(o), record);
        return 1;
    }
    case kPpCmdImport:
    case kPpCmdFieldOptions:
        return 1;
    case kPpCmdInsertObject:
        return writable ? 2 : 1;
    case kPpCmdPasteSpecial:
        return writable ? 1 : 0;
    default:
        break;
    }
    return BoundFieldObjectProc(o, ObjMsgCommandState, command, data);
}

// Message 45: the file's picture into the field.
ObjectResult PpImport(DesignObject *o, const PictureImport *file) {
    AJoinRecord *record = PpCurrentRecord();
    if (!file || !file->path || !record)
        return 1;
    uint32_t size = 0;
    HGLOBAL block = ReadPictureFile(file->path, &size);
    if (!block)
        return 1;
    if (!StorePicturePlusValue(o, record, block)) {
        GlobalFree(block);
        return 1;
    }
    SendObjectMessage(o, ObjMsgInvalidate, kPpRepaintValue, 0);
    return 0;
}

// Whether the file name ends in "." and the type (any case).
bool PpHasExtension(const char *path, const char *type) {
    const char *dot = std::strrchr(path, '.');
    return dot && !std::strchr(dot, '/') && lstrcmpiA(dot + 1, type) == 0;
}

// Message 49: the field's picture into a file of its own type, or of the
// bitmap type.
ObjectResult PpExport(DesignObject *o, const PictureImport *file) {
    AJoinRecord *record = PpCurrentRecord();
    if (!file || !file->path || !record)
        return 0;
    uint32_t size = 0;
    HGLOBAL value = PicturePlusValue(o, record, &size);
    PictureBlock h;
    if (!value || !PpHeader(value, &h)) {
        ReleaseFieldValueHandle(value, PpField(o), record);
        return 0;
    }
    bool written = false;
    if (PpHasExtension(file->path, h.typeName)) {
        METAFILEPICT pict{};
        if (std::strcmp(h.typeName, kMetafileType) == 0 && h.tag == kPictureWithDrawing &&
            BlockMetafilePicture(value, &pict)) {
            // One metafile holding the picture and its drawing.
            HGLOBAL combined = PackMetafileBlock(&pict, false);
            DeleteMetaFile(pict.hMF);
            written = combined && WritePictureBlockToFile(file->path, combined);
            if (combined)
                GlobalFree(combined);
        } else {
            written = WritePictureBlockToFile(file->path, value);
        }
    } else if (PpHasExtension(file->path, kBitmapType)) {
        HBITMAP bitmap = BitmapFromBlock(value, o);
        HGLOBAL bits = bitmap ? MakeBitmapBlock(bitmap, 0, 0, HPALETTE()) : HGLOBAL();
        written = bits && WritePictureBlockToFile(file->path, bits);
        if (bits)
            GlobalFree(bits);
        if (bitmap)
            DeleteObject(bitmap);
    }
    ReleaseFieldValueHandle(value, PpField(o), record);
    return written ? 1 : 0;
}

// Message 67.
ObjectResult PpRecordText(DesignObject *o, uint32_t flags, uintptr_t data) {
    const char *text = PpText(o);
    if (flags & kPpTextCopy) {
        if (char *out = reinterpret_cast<char *>(data))
            std::strcpy(out, text);
        return 1;
    }
    if (flags & kPpTextStore) {
        const char *given = reinterpret_cast<const char *>(data);
        AJoin *join = PpJoin();
        if (!given || !join || !FieldData(o))
            return 0;
        const size_t n = std::strlen(given);
        auto *block = static_cast<uint8_t *>(
            SubAlloc(kSubZeroFill, uint32_t(kFieldDataPrefix + kPictureFieldFixedPart + n + 2), join->subHeap));
        if (!block)
            return 0;
        // The old block goes back with the join's sub-heap.
        std::memcpy(block, reinterpret_cast<const uint8_t *>(o->kindData), kFieldDataPrefix + kPictureFieldFixedPart);
        std::memcpy(block + kFieldDataPrefix + kPpText, given, n + 1);
        o->kindData = reinterpret_cast<uintptr_t>(block);
        return 1;
    }
    return ObjectResult(std::strlen(text) + 1);
}

// Message 8: the rectangle dragged with the picture tool (or dropped from
// the field list, flag 0x40) becomes a picture field of the dropped field or
// of the first picture field of the view's table.
ObjectResult PpCreateByDrag(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto *request = reinterpret_cast<const TrackingRequest *>(data);
    if (!request)
        return 0;
    const CreateRecord *tracked = TrackRubberBand(OutlineCallback, nullptr, o, *request, flags);
    if (!(flags & kPpDragEnd) || !tracked)
        return 0;
    const bool dropped = flags & kPpFromFieldList;
    RECT r = tracked->rect;
    if (r.right <= r.left || r.bottom <= r.top) {
        r.right = r.left + kPicturePlusDefaultSize;
        r.bottom = r.top + kPicturePlusDefaultSize;
    }
    PicturePlusCreateSpec spec;
    spec.rect = r;
    const ViewData *v = View();
    const auto *root = v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
    spec.field = dropped ? FieldID(DesignTracking().draggedField)
                         : FirstPictureField(PpJoin(), TableID(root && root->tableNumber ? root->tableNumber : 1));
    if (!SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)))
        return 0;
    if (HWND view = AppState().currentViewWindow)
        UpdateWindow(view);
    return 1;
}

// Puts the picture on the clipboard: its metafile picture (a metafile
// with any drawing played over it) and a bitmap. False when nothing went.
bool PpPutOnClipboard(DesignObject *o, HGLOBAL value) {
    if (!OpenClipboard(AppState().mainFrame))
        return false;
    EmptyClipboard();
    bool placed = false;
    METAFILEPICT pict{};
    if (BlockMetafilePicture(value, &pict)) {
        HGLOBAL holder = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
        if (holder) {
            *kst::Locked<METAFILEPICT>(holder).get() = pict;
            if (SetClipboardData(kPpClipMetafile, HANDLE::FromValue(holder.Value()))) {
                placed = true;
            } else {
                GlobalFree(holder);
                DeleteMetaFile(pict.hMF);
            }
        } else {
            DeleteMetaFile(pict.hMF);
        }
    }
    if (HBITMAP bitmap = BitmapFromBlock(value, o)) {
        if (SetClipboardData(kPpClipBitmap, HANDLE::FromValue(bitmap.Value())))
            placed = true;
        else
            DeleteObject(bitmap);
    }
    CloseClipboard();
    return placed;
}

// Message 109 without OLE: the clipboard's picture of format into the field.
ObjectResult PpPaste(DesignObject *o, UINT format) {
    AJoinRecord *record = PpCurrentRecord();
    if (!record || !format || !OpenClipboard(AppState().mainFrame))
        return 0;
    HANDLE data = GetClipboardData(format);
    HGLOBAL block = data ? MakePictureBlock(format, data, nullptr) : HGLOBAL();
    CloseClipboard();
    if (!block)
        return 0;
    if (!StorePicturePlusValue(o, record, block)) {
        GlobalFree(block);
        return 0;
    }
    SendObjectMessage(o, ObjMsgInvalidate, kPpRepaintValue, 0);
    return 1;
}

// Message 33 (no drawing window is ever open): paste the format the command
// state offers; cut, copy and clear read the value; cut and clear empty
// the field.
ObjectResult PpEdit(DesignObject *o, uint32_t flags, uintptr_t data);

// Runs work on the stored value: a drawing being made is stored first (the
// edit ended) and taken up again afterwards (a new begin).
template <typename Work> ObjectResult PpOnStoredValue(DesignObject *o, Work work) {
    if (!PictureDrawingWindow(o))
        return work();
    PpEdit(o, kPpEditEnd, 0);
    const ObjectResult result = work();
    PpEdit(o, kPpEditBegin, 0);
    return result;
}

ObjectResult PpClipboardCommand(DesignObject *o, uint32_t command) {
    AJoinRecord *record = PpCurrentRecord();
    if (HWND window = PictureDrawingWindow(o)) {
        // Clear drops the strokes when there are some; anything else runs on
        // the stored value between an end and a new begin of the edit.
        if (command == kPpEditClear && SendMessageA(window, WM_CLEAR, 0, 0))
            return 1;
        return PpOnStoredValue(o, [&] { return PpClipboardCommand(o, command); });
    }
    if (command == kPpEditPaste) {
        const UINT format = UINT(PpCommandState(o, kPpCmdPaste, reinterpret_cast<uintptr_t>(record)));
        if (!format)
            return 0;
        // A picture the program cannot make of the first format offered (a
        // TIFF) is made of the next one offered.
        if (SendObjectMessage(o, ObjMsgPastePicture, format, 0))
            return 1;
        for (UINT f : {kPpClipMetafile, kPpClipBitmap})
            if (f != format && IsClipboardFormatAvailable(f) && SendObjectMessage(o, ObjMsgPastePicture, f, 0))
                return 1;
        return 0;
    }
    if (command != kPpEditCut && command != kPpEditCopy && command != kPpEditClear)
        return 0;
    uint32_t size = 0;
    HGLOBAL value = PicturePlusValue(o, record, &size);
    if (!value)
        return 0;
    ObjectResult result = 1;
    if (command != kPpEditClear)
        result = PpPutOnClipboard(o, value) ? 1 : 0;
    ReleaseFieldValueHandle(value, PpField(o), record);
    if (command == kPpEditCopy || !result)
        return result;
    FieldConversion conversion{};
    if (SetRecordFieldValue(record, PpField(o), "", &conversion, 0) != 0)
        return 0;
    SendObjectMessage(o, ObjMsgInvalidate, kPpRepaintValue, 0);
    return 1;
}

// The object's rectangle in the view window's client pixels.
RECT PpClientRect(DesignObject *o) {
    RECT r = DocRectToDevice(GetObjectRect(o));
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// The drawing over the picture as a block: tag kDrawingPicture, extents
// the object's size at 100 % in 0.01 mm.
HGLOBAL PpDrawingBlock(DesignObject *o, HMETAFILE strokes) {
    const RECT r = GetObjectRect(o);
    const auto hundredths = [](int32_t units) {
        return static_cast<LONG>(int64_t{units} / kDocUnitsPerPixel * kPpHimetricPerInch / kPpPixelsPerInch);
    };
    METAFILEPICT pict{MM_ANISOTROPIC, hundredths(r.right - r.left), hundredths(r.bottom - r.top), strokes};
    return PackMetafileBlock(&pict, true);
}

// The edit frame: a blue frame two pixels outside the object, three pixels
// wide, drawn inverting (a second drawing takes it away), inside the view
// window's client area.
void PpDrawEditFrame(DesignObject *o) {
    HDC dc = AppState().viewDC;
    HWND view = AppState().currentViewWindow;
    RECT r = DocRectToDevice(GetObjectRect(o));
    if (!dc || r.bottom == r.top)
        return;
    const int32_t p = PixelInUnits(dc);
    const int32_t limit = 0x7FFF - 2 * p;
    r.top = std::clamp<int32_t>(r.top, -limit, limit);
    r.bottom = std::clamp<int32_t>(r.bottom, -limit, limit);
    const int saved = SaveDC(dc);
    if (view) {
        RECT client{};
        GetClientRect(view, &client);
        DPtoLP(dc, reinterpret_cast<POINT *>(&client), 2);
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    }
    HPEN pen = CreatePen(PS_SOLID, 3 * p, kPpEditFrameColour);
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, r.left - 2 * p, r.top - 2 * p, r.right + 2 * p, r.bottom + 2 * p);
    RestoreDC(dc, saved);
    DeleteObject(pen);
}

ObjectResult PpEditWindow(DesignObject *o, uint32_t flags, uintptr_t data);

// Message 15: the rich-text hook first (when it asks, the object's frame is
// drawn again on the side of the edit frame that keeps it visible), the
// edit frame, then the drawing window.
ObjectResult PpEdit(DesignObject *o, uint32_t flags, uintptr_t data) {
    const bool reframe = RichTextHooks().editFrame && RichTextHooks().editFrame(o, ObjMsgEdit, flags, data) != 0;
    HDC dc = AppState().viewDC;
    const auto redrawFrame = [&] {
        if (reframe && dc)
            PpDrawFrame(o, dc, DocRectToDevice(GetObjectRect(o)), false);
    };
    if (!(flags & kPpEditEnd))
        redrawFrame();
    if (flags & kPpEditFrame) {
        PpDrawEditFrame(o);
        if (HWND window = PictureDrawingWindow(o); window && (flags & kPpEditRepaintWindow))
            InvalidateRect(window, nullptr, TRUE);
    }
    if (flags & kPpEditEnd)
        redrawFrame();
    return PpEditWindow(o, flags, data);
}

// Message 15's drawing window: made on a begin, its strokes stored on an end.
// While its drawing window is open the object is the document's edited
// object and the window its edit window, as an open text editor is: the
// properties palette then offers the drawing pen.
void PpTakeEditState(DesignObject *o, HWND window) {
    DocumentData *d = Doc();
    if (!d)
        return;
    d->editState.activeEditor = window.Value();
    if (const uint16_t index = ObjectIndexOf(o))
        d->editState.editObjectIndex = index;
}

void PpLeaveEditState(DesignObject *o, HWND window) {
    DocumentData *d = Doc();
    if (!d || d->editState.activeEditor != window.Value())
        return;
    d->editState.activeEditor = 0;
    if (const uint16_t index = ObjectIndexOf(o); index && d->editState.editObjectIndex == index)
        d->editState.editObjectIndex = 0;
}

ObjectResult PpEditWindow(DesignObject *o, uint32_t flags, uintptr_t data) {
    HWND window = PictureDrawingWindow(o);
    // data: the record being edited, as the form view hands it.
    auto *record = data ? reinterpret_cast<AJoinRecord *>(data) : PpCurrentRecord();
    if (flags & kPpEditBegin) {
        HWND view = AppState().currentViewWindow;
        if (!(o->flags & kPictDrawingAllowed)) {
            // No drawing: no edit window in the edit state.
            if (DocumentData *d = Doc())
                d->editState.activeEditor = 0;
            return 1;
        }
        if (window || !view)
            return 1;
        // The drawing so far goes into the new window's recording.
        uint32_t size = 0;
        HGLOBAL value = PicturePlusValue(o, record, &size);
        HMETAFILE earlier = value ? MetafileFromBlock(value, nullptr, true) : HMETAFILE();
        ReleaseFieldValueHandle(value, PpField(o), record);
        const RECT r = PpClientRect(o), natural = DocRectToDeviceAt100(GetObjectRect(o));
        PictureDrawingParams params{earlier, SIZE{natural.right - natural.left, natural.bottom - natural.top},
                                    ObjectIndexOf(o)};
        window =
            CreateWindowExA(WS_EX_TRANSPARENT, kPictureDrawingClass, "", WS_CHILD | WS_VISIBLE, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, view,
                            HMENU::FromValue(uint32_t(kPictureDrawingWindowId)), AppState().programInstance, &params);
        if (earlier)
            DeleteMetaFile(earlier);
        if (!window)
            return 1;
        SetPropA(window, kIsFieldObjectProperty, HANDLE::FromValue(PpField(o)));
        ValidateRect(window, nullptr);
        SetFieldPrefixWord(o, kPrefixEditWindow, window.Value());
        PpTakeEditState(o, window);
        return 1;
    }
    if (!(flags & kPpEditEnd) || !window)
        return 0;
    // The strokes are copied, the window recording on: a drawing the record
    // refuses stays in its window, the field keeping its edit, so that no
    // leave of the record loses it or stores it into another record.
    const bool drawn = PictureDrawingMade(window);
    HMETAFILE strokes = drawn && !(flags & kPpEditDiscard) && record ? CopyPictureDrawing(window) : HMETAFILE();
    ObjectResult result = 0;
    if (strokes) {
        HGLOBAL drawing = PpDrawingBlock(o, strokes);
        uint32_t size = 0;
        HGLOBAL value = PicturePlusValue(o, record, &size);
        PictureBlock h;
        HGLOBAL stored = drawing;
        if (value && PpHeader(value, &h) && h.tag != kDrawingPicture && drawing) {
            // The picture keeps only the new drawing.
            uint32_t joinedSize = 0;
            HGLOBAL joined = AppendDrawingBlock(value, drawing, &joinedSize);
            stored = joined != value ? joined : HGLOBAL();
            GlobalFree(drawing);
        }
        ReleaseFieldValueHandle(value, PpField(o), record);
        if (stored && !StorePicturePlusValue(o, record, stored)) {
            GlobalFree(stored);
            result = 1;
        } else if (stored) {
            SendObjectMessage(o, ObjMsgInvalidate, kPpRepaintValue, 0);
        }
    }
    if (strokes)
        DeleteMetaFile(strokes);
    if (result)
        return result; // refused: the window and its strokes stay
    if (HMETAFILE rest = TakePictureDrawing(window, nullptr))
        DeleteMetaFile(rest);
    RemovePropA(window, kIsFieldObjectProperty);
    PpLeaveEditState(o, window);
    DestroyWindow(window);
    SetFieldPrefixWord(o, kPrefixEditWindow, 0);
    return result;
}

} // namespace

HWND PictureDrawingWindow(const DesignObject *object) {
    return HWND::FromValue(FieldPrefixWord(object, kPrefixEditWindow));
}

FieldID FirstPictureField(AJoin *join, TableID table) {
    const uint16_t count = join ? JoinGetFieldCount(join, table) : 0;
    for (uint16_t n = 1; n <= count; ++n)
        if (JoinGetFieldType(join, MakeFieldID(table, n)) == kPicturePlusFieldType)
            return MakeFieldID(table, n);
    return kNoField;
}

HGLOBAL PicturePlusValue(DesignObject *o, AJoinRecord *record, uint32_t *size) {
    if (size)
        *size = 0;
    if (!o || !record || !FieldData(o) || PpField(o) == kNoField)
        return HGLOBAL();
    HGLOBAL value = GetFieldValueHandle(PpField(o), record, size);
    PictureBlock h;
    if (value && !PpHeader(value, &h)) {
        // An emptied field keeps an empty value: no picture.
        ReleaseFieldValueHandle(value, PpField(o), record);
        if (size)
            *size = 0;
        return HGLOBAL();
    }
    return value;
}

bool StorePicturePlusValue(DesignObject *o, AJoinRecord *record, HGLOBAL block) {
    PictureBlock h;
    if (!o || !record || !block || PpField(o) == kNoField || !PpHeader(block, &h))
        return false;
    // A picture with a drawing runs on past its own size: the drawing's
    // block follows it.
    uint32_t size = h.totalSize;
    if (h.tag == kPictureWithDrawing) {
        kst::Locked<uint8_t> p(block);
        const size_t room = GlobalSize(block);
        PictureBlock drawing;
        if (!p || !ReadPictureHeader(p.get() + h.totalSize, room - h.totalSize, &drawing))
            return false;
        size += drawing.totalSize;
    }
    return SetRecordFieldFromHandle(PpField(o), record, block, size, kFieldValueBytes) != 0;
}

void PaintPicturePlusValue(DesignObject *o, HDC dc, HGLOBAL value, const RECT &frame, bool printing, bool withDrawing) {
    PictureBlock h;
    if (!PpHeader(value, &h) || std::strcmp(h.typeName, kOleType) == 0)
        return;
    const int32_t zoom = dc == AppState().referenceDC ? CurrentZoomDivisor() : kPpZoom100;
    if (std::strcmp(h.typeName, kMetafileType) == 0) {
        if (h.tag != kDrawingPicture)
            DrawPictureBlock(dc, value, frame, o->flags, ObjPictPlus, zoom, false);
    } else if (h.tag != kDrawingPicture && IsSupportedImageType(h.typeName)) {
        PpDrawImage(o, dc, value, h.typeName, frame, printing);
    }
    if (withDrawing && (o->flags & kPictDrawingAllowed) && (h.tag == kPictureWithDrawing || h.tag == kDrawingPicture))
        DrawPictureBlock(dc, value, frame, o->flags, ObjPictPlus, zoom, true);
}

namespace {

// The part edited in place is the drawing over the picture: the view's
// drawing pen takes the members of the style that the mask names.
ObjectResult PpPartStyle(uint32_t flags, uintptr_t data) {
    const auto *record = reinterpret_cast<const PartStyleRecord *>(data);
    ViewData *v = View();
    if (!(flags & kMsgSet) || !record || !record->style || !v)
        return 0;
    CopyStyleAttributes(&v->drawingPenStyle, *record->style, uint16_t(flags >> 16));
    return 1;
}

// The value a rich-text hook asks about: the field's of the current record.
HGLOBAL PpRichTextValue(DesignObject *o, uintptr_t) {
    uint32_t size = 0;
    return PicturePlusValue(o, PpCurrentRecord(), &size);
}
void PpReleaseRichTextValue(DesignObject *o, HGLOBAL value) {
    ReleaseFieldValueHandle(value, PpField(o), PpCurrentRecord());
}

ObjectResult PpOwnProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return PpCreate(o, flags, reinterpret_cast<const PicturePlusCreateSpec *>(data));
    case ObjMsgPaint:
        return PpPaint(o, flags, data);
    case ObjMsgTrackCreate:
        return PpCreateByDrag(o, flags, data);
    case ObjMsgInvalidate:
        if (flags & kPpBoundsDevice) {
            // The object's place in the view window: with the edit frame
            // around it while it is being edited, else just inside it.
            if (HWND view = AppState().currentViewWindow) {
                RECT r = PpClientRect(o);
                const DocumentData *d = Doc();
                const uint16_t index = ObjectIndexOf(o);
                const bool edited = d && index && (d->editState.editObjectIndex == index || d->focusObject == index);
                const int32_t grow = edited ? 3 : -1;
                InflateRect(&r, grow, grow);
                InvalidateRect(view, &r, TRUE);
            }
            return 0;
        }
        break;
    case ObjMsgEdit:
        return PpEdit(o, flags, data);
    case ObjMsgGetKind:
        return ObjPictPlus;
    case ObjMsgLoad:
        return BoundFieldObjectProc(o, message, flags, data) ? 1 : 0;
    case ObjMsgSave: {
        AJoin *join = PpJoin();
        if (FieldData(o) && (!join || JoinGetFieldType(join, PpField(o)) != kPicturePlusFieldType))
            SetFieldDataWord(o, kFbFieldId, kNoField);
        break;
    }
    case ObjMsgDrawFocus:
    case ObjMsgLabelBits:
    case ObjMsgFont:
    case 68:
        return 0;
    case ObjMsgCommandState:
        return PpCommandState(o, flags, data);
    case ObjMsgImportPicture:
        return PpOnStoredValue(o, [&] { return PpImport(o, reinterpret_cast<const PictureImport *>(data)); });
    case ObjMsgExportPicture:
        return PpOnStoredValue(o, [&] { return PpExport(o, reinterpret_cast<const PictureImport *>(data)); });
    case ObjMsgRecordText:
        return PpRecordText(o, flags, data);
    case ObjMsgEditCommand:
        return PpClipboardCommand(o, flags);
    case ObjMsgPastePicture:
        return PpPaste(o, UINT(flags));
    case ObjMsgPartStyle:
        return PpPartStyle(flags, data);
    default: {
        bool handled = false;
        const ObjectResult result = PictureOptionMessage(o, message, flags, data, &handled);
        if (handled)
            return result;
        break;
    }
    }
    return BoundFieldObjectProc(o, message, flags, data);
}

} // namespace

bool IsRichTextField(const DesignObject *object) {
    AJoin *join = PpJoin();
    if (!object || !join || !FieldData(object) || PpField(object) == kNoField)
        return false;
    const AFieldEntry *entry = JoinGetField(join, PpField(object));
    return entry && (entry->options & kFieldOptRichPicture);
}

// Rich-text fields go through the rich-text hooks around the procedure's
// own handling: the entry hook may take the message, the exit hook has the
// last word.
bool IsDrawingEditAllowed() {
    const DocumentData *d = Doc();
    DesignObject *o = d && d->editState.editObjectIndex ? ObjectAt(d->editState.editObjectIndex) : nullptr;
    return o && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjPictPlus &&
           SendObjectMessage(o, ObjMsgOption4, kMsgQuery, 0) != 0;
}

ObjectResult PicturePlusObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    BindRichTextExport();
    if (!RichTextValueSource()) {
        RichTextValueSource() = PpRichTextValue;
        RichTextValueRelease() = PpReleaseRichTextValue;
    }
    if (!IsRichTextField(o))
        return PpOwnProc(o, message, flags, data);
    const RichTextHookTable hooks = RichTextHooks();
    void *state = nullptr;
    int handled = 0;
    ObjectResult result = hooks.pre ? hooks.pre(o, message, flags, data, &state, &handled) : 0;
    if (!handled)
        result = PpOwnProc(o, message, flags, data);
    return hooks.post ? hooks.post(o, message, flags, data, state, result) : result;
}
