// Text objects: creation, storage, drawing and the messages of the kind.
#include "kestrane/objects/text_object.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/textlayout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/viewsvc/zoom.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

// Message 119's flag for the HTML form of the export.
constexpr uint32_t kExportHtml = 0x10000;
constexpr uint32_t kTrackEnds = 0x04;
constexpr uint32_t kStyleMaskShift = 16;
constexpr uint16_t kKindFlagBits = 0x0FFF;
constexpr uint16_t kAreaWordLayoutMark = 0x8000;
constexpr uint16_t kAreaCodeRoot = 1;
constexpr uint32_t kLayoutPlainText = 4, kLayoutGrowText = 36;
constexpr uint16_t kAttrBits = kObjAttr1000 | kObjAttr2000 | kObjAttr4000;
constexpr uint16_t kDateFormatMessage = 113, kFlags2BitsMessage = 46, kTextEditCommand = 33;
constexpr uint16_t kTextInsertMarker = 93, kTextMarkerCommand = 43, kTextPlaceEditor = 128;
constexpr uint32_t kAppendQuery = 0x4040, kAppendMarker = 0x0001;
constexpr int32_t kWidenCharacters = 10;
constexpr uint32_t kTextDisplayMarkers = 0x40000;
constexpr uint16_t kTextDeviceFrame = 53;
constexpr uint16_t kTextMapMarkerIds = 70, kTextMapMarkerFormats = 73;
constexpr uint32_t kFormatMarkerFlags = 0x80000014, kFormatStoredDates = 0x80000017,
                   kFormatRaiseTextHeight = 0x80000019, kFormatMarkerTabs = 0x8000004F;
constexpr uint16_t kTextSetCharFormatToo = 75, kTextGetCharFormatToo = 91;
constexpr uint16_t kTextValueMessage = 63;
constexpr uint16_t kTextControlColours = 23, kTextUnused71 = 71;
// Message 78's colour bits; 4 the text colour.
constexpr uint32_t kColourOfText = 0x0004, kColourBits = 0x000F;
constexpr uint16_t kTextGetText = 87, kTextSetText = 88, kTextInsertText = 86, kTextCommand = 24, kTextLineHeight = 107;
constexpr uint32_t kFontRootRequest = 0x0400, kSelectAllText = 0xFFFF0000u;
constexpr int32_t kRaisedFramePixels = 4, kDoubleFramePixels = 3, kLinePaddingPixels = 4;
constexpr size_t kMarkerNameRoom = 80, kMarkerValueRoom = 257;
// Formats of the stored form that the loader upgrades.
constexpr uint32_t kFormatLineColourKept = 0x8000001C;
constexpr uint32_t kFormatTextFieldOptions = 0x80000103;
constexpr uint32_t kTextFieldOptions = 15;
// Command ids of the text commands.
enum : uint32_t {
    kCmdSelectAllText = 4205,
    kCmdMarker4608 = 4608,
    kCmdMarker4609 = 4609,
    kCmdMarker4610 = 4610,
    kCmdMarker4614 = 4614,
    kCmdAlways854 = 854,
    kCmdAlways5056 = 5056,
    kCmdAlways5538 = 5538,
    kCmdOff855 = 855,
    kCmdOff5528 = 5528,
    kCmdOff5543 = 5543,
    kCmdMarkerFormat = 5544,
};

AJoin *TextJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

bool TextBrowseHidden(const DesignObject *o) {
    const DocumentData *d = Doc();
    return (o->flags2 & kObj2BrowseHidden) && d && (d->modeWord & kModeRecordsShown) && !(d->modeWord & kModeDesign);
}

// Root-container objects of a view showing its root container's data take
// their style through message 95 instead of 7.
bool TakesRootStyle(const DesignObject *o) {
    const DocumentData *d = Doc();
    return d && (d->displayFlags & kDisplayRootContainerData) && o->area.code == kAreaCodeRoot &&
           (o->areaWord & kAreaWordLayoutMark);
}

std::vector<uint8_t> BlockBytes(const DesignObject *o) {
    const uint8_t *b = TextBlockOf(o);
    return b ? std::vector<uint8_t>(b, b + TextBlockSize(b)) : std::vector<uint8_t>();
}

// The size of the letter W in the object's font, device units.
SIZE LetterSize(const DesignObject *o) {
    SelectDrawStyle(o->style, kSelectFont);
    SIZE size{};
    HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
    if (dc)
        GetTextExtentPoint32A(dc, "W", 1, &size);
    return size;
}

// The field options of a new text object, and of one from a document
// written before text objects kept them (message 41).
void ResetTextFieldOptions(DesignObject *o) { SendObjectMessage(o, ObjMsgBorderSides, kMsgSet, kTextFieldOptions); }

ObjectResult CreateTextObject(DesignObject *o, uint32_t flags, uintptr_t data) {
    const TextCreate *withText = (flags & kTextCreateWithText) ? reinterpret_cast<const TextCreate *>(data) : nullptr;
    const CreateRecord *record = withText ? withText->record : reinterpret_cast<const CreateRecord *>(data);
    const char *initial = withText ? withText->initialText : nullptr;
    if (!record)
        return 0;
    if (!initial) {
        const SIZE w = LetterSize(o);
        const int32_t zoom = CurrentZoomDivisor();
        if (record->rect.right - record->rect.left < w.cx * zoom ||
            record->rect.bottom - record->rect.top < w.cy * zoom)
            return 0;
    }
    if (!DefaultObjectProc(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(record)))
        return 0;
    o->flags = 0;
    o->flags2 = 0;
    std::fill(std::begin(o->macroSlot), std::end(o->macroSlot), uint16_t(0));
    SelectDrawStyle(o->style, kSelectFont);
    ResetTextFieldOptions(o);
    o->kindData = 0;
    if (!SetTextBlock(o, MakePlainTextBlock(initial ? initial : "", TextBlockHeader{})))
        return 0;
    if (initial && !*initial) {
        // An empty text starts one line of the current font high.
        RECT r = GetObjectRect(o);
        const int32_t line = ReferenceFontMetrics().tmHeight * CurrentZoomDivisor();
        if (line > 0) {
            r.bottom = r.top + line;
            SetObjectRect(o, r);
        }
    }
    return 1;
}

// Message 8: a rubber band whose height becomes a whole number of lines
// (at least one) and whose width at least one average character (else ten).
ObjectResult CreateTextObjectByDrag(DesignObject *o, uint32_t flags, uintptr_t data) {
    o->kindData = 0;
    const auto &track = ObjectServices().trackRubberBand;
    const ObjectResult tracked = track ? track(o, flags, data) : 0;
    if (!(flags & kTrackEnds) || !tracked)
        return 0;
    CreateRecord &record = ProcessCreateRecord();
    o->styleRef = kNoStyleRef;
    SelectDrawStyle(o->style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t zoom = CurrentZoomDivisor();
    const int32_t line = std::max<int32_t>(1, tm.tmHeight * zoom);
    RECT &r = record.rect;
    const int32_t height = r.bottom - r.top;
    const int32_t lines = std::max<int32_t>(1, (2 * height + line) / (2 * line));
    r.bottom = r.top + lines * line;
    const int32_t average = tm.tmAveCharWidth * zoom;
    if (r.right - r.left < average)
        r.right = r.left + kWidenCharacters * average;
    return SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record));
}

// The markers of a drawn text: merged with the record in browse (paint
// flag 0x10; the paint data's first word is the record), else shown as
// the editor shows them.
int MarkerModeOf(uint32_t flags, uintptr_t data, void **record) {
    *record = (flags & kPaintRecord) && data ? *reinterpret_cast<void *const *>(data) : nullptr;
    return (flags & kPaintRecord) ? kConvertMerge : kConvertToDisplay;
}

} // namespace

ObjectResult DrawRichTextObject(const DesignObject *o, const RECT &device, int markerMode, void *record, HWND given,
                                RECT *measured) {
    HWND control = given ? given : GetSharedTextControl(true, true);
    HWND view = AppState().currentViewWindow;
    const uint8_t *block = TextBlockOf(o);
    if (!control || (!given && !block) || (!measured && !view))
        return 0;
    if (!given) {
        const uint32_t size = TextBlockSize(block) - kTextHeaderSize;
        SendMessageA(control, TXM_LOADMEMORY, WPARAM(size), reinterpret_cast<LPARAM>(block + kTextHeaderSize));
        if (ReadTextBlockHeader(block).textFlags & kTextAnyMarkers)
            ConvertControlMarkers(control, markerMode, DocumentMarkerSource(record), nullptr);
    }
    const int32_t divisor = std::max(1, CurrentZoomDivisor());
    if (measured) {
        // The control reports its content's extent at 100 %: scaled here
        // to the view's zoom.
        const auto extent = uint32_t(SendMessageA(control, TXM_GETEXTENT, 0, 0));
        *measured = RECT{device.left, device.top, device.left + int32_t(LOWORD(extent)) * kZoomHundredPercent / divisor,
                         device.top + int32_t(HIWORD(extent)) * kZoomHundredPercent / divisor};
    } else {
        SendMessageA(control, TXM_SETZOOM, WPARAM(kZoomHundredPercent * 100 / divisor), 0);
        RECT r = device;
        if (HDC dc = AppState().viewDC)
            LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
        HWND parent = GetParent(control);
        if (!given)
            SetParent(control, view);
        SetWindowPos(control, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(control);
        SetWindowPos(control, HWND(), 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_HIDEWINDOW);
        if (!given) {
            SetParent(control, parent);
            SendMessageA(control, TXM_SETZOOM, 100, 0);
        }
    }
    if (!given)
        SetWindowTextA(control, "");
    return 1;
}

ObjectResult DrawTextObjectBody(DesignObject *o, uint32_t flags, uintptr_t data, uint32_t mode, const RECT &device,
                                RECT *measured) {
    const bool measuring = (mode & kBodyMeasure) && measured;
    HDC dc = AppState().viewDC;
    if (!measuring) {
        if (!dc)
            return 0;
        SelectDrawStyle(o->style, 0);
        DrawRectWithStyle(dc, device.left, device.top, device.right, device.bottom, o->style);
        if (mode & kBodyFrameOnly)
            return 1;
    }
    const uint8_t *block = TextBlockOf(o);
    if (!block)
        return 0;
    void *record = nullptr;
    const int markerMode = MarkerModeOf(flags, data, &record);
    const TextBlockHeader h = ReadTextBlockHeader(block);
    // Rich text on the screen is drawn (and measured) by the control;
    // printed, and when the control is missing, its characters are laid
    // out as plain text.
    const bool printing = (flags & kPaintOutput) || (dc && AppState().printDC && dc == AppState().printDC);
    if ((h.textFlags & kTextRich) && !printing) {
        EnsureTextControlLibrary();
        if (IsTextControlLibraryBound())
            return DrawRichTextObject(o, device, markerMode, record, HWND(), measuring ? measured : nullptr);
    }
    std::string text = TextBlockText(block);
    if (h.textFlags & kTextAnyMarkers) {
        std::string shown;
        ConvertTextMarkers(text, markerMode, DocumentMarkerSource(record), nullptr, &shown);
        text = shown;
    }
    const uint32_t layout = ((o->flags & kAttrBits) && (flags & kPaintOutput)) ? kLayoutGrowText : kLayoutPlainText;
    if (measuring)
        *measured = RECT{device.left, device.top, device.left, device.top};
    if (!text.empty())
        LayOutPlainText(text.c_str(), device, measuring ? measured : nullptr, layout, o->style, 0);
    return 1;
}

namespace {

ObjectResult PaintTextObject(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!AppState().viewDC)
        return 0;
    if ((flags & kPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return 0;
    const DocumentData *d = Doc();
    if (TextBrowseHidden(o))
        return 0;
    if (d && (d->modeWord & kModeDesign) && d->editState.activeEditor && d->editState.editObjectIndex &&
        TextBlockOf(o) == nullptr)
        return 0; // the object being edited shows its editor instead
    DrawTextObjectBody(o, flags, data, 0, DocRectToDevice(GetObjectRect(o)), nullptr);
    return 0;
}

// Message 119: the object's text handed to the view writers' collector,
// its markers merged with the record the visit (data) holds; a formatted
// text as the control's content (merged in the shared control when it has
// markers), a plain one as its characters. Flag 0x10000 asks for HTML.
// Browse-hidden objects give nothing in browse mode.
ObjectResult ExportTextObjectRtf(DesignObject *o, uint32_t flags, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    const uint8_t *block = TextBlockOf(o);
    if (!block || TextBrowseHidden(o))
        return 0;
    void *record = data ? *reinterpret_cast<void *const *>(data) : nullptr;
    const int html = (flags & kExportHtml) ? 1 : 0;
    const TextBlockHeader header = ReadTextBlockHeader(block);
    const bool markers = header.textFlags & kTextAnyMarkers;
    if (!(header.textFlags & kTextRich)) {
        std::string text = TextBlockText(block);
        if (markers) {
            std::string merged;
            ConvertTextMarkers(text, kConvertMerge, DocumentMarkerSource(record), nullptr, &merged);
            text = merged;
        }
        if (h.collectTextItem)
            h.collectTextItem(o, text.c_str(), html);
        return 0;
    }
    if (!h.collectTextObjectItem)
        return 0;
    if (!markers) {
        h.collectTextObjectItem(o, block + kTextHeaderSize, TextBlockSize(block) - kTextHeaderSize, html);
        return 0;
    }
    HWND control = GetSharedTextControl(true, true);
    if (!control)
        return 0;
    SendMessageA(control, TXM_LOADMEMORY, WPARAM(TextBlockSize(block) - kTextHeaderSize),
                 reinterpret_cast<LPARAM>(block + kTextHeaderSize));
    ConvertControlMarkers(control, kConvertMerge, DocumentMarkerSource(record), nullptr);
    std::vector<uint8_t> merged;
    const bool read = ReadTextBlockFromControl(control, &merged) && merged.size() > kTextHeaderSize;
    SetWindowTextA(control, "");
    if (read)
        h.collectTextObjectItem(o, merged.data() + kTextHeaderSize, uint32_t(merged.size() - kTextHeaderSize), html);
    return 0;
}

// A plain text of an old document: its line breaks become "\n" and its
// flags are rebuilt from the markers and TABs it holds.
void ConvertOldPlainText(DesignObject *o) {
    const uint8_t *block = TextBlockOf(o);
    if (!block || (ReadTextBlockHeader(block).textFlags & kTextRich))
        return;
    std::string text = TextBlockText(block);
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
        text.erase(at, 1);
    TextBlockHeader h;
    size_t at = 0, start = 0, end = 0;
    while (int kind = FindNextTextMarker(text, at, &start, &end, kScanStored)) {
        h.textFlags |= kTextAnyMarkers;
        if (kind == kMarkerField)
            h.textFlags |= kTextFieldMarkers;
        at = end;
    }
    if (text.find('\t') != std::string::npos)
        h.textFlags |= kTextHasTab;
    SetTextBlock(o, MakePlainTextBlock(text, h));
}

// Legacy "DATE" keywords become stored dates of the object's date format.
void ConvertOldDateKeywords(DesignObject *o) {
    MarkerFieldSource source = DocumentMarkerSource(nullptr);
    source.legacyDateFormat = uint16_t(o->flags & kKindFlagBits);
    ConvertObjectMarkers(o, kConvertOldDates, source);
}

// The "-" separators of old stored markers become TABs.
void ConvertOldMarkerSeparators(DesignObject *o) {
    ConvertObjectMarkers(o, kConvertOldSeparators, DocumentMarkerSource(nullptr));
}

// Texts of old documents: before 0x80000014 a plain text is rebuilt (its
// line breaks without returns, its flags found afresh); before 0x80000017
// legacy "DATE" keywords become stored dates of the object's date format;
// before 0x8000004F the "-" separators of stored markers become TABs.
void UpgradeOldTextMarkers(DesignObject *o, uint32_t version) {
    if (!TextBlockOf(o))
        return;
    if (version < kFormatMarkerFlags)
        ConvertOldPlainText(o);
    if (version < kFormatStoredDates)
        ConvertOldDateKeywords(o);
    if (version < kFormatMarkerTabs)
        ConvertOldMarkerSeparators(o);
}

// Old documents kept objects lower than their font: the bottom moves down
// to one line of the font.
void RaiseTextHeightToFont(DesignObject *o) {
    SelectDrawStyle(o->style, kSelectFont);
    const int32_t line = ReferenceFontMetrics().tmHeight * CurrentZoomDivisor();
    RECT r = GetObjectRect(o);
    if (line > 0 && r.bottom - r.top < line) {
        r.bottom = r.top + line;
        SetObjectRect(o, r);
    }
}

// Messages 70, 73 and 85: field identifiers mapped (texts with field
// markers), formats mapped (texts with markers), every stored marker
// reported (texts with field markers).
ObjectResult RemapTextMarkers(DesignObject *o, uint16_t message, uintptr_t data) {
    const auto *source = reinterpret_cast<const MarkerFieldSource *>(data);
    const uint8_t *block = TextBlockOf(o);
    if (!source || !block)
        return 0;
    const uint16_t flags = ReadTextBlockHeader(block).textFlags;
    const bool fields = flags & kTextFieldMarkers, any = flags & kTextAnyMarkers;
    if (message == kTextMapMarkerIds && fields)
        ConvertObjectMarkers(o, kConvertMapIds, *source);
    else if (message == kTextMapMarkerFormats && any)
        ConvertObjectMarkers(o, kConvertMapFormats, *source);
    else if (message == ObjMsgReportFields && fields)
        ConvertObjectMarkers(o, kConvertReport, *source);
    return 0;
}

// continued: a page of a continued text, whose later pages hold no block
// and whose text is code-page converted in every format.
ObjectResult LoadTextObject(DesignObject *o, uint32_t flags, uintptr_t data, bool continued) {
    auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
    AJoin *join = TextJoin();
    o->kindData = 0;
    if (!ctx || !ctx->stream || !join)
        return 0;
    void *raw = nullptr;
    uint32_t length = 0;
    if (StreamReadSubBlock(ctx->stream, 0, join->subHeap, &raw, &length, 0) != kDocOk)
        return 0;
    const auto *bytes = static_cast<const uint8_t *>(raw);
    if (bytes || !continued) {
        std::vector<uint8_t> block = bytes ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
        NormalizeTextBlock(&block);
        if (continued || (ctx->version == kDocFormatCurrent && !DocStreamConverted(ctx->stream)))
            MapTextBlockCodePage(&block, false);
        if (!SetTextBlock(o, block))
            return 0;
    }
    if (!DefaultObjectProc(o, ObjMsgLoad, flags, data))
        return 0;
    UpgradeOldTextMarkers(o, ctx->version);
    if (ctx->version <= kFormatRaiseTextHeight)
        RaiseTextHeightToFont(o);
    if (ctx->version < kFormatLineColourKept)
        o->style.lineColour = kColourNone;
    if (ctx->version < kFormatTextFieldOptions)
        ResetTextFieldOptions(o);
    return 1;
}

ObjectResult SaveTextObject(DesignObject *o, uint32_t flags, uintptr_t data, bool continued) {
    auto *ds = reinterpret_cast<DocStream *>(data);
    std::vector<uint8_t> block = BlockBytes(o);
    if (!ds || (block.empty() && !continued) || block.size() > 0xFFFF)
        return 0;
    if (!block.empty() && (continued || (DocStreamVersion(ds) == kDocFormatCurrent && !DocStreamConverted(ds))))
        MapTextBlockCodePage(&block, true);
    if (StreamWriteSubBlock(ds, block.empty() ? nullptr : block.data(), uint32_t(block.size())) != kDocOk)
        return 0;
    return DefaultObjectProc(o, ObjMsgSave, flags, data);
}

ObjectResult ReadTransferredText(DesignObject *o, uint32_t flags, uintptr_t data) {
    auto *m = reinterpret_cast<MemStream *>(data);
    o->kindData = 0;
    if (!m)
        return 0;
    uint32_t size = 0;
    const auto *bytes = static_cast<const uint8_t *>(MemStreamReadHeapBlock(m, &size));
    std::vector<uint8_t> block = bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    NormalizeTextBlock(&block);
    if (!SetTextBlock(o, block))
        return 0;
    return DefaultObjectProc(o, ObjMsgRead, flags, data);
}

// Style messages 7 and 95: copied in by the mask in the flags' high word,
// or out.
ObjectResult TextStyle(DesignObject *o, uint32_t flags, uintptr_t data) {
    auto *style = reinterpret_cast<ObjectDrawStyle *>(data);
    if (!style)
        return 0;
    HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr);
    if (flags & kMsgSet) {
        const uint16_t mask = uint16_t(flags >> kStyleMaskShift);
        CopyStyleAttributes(&o->style, *style, mask);
        // A new text colour reaches the text's own colours too.
        if (mask & kCopyTextColour)
            SetTextCharFormat(o, editor && !TextBlockOf(o) ? editor : HWND(), TextCharFormat{}, style);
        return 1;
    }
    TextCharFormat format;
    if (!GetTextCharFormat(o, editor && !TextBlockOf(o) ? editor : HWND(), &format, style))
        *style = o->style;
    return 1;
}

// Message 23: the DC set up with the object's colours; with a control, the
// text colour the control reports for its text first.
ObjectResult TextControlColours(const DesignObject *o, HDC dc, HWND control) {
    ObjectDrawStyle style = o->style;
    if (control && IsWindow(control)) {
        COLORREF colour = 0;
        if (SendMessageA(control, TXM_GETTEXTCOLOR, 0, reinterpret_cast<LPARAM>(&colour))) // 0: mixed
            style.textColour = colour;
    }
    return ObjectResult(SetControlColors(dc, style).Value());
}

// Messages 57 and 75 apply a character format, 74 and 91 read it (at the
// editor's selection while this object is edited).
ObjectResult TextCharFormatMessage(DesignObject *o, uint16_t message, uintptr_t data) {
    auto *format = reinterpret_cast<TextCharFormat *>(data);
    if (!format)
        return 0;
    HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr);
    if (!editor || TextBlockOf(o))
        editor = HWND();
    if (message == kTextSetCharFormat || message == kTextSetCharFormatToo) {
        SetTextCharFormat(o, editor, *format, nullptr);
        return 0;
    }
    return GetTextCharFormat(o, editor, format, nullptr) ? 1 : 0;
}

// The low 12 bits of a word: set from data with kMsgSet, else returned.
ObjectResult KindBits(uint16_t *word, uint32_t flags, uintptr_t data) {
    if (flags & kMsgSet) {
        *word = uint16_t((*word & ~kKindFlagBits) | (uint16_t(data) & kKindFlagBits));
        return 1;
    }
    return *word & kKindFlagBits;
}

ObjectResult Vertical(DesignObject *o, uint32_t flags, uintptr_t data) {
    const uint8_t *block = TextBlockOf(o);
    if (!block)
        return 0;
    TextBlockHeader h = ReadTextBlockHeader(block);
    if (!(flags & kMsgSet))
        return (h.textFlags & kTextVertical) ? 1 : 0;
    std::vector<uint8_t> bytes = BlockBytes(o);
    h.textFlags = uint16_t(data ? (h.textFlags | kTextVertical) : (h.textFlags & ~kTextVertical));
    bytes[2] = uint8_t(h.textFlags);
    bytes[3] = uint8_t(h.textFlags >> 8);
    SetTextBlock(o, bytes);
    return 0;
}

// The right and bottom of the object's text laid out from device (its
// left and top), markers as drawn in design; device's own right and bottom
// bound a plain text's layout.
POINT MeasureTextFrom(DesignObject *o, const RECT &device) {
    RECT measured{device.left, device.top, device.left, device.top};
    DrawTextObjectBody(o, 0, 0, kBodyMeasure, device, &measured);
    return POINT{measured.right, measured.bottom};
}

// Message 53 with flags 0x2000 or 0x4000: the object's device frame in
// the rectangle of the record being laid out: its left and top, and the
// right and bottom of its text as laid out (markers as drawn in design).
ObjectResult TextDeviceFrame(DesignObject *o, uint32_t flags, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    RECT *out = data && h.laidOutRecordRect ? h.laidOutRecordRect(data) : nullptr;
    const uint8_t *block = TextBlockOf(o);
    if (!(flags & (kMsgSet | kMsgQuery)) || !out || !block)
        return 0;
    const RECT device = DocRectToDevice(GetObjectRect(o));
    const POINT end = MeasureTextFrom(o, device);
    *out = RECT{device.left, device.top, end.x, end.y};
    return 1;
}

// Message 61: the width the text took when its edit ended (pixels at
// 100 %, as the resize tracker takes it) and one line of the font with the
// frame (document units).
ObjectResult GetTextMinimumSize(DesignObject *o, uintptr_t data) {
    auto *out = reinterpret_cast<RECT *>(data);
    if (!out)
        return 0;
    const int32_t zoom = CurrentZoomDivisor();
    int32_t frame = zoom;
    switch (o->style.lineStyle) {
    case kLineSolid:
        frame = o->style.lineWidth;
        break;
    case kLineRaised:
    case kLineSunken:
        frame = kRaisedFramePixels * zoom;
        break;
    case kLineDouble:
        frame = kDoubleFramePixels * zoom;
        break;
    default:
        break;
    }
    SelectDrawStyle(o->style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t line = (tm.tmHeight + tm.tmExternalLeading + kLinePaddingPixels) * zoom;
    const TextBlockHeader h = ReadTextBlockHeader(TextBlockOf(o));
    *out = RECT{0, 0, std::max<int32_t>(0, h.extentX) / kZoomHundredPercent, frame + line};
    return 1;
}

// The object's bottom moved down to its text's height as laid out in its
// width (as tall as the editor's layout box may be), never up, and no
// further than its area's bottom.
void GrowToMeasuredText(DesignObject *o) {
    const uint8_t *block = TextBlockOf(o);
    if (!block)
        return;
    RECT r = GetObjectRect(o);
    RECT device = DocRectToDevice(r);
    device.bottom = device.top + kTextLayoutHeight;
    const POINT end = MeasureTextFrom(o, device);
    const RECT measured = DeviceRectToDoc(RECT{device.left, device.top, end.x, end.y});
    int32_t bottom = r.top + (measured.bottom - measured.top);
    AreaRef area{};
    SendObjectMessage(o, ObjMsgAreaRef, kMsgQuery, reinterpret_cast<uintptr_t>(&area));
    const RECT limit = GetAreaRect(area);
    if (limit.bottom > limit.top)
        bottom = std::min(bottom, int32_t(limit.bottom - limit.top));
    if (bottom <= r.bottom)
        return;
    r.bottom = bottom;
    SetObjectRect(o, r);
}

// Message 48: the font of the text. Root-container objects of a view
// showing its data take only requests marked 0x0400, others only unmarked
// ones (0). The font record (height; typeface and font flags) is read from
// the text's character format (1: the record carries no agreement words,
// which an answer of 2 would promise the selection's walkers), or set:
// the object's style takes it,
// the text too (the open editor's selection, or the whole block), and the
// object grows to its text's measured height, never shrinking and no
// further than its area's bottom (1). Other requests answer 1.
ObjectResult TextObjectFont(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (TakesRootStyle(o) != ((flags & kFontRootRequest) != 0))
        return 0;
    auto *words = reinterpret_cast<uint32_t *>(data);
    HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr);
    if (flags & kMsgQuery) {
        if (!words)
            return 0;
        FontSpec font = o->style.font;
        TextCharFormat f;
        if (GetTextCharFormat(o, editor, &f, nullptr)) {
            if (f.sizeValid)
                font.height = f.size;
            if (f.typefaceValid)
                font.typeface = f.typeface;
            font.fontFlags = uint16_t((font.fontFlags & ~f.valid) | (f.style & f.valid));
        }
        words[0] = uint32_t(font.height);
        words[1] = uint32_t(font.typeface) | uint32_t(font.fontFlags) << 16;
        return 1;
    }
    if (!(flags & kMsgSet) || !words)
        return 1;
    o->style.font.height = int32_t(words[0]);
    o->style.font.typeface = uint16_t(words[1]);
    o->style.font.fontFlags = uint16_t(words[1] >> 16);
    TextCharFormat f;
    f.size = o->style.font.height;
    f.sizeValid = 1;
    f.typeface = o->style.font.typeface;
    f.typefaceValid = 1;
    f.style = o->style.font.fontFlags;
    f.valid = 0xFFFF;
    SetTextCharFormat(o, editor, f, nullptr);
    GrowToMeasuredText(o);
    return 1;
}

// The text handed out by message 87: a new movable block the caller frees.
bool HandOutText(const std::string &text, FieldTextRequest *request) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    auto *p = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return false;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    request->text = block;
    request->length = int32_t(text.size() + 1);
    request->owned = 1;
    return true;
}

// Message 87: the plain text of the object (the editor's while it is
// edited, with its selection; a rich text's characters, markers in display
// form with flag 0x40000).
ObjectResult GetTextObjectPlainText(DesignObject *o, uint32_t flags, FieldTextRequest *request) {
    if (!request)
        return 0;
    if (HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr); editor && !TextBlockOf(o)) {
        const LRESULT selection = SendMessageA(editor, TXM_GETSEL, 0, 0);
        request->selectionStart = std::min(LOWORD(selection), HIWORD(selection));
        request->selectionEnd = std::max(LOWORD(selection), HIWORD(selection));
        request->selectionLength = request->selectionEnd - request->selectionStart;
        return HandOutText(TextControlText(editor), request) ? 1 : 0;
    }
    const uint8_t *block = TextBlockOf(o);
    std::string text = TextBlockText(block);
    if (block && (flags & kTextDisplayMarkers) && (ReadTextBlockHeader(block).textFlags & kTextAnyMarkers)) {
        std::string shown;
        ConvertTextMarkers(text, kConvertToDisplay, DocumentMarkerSource(nullptr), nullptr, &shown);
        text = shown;
    }
    return HandOutText(text, request) ? 1 : 0;
}

// Message 88: a range of the text replaced (clamped into it), then the
// text handed out as 87 does.
ObjectResult ReplaceTextRange(DesignObject *o, uint32_t flags, FieldTextRequest *request) {
    if (!request || !request->replacement)
        return 0;
    auto clamp = [](int32_t v, size_t n) { return size_t(std::clamp<int64_t>(v, 0, int64_t(n))); };
    if (HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr); editor && !TextBlockOf(o)) {
        const size_t n = size_t(GetWindowTextLengthA(editor));
        const size_t from = clamp(request->replaceStart, n), to = std::max(from, clamp(request->replaceEnd, n));
        SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(uint16_t(to), uint16_t(from)));
        SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(request->replacement));
        return GetTextObjectPlainText(o, flags, request);
    }
    const uint8_t *block = TextBlockOf(o);
    if (!block)
        return 0;
    const TextBlockHeader h = ReadTextBlockHeader(block);
    std::string text = TextBlockText(block);
    const size_t from = clamp(request->replaceStart, text.size());
    const size_t to = std::max(from, clamp(request->replaceEnd, text.size()));
    if (!(h.textFlags & kTextRich)) {
        text.replace(from, to - from, request->replacement);
        TextBlockHeader plain = h;
        if (text.find('\t') != std::string::npos)
            plain.textFlags |= kTextHasTab;
        if (!SetTextBlock(o, MakePlainTextBlock(text, plain)))
            return 0;
        return GetTextObjectPlainText(o, flags, request);
    }
    HWND control = GetSharedTextControl(true, true);
    if (!control)
        return 0;
    SendMessageA(control, TXM_LOADMEMORY, WPARAM(TextBlockSize(block) - kTextHeaderSize),
                 reinterpret_cast<LPARAM>(block + kTextHeaderSize));
    SendMessageA(control, TXM_SETSEL, 0, MAKELONG(uint16_t(to), uint16_t(from)));
    SendMessageA(control, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(request->replacement));
    std::vector<uint8_t> rebuilt;
    if (ReadTextBlockFromControl(control, &rebuilt)) {
        TextBlockHeader nh = ReadTextBlockHeader(rebuilt.data());
        nh.textFlags = uint16_t(nh.textFlags | (h.textFlags & (kTextFieldMarkers | kTextAnyMarkers)));
        rebuilt[2] = uint8_t(nh.textFlags);
        rebuilt[3] = uint8_t(nh.textFlags >> 8);
        SetTextBlock(o, rebuilt);
    }
    SetWindowTextA(control, "");
    return GetTextObjectPlainText(o, flags, request);
}

// Message 63, for the text objects that take their style through message
// 95 only: 0x4000 copies the plain text into the buffer at data, 0x2000
// makes the string at data (null: empty) the whole text; neither answers
// the text's length plus 1, so that a caller can size its buffer.
ObjectResult TextValue(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!TakesRootStyle(o))
        return 0;
    FieldTextRequest request;
    ObjectResult got = 0;
    if (flags & kMsgSet) {
        request.replaceStart = 0;
        request.replaceEnd = INT32_MAX;
        request.replacement = data ? reinterpret_cast<const char *>(data) : "";
        got = ReplaceTextRange(o, 0, &request);
    } else {
        got = GetTextObjectPlainText(o, 0, &request);
    }
    if (!got || !request.text)
        return 0;
    ObjectResult result = 1;
    if (const char *text = static_cast<const char *>(GlobalLock(request.text))) {
        if ((flags & kMsgQuery) && data)
            std::memcpy(reinterpret_cast<char *>(data), text, std::strlen(text) + 1);
        else if (!(flags & (kMsgQuery | kMsgSet)))
            result = ObjectResult(std::strlen(text) + 1);
        GlobalUnlock(request.text);
    }
    GlobalFree(request.text);
    return result;
}

// Message 21: the first field merged into the text whose value the record
// (the visit's first word) has changed; 0 when none (nothing to repaint).
ObjectResult FindChangedFieldMarker(DesignObject *o, uintptr_t data) {
    const uint8_t *block = TextBlockOf(o);
    void *record = data ? *reinterpret_cast<void *const *>(data) : nullptr;
    if (!block || !record || !(ReadTextBlockHeader(block).textFlags & kTextFieldMarkers))
        return 0;
    const std::string text = TextBlockText(block);
    size_t at = 0, start = 0, end = 0;
    while (int kind = FindNextTextMarker(text, at, &start, &end, kScanStored)) {
        StoredMarker m;
        if (kind == kMarkerField && ParseStoredMarker(std::string_view(text).substr(start, end - start), &m) &&
            IsFieldChanged(static_cast<AJoinRecord *>(record), m.id))
            return ObjectResult(m.id);
        at = end;
    }
    return 0;
}

} // namespace

MarkerFieldSource DocumentMarkerSource(void *record) {
    MarkerFieldSource s;
    AJoin *join = TextJoin();
    s.resolve = [join](const std::string &name, uint32_t *id) {
        if (!join)
            return false;
        const size_t dot = name.find('.');
        const std::string table = dot == std::string::npos ? std::string() : name.substr(0, dot);
        const std::string field = dot == std::string::npos ? name : name.substr(dot + 1);
        JoinResolver resolver{join, 0, 0};
        int32_t type = 0, size = 0, caseFlag = 0;
        return JoinResolveFieldName(table.empty() ? nullptr : table.c_str(), field.c_str(), id, &type, &size, &caseFlag,
                                    &resolver) >= 0;
    };
    s.displayName = [join](uint32_t id, std::string *name) {
        char text[kMarkerNameRoom] = {};
        if (!join || JoinFieldDisplayName(join, id, text, int32_t(sizeof text), 0) < 0)
            return false;
        *name = text;
        return true;
    };
    // A marker's display format (0: none) shapes its merged text; without
    // one a field shows its own format and the date and time the short forms.
    s.value = [record](uint32_t id, uint16_t format, std::string *text) {
        char value[kMarkerValueRoom] = {};
        if (!record || GetFieldText(value, int32_t(sizeof value), id, format, static_cast<AJoinRecord *>(record)) < 0)
            return false;
        *text = value;
        return true;
    };
    s.dateText = [](uint16_t format) {
        char text[kMarkerValueRoom] = {};
        const auto through = ObjectServices().formatCurrentDateTime;
        if (!format || !through || !through(text, int32_t(sizeof text), false, format))
            FormatCurrentDate(text, sizeof text);
        return std::string(text);
    };
    s.timeText = [](uint16_t format) {
        char text[kMarkerValueRoom] = {};
        const auto through = ObjectServices().formatCurrentDateTime;
        if (!format || !through || !through(text, int32_t(sizeof text), true, format))
            FormatCurrentTime(text, sizeof text);
        return std::string(text);
    };
    s.fieldType = [join](uint32_t id) { return join ? int(JoinGetFieldType(join, id)) : -1; };
    // A report numbers its pages of records (the page drawn or printed),
    // a form its own pages.
    if (const DocumentData *d = Doc()) {
        const ViewData *v = View();
        const bool report = v && (v->viewFlags & kViewKindReport) && !(v->viewFlags & kViewKindForm);
        const uint16_t page = report ? d->currentPage : d->currentFormPage;
        s.pageNumber = page ? page : 1;
    }
    return s;
}

uint16_t ConvertControlMarkers(HWND control, int mode, const MarkerFieldSource &source,
                               const MarkerOccurrenceTable *table) {
    const std::string text = TextControlText(control);
    std::string out;
    std::vector<MarkerEdit> edits;
    const uint16_t flags = ConvertTextMarkers(text, mode, source, table, &out, &edits);
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        SendMessageA(control, TXM_SETSEL, 0, MAKELONG(uint16_t(e->end), uint16_t(e->start)));
        if (e->text.empty())
            SendMessageA(control, WM_CLEAR, 0, 0);
        else
            SendMessageA(control, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(e->text.c_str()));
    }
    if (!edits.empty())
        SendMessageA(control, TXM_SETSEL, 0, 0);
    return flags;
}

ObjectResult AppendFieldMarker(DesignObject *o, uint32_t flags, uint32_t field) {
    const uint8_t *block = TextBlockOf(o);
    if (!block)
        return 0;
    TextBlockHeader h = ReadTextBlockHeader(block);
    if ((flags & kAppendQuery) == kAppendQuery)
        return h.textFlags & kTextFieldMarkers;
    if (!(flags & kAppendMarker) || (h.textFlags & kTextRich))
        return 0;
    h.textFlags |= kTextFieldMarkers | kTextAnyMarkers;
    return SetTextBlock(o, MakePlainTextBlock(TextBlockText(block) + StoredMarkerText(field, 1, 0) + "\n", h)) ? 1 : 0;
}

const uint8_t *TextBlockOf(const DesignObject *object) {
    return object ? reinterpret_cast<const uint8_t *>(object->kindData) : nullptr;
}

bool SetTextBlock(DesignObject *object, const std::vector<uint8_t> &bytes) {
    AJoin *join = TextJoin();
    if (!object || !join || bytes.size() < kTextHeaderSize + 1)
        return false;
    // One more zero byte than the block holds, so that a text always ends
    // inside it.
    auto *block = static_cast<uint8_t *>(SubAlloc(kSubZeroFill, uint32_t(bytes.size() + 1), join->subHeap));
    if (!block)
        return false;
    std::memcpy(block, bytes.data(), bytes.size());
    object->kindData = reinterpret_cast<uintptr_t>(block);
    return true;
}

ObjectResult TextCommandState(uint32_t command, const DocumentEditState *editState) {
    HWND editor = editState ? HWND::FromValue(uint32_t(editState->activeEditor)) : HWND{};
    const bool editing = editState && editor && IsWindow(editor);
    switch (command) {
    case IDM_SELECTION_853:
    case IDM_SELECTION_4800:
        return editState ? 0 : 1;
    case kCmdAlways854:
    case kCmdAlways5056:
    case kCmdAlways5538:
        return 1;
    case kCmdOff855:
    case kCmdOff5528:
    case kCmdOff5543:
        return 0;
    case IDM_CUT:
    case IDM_COPY:
        if (editing) {
            const LRESULT selection = SendMessageA(editor, TXM_GETSEL, 0, 0);
            return LOWORD(selection) != HIWORD(selection) ? 1 : 0;
        }
        break;
    case IDM_PASTE:
        if (editing)
            return IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
        break;
    case kCmdSelectAllText:
        if (editing)
            return GetWindowTextLengthA(editor) > 0 ? 1 : 0;
        break;
    case kCmdMarker4608:
    case kCmdMarker4609:
    case kCmdMarker4610:
    case kCmdMarker4614:
        return editState ? 1 : 0;
    case kCmdMarkerFormat:
        return editing ? ObjectResult(GetSelectedMarkersFormat(editor, nullptr)) : 0;
    default:
        break;
    }
    return DefaultObjectProc(nullptr, ObjMsgCommandState, command, reinterpret_cast<uintptr_t>(editState));
}

ObjectResult TextObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return CreateTextObject(o, flags, data);
    case ObjMsgDestroy:
        o->kindData = 0; // the block goes with the sub-heap
        return DefaultObjectProc(o, message, flags, data);
    case ObjMsgPaint:
        return PaintTextObject(o, flags, data);
    case ObjMsgDrawStyle:
        return TakesRootStyle(o) ? 0 : TextStyle(o, flags, data);
    case kTextRootStyleMessage:
        return TakesRootStyle(o) ? TextStyle(o, flags, data) : 0;
    case ObjMsgTrackCreate:
        return CreateTextObjectByDrag(o, flags, data);
    case ObjMsgGetKind:
        return ObjText;
    case ObjMsgLoad:
        return LoadTextObject(o, flags, data, false);
    case ObjMsgSave:
        return SaveTextObject(o, flags, data, false);
    case ObjMsgStoredSize:
        return ObjectResult(SubBlockStoredSize(TextBlockSize(TextBlockOf(o)))) +
               DefaultObjectProc(o, message, flags, data);
    case ObjMsgIsTransparent:
        return 0;
    case ObjMsgWrite: {
        auto *m = reinterpret_cast<MemStream *>(data);
        const uint8_t *block = TextBlockOf(o);
        if (!m)
            return 0;
        MemStreamWriteHeapBlock(m, block, TextBlockSize(block));
        return DefaultObjectProc(o, message, flags, data);
    }
    case ObjMsgRead:
        return ReadTransferredText(o, flags, data);
    case ObjMsgEdit:
        return BeginEndTextEdit(o, flags, reinterpret_cast<DocumentEditState *>(data));
    case ObjMsgPlaceEdit:
    case kTextPlaceEditor:
        return PlaceTextEditor(o, reinterpret_cast<const DocumentEditState *>(data));
    case ObjMsgEditSetup:
        if (HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr)) {
            SetFocus(editor);
            return 1;
        }
        return 0;
    case kTextEditCommand:
        if (HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr))
            if (flags == WM_CUT || flags == WM_COPY || flags == WM_PASTE)
                SendMessageA(editor, flags, 0, 0);
        return 0;
    case kTextInsertMarker:
        return InsertMarkerInEditor(flags);
    case kTextMarkerCommand:
        return InsertTextMarkerCommand(flags);
    case ObjMsgFieldRef:
        return AppendFieldMarker(o, flags, uint32_t(data));
    case ObjMsgCommandState:
        return TextCommandState(flags, reinterpret_cast<const DocumentEditState *>(data));
    case kFlags2BitsMessage: {
        uint16_t low = uint16_t(o->flags2 & kKindFlagBits);
        const ObjectResult r = KindBits(&low, flags, data);
        o->flags2 = (o->flags2 & ~uint32_t(kKindFlagBits)) | low;
        return r;
    }
    case kDateFormatMessage:
        return KindBits(&o->flags, flags, data);
    case kTextVerticalQuery:
        return Vertical(o, flags, data);
    case ObjMsgMinimumSize:
        return GetTextMinimumSize(o, data);
    case ObjMsgFont:
        return TextObjectFont(o, flags, data);
    case ObjMsgEditMouse:
        // A press handed on places the open editor's caret; the answer is 0
        // whether or not an editor took it.
        HandMouseToControl(TextEditorOf(Doc() ? &Doc()->editState : nullptr),
                           reinterpret_cast<const EditMouseMessage *>(data));
        return 0;
    case ObjMsgVisit:
        return FindChangedFieldMarker(o, data);
    case kTextExportMessage:
        return ExportTextObjectRtf(o, flags, data);
    case kTextControlColours:
        return TextControlColours(o, HDC::FromValue(flags), HWND::FromValue(uint32_t(data)));
    case kTextUnused71:
        return 0;
    case ObjMsgColours:
        if ((flags & (kMsgSet | kColourOfText)) == (kMsgSet | kColourOfText)) {
            // A text colour reaches the text's own colours as a style does.
            ObjectDrawStyle style = o->style;
            style.textColour = uint32_t(data);
            TextStyle(o, kMsgSet | (uint32_t(kCopyTextColour) << kStyleMaskShift), reinterpret_cast<uintptr_t>(&style));
            if (const uint32_t others = flags & ~kColourOfText; others & kColourBits)
                DefaultObjectProc(o, message, others, data);
            return 1;
        }
        break;
    case kTextInsertText:
        if (HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr); editor && data)
            SendMessageA(editor, TXM_REPLACESEL, 0, LPARAM(data));
        return 0;
    case kTextCommand:
        // 4205 selects all of the editor's text; 5544 edits the selected
        // markers' format.
        if (HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr)) {
            if (flags == kCmdSelectAllText)
                SendMessageA(editor, TXM_SETSEL, 0, LPARAM(kSelectAllText));
            else if (flags == kCmdMarkerFormat)
                return MarkerFormatCommand(editor);
        }
        return 0;
    case kTextLineHeight: {
        // The larger font height of the screen and the printer, and the
        // larger external leading.
        SelectDrawStyle(o->style, kSelectFont);
        const TEXTMETRICA &a = ReferenceFontMetrics(), &b = OtherFontMetrics();
        return std::max(a.tmHeight, b.tmHeight) + std::max(a.tmExternalLeading, b.tmExternalLeading);
    }
    case kTextMapMarkerIds:
    case kTextMapMarkerFormats:
    case ObjMsgReportFields:
        return RemapTextMarkers(o, message, data);
    case kTextDeviceFrame:
        return TextDeviceFrame(o, flags, data);
    case kTextSetCharFormat:
    case kTextSetCharFormatToo:
    case kTextGetCharFormat:
    case kTextGetCharFormatToo:
        return TextCharFormatMessage(o, message, data);
    case kTextGetText:
        return GetTextObjectPlainText(o, flags, reinterpret_cast<FieldTextRequest *>(data));
    case kTextSetText:
        return ReplaceTextRange(o, flags, reinterpret_cast<FieldTextRequest *>(data));
    case kTextValueMessage:
        return TextValue(o, flags, data);
    default:
        break;
    }
    return DefaultObjectProc(o, message, flags, data);
}

ObjectResult LoadTextObjectRecord(DesignObject *o, uint32_t flags, uintptr_t data, bool continued) {
    return LoadTextObject(o, flags, data, continued);
}

ObjectResult SaveTextObjectRecord(DesignObject *o, uint32_t flags, uintptr_t data, bool continued) {
    return SaveTextObject(o, flags, data, continued);
}

ObjectResult PaintTextObjectRecord(DesignObject *o, uint32_t flags, uintptr_t data) {
    return PaintTextObject(o, flags, data);
}

uint16_t ConvertObjectMarkers(DesignObject *o, int mode, const MarkerFieldSource &source) {
    const uint8_t *block = TextBlockOf(o);
    if (!block)
        return 0;
    const TextBlockHeader h = ReadTextBlockHeader(block);
    if (!(h.textFlags & kTextRich)) {
        std::string out;
        const uint16_t flags = ConvertTextMarkers(TextBlockText(block), mode, source, nullptr, &out);
        if (flags & kConvertedMarkers)
            SetTextBlock(o, MakePlainTextBlock(out, h));
        return flags;
    }
    uint16_t flags = 0;
    RewriteRichTextBlock(o, [&](HWND control) { flags = ConvertControlMarkers(control, mode, source, nullptr); });
    return flags;
}

std::string TextControlText(HWND control) {
    const int length = GetWindowTextLengthA(control);
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    GetWindowTextA(control, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}
