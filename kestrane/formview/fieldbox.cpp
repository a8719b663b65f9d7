// Field boxes (kind 13): creation for a field, the label's measurements,
// fitting to a number of characters, the rectangle variants, the label and
// list settings, storage of the object's own value list and the scroll-bar
// identifiers. Painting is in fieldbox_paint.cpp; every message not answered
// here goes to BoundFieldObjectProc.
#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

constexpr uint32_t kBoundsOuter = 1, kBoundsInner = 2, kBoundsLabel = 4, kBoundsWithLabel = 0x20, kBoundsDevice = 0x40,
                   kBoundsBorderQueries = 0x380;
constexpr int32_t kAutoSizeExtent = 32000;
constexpr uint16_t kTypeNumber = 0;
constexpr uint16_t kAlignmentBits = 0x70, kAlignRightBit = 0x40;
constexpr uint32_t kLabelFontFlag = 0x0400;
constexpr uint32_t kHeadingQuery = 0x4000;
constexpr uint32_t kInvalidateWithHeading = 0x0100;
constexpr int32_t kScrollBarFirstId = 15000, kScrollBarLastId = 15100;
constexpr int32_t kScrollBarWidth = 12, kScrollBarGap = 2;
constexpr int32_t kNameRoom = 80;
constexpr uint32_t kDocOkStatus = 0;

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

struct ProcessState {
    int32_t lastScrollBarId = kScrollBarFirstId;
};
ProcessState &State() {
    static ProcessState state;
    return state;
}

int32_t LineHeight() {
    int32_t h = ReferenceFontMetrics().tmHeight;
    if (OtherFontMetrics().tmHeight > h)
        h = OtherFontMetrics().tmHeight;
    return h;
}

RECT DefaultBounds(DesignObject *o, uint32_t flags) {
    RECT r{};
    DefaultObjectProc(o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
    return r;
}

uint16_t LabelPlace(const DesignObject *o) { return o->flags & kFieldLabelPlace; }
bool LabelShown(const DesignObject *o) { return (o->flags & kFieldLabelShown) != 0; }
bool LabelBeside(const DesignObject *o) { return LabelPlace(o) >= kFieldLabelLeft; }

HGLOBAL OwnList(const DesignObject *o) { return HGLOBAL::FromValue(FieldDataWord(o, kFbValueList)); }

ObjectResult LabelText(DesignObject *o, uint32_t flags, uintptr_t data) {
    const char *label = FieldBoxLabel(o);
    if (!label)
        return 0;
    if (flags & kMsgQuery) {
        if (data)
            std::strcpy(reinterpret_cast<char *>(data), label);
        return 1;
    }
    if (!(flags & kMsgSet))
        return ObjectResult(std::strlen(label) + 1);
    const char *text = reinterpret_cast<const char *>(data);
    const size_t n = text ? std::strlen(text) : 0;
    void *grown = SubReAlloc(reinterpret_cast<void *>(o->kindData), uint32_t(n + kFieldBoxDataExtra), 0);
    if (!grown)
        return 0; // the old label stays
    o->kindData = reinterpret_cast<uintptr_t>(grown);
    char *label2 = reinterpret_cast<char *>(FieldData(o) + kFbLabel);
    if (n)
        std::memcpy(label2, text, n);
    label2[n] = 0;
    MeasureFieldLabel(o, 1);
    return 1;
}

ObjectResult ListFields(DesignObject *o, uint32_t flags, uintptr_t data) {
    auto *ids = reinterpret_cast<uint32_t *>(data);
    if (!FieldData(o) || !ids)
        return 0;
    if (flags & kMsgQuery) {
        for (int i = 0; i < 4; ++i)
            ids[i] = FieldDataWord(o, kFbListFieldIds + 4u * i);
        if (!(flags & kListFieldsWithAll))
            ids[0] = kNoField;
        return 1;
    }
    if ((flags & kMsgSet) && (flags & kListFieldsWithAll))
        for (int i = 0; i < 4; ++i)
            SetFieldDataWord(o, kFbListFieldIds + 4u * i, ids[i]);
    return 1;
}

ObjectResult RemapListFields(DesignObject *o, uint32_t flags, uintptr_t data) {
    const ObjectResult r = BoundFieldObjectProc(o, ObjMsgRemapField, flags, data);
    auto map = reinterpret_cast<FieldID (*)(FieldID)>(data);
    if (!map || !FieldData(o))
        return r;
    const FieldID first = FieldDataWord(o, kFbListFieldIds);
    if (first == kNoField)
        return r;
    const FieldID mapped = map(first);
    if (mapped == kNoField) {
        for (uint32_t i = 0; i < 4; ++i)
            SetFieldDataWord(o, kFbListFieldIds + 4 * i, kNoField);
        if (!OwnList(o))
            o->flags &= uint16_t(~kFieldListKind);
        return r;
    }
    SetFieldDataWord(o, kFbListFieldIds, mapped);
    for (uint32_t i = 1; i < 3; ++i) {
        const FieldID f = FieldDataWord(o, kFbListFieldIds + 4 * i);
        if (f != kNoField)
            SetFieldDataWord(o, kFbListFieldIds + 4 * i, map(f));
    }
    if (FieldDataWord(o, kFbListFieldIds + 4) == kNoField)
        SetFieldDataWord(o, kFbListFieldIds + 12, kNoField);
    return r;
}

// Message 64: a multi-line field without a list gets its scroll bar right of
// the value area.
ObjectResult FieldScrollBar(DesignObject *o, uint32_t lines) {
    if (!FieldData(o) || GetFieldObjectListKind(o) || FieldData(o)[kFbLineCount] <= 1)
        return 0;
    const uint8_t fitting = FieldData(o)[kFbLineCount];
    HWND bar = HWND::FromValue(FieldPrefixWord(o, kPrefixControlWindow));
    const int range = int(lines) > fitting ? int(lines) - fitting : 0;
    if (bar && IsWindow(bar)) {
        SetScrollRange(bar, SB_CTL, 0, range, FALSE);
        ShowWindow(bar, SW_SHOW);
        return 0;
    }
    DocumentData *d = Doc();
    if (!d || !d->window)
        return 0;
    RECT area = FieldBoxClientRect(o, kBoundsInner);
    InflateRect(&area, kScrollBarGap, kScrollBarGap);
    // The identifiers roll over: one still held by a live bar of this view
    // is passed by.
    int32_t id = NextFieldScrollBarId();
    for (int tries = 0; GetDlgItem(d->window, id) && tries <= kScrollBarLastId - kScrollBarFirstId; ++tries)
        id = NextFieldScrollBarId();
    bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, area.right, area.top, kScrollBarWidth,
                          area.bottom - area.top, d->window, HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
    if (!bar)
        return 0;
    SetScrollRange(bar, SB_CTL, 0, range, FALSE);
    // The bar's scroll messages find their field through it (an index,
    // never an address).
    SetPropA(bar, kObjectProperty, HANDLE::FromValue(ObjectIndexOf(o)));
    SetFieldPrefixWord(o, kPrefixControlWindow, bar.Value());
    return 0;
}

ObjectResult Destroy(DesignObject *o, uint32_t flags, uintptr_t data) {
    EndFieldEditIfOpen(o);
    DestroyFieldListBox(o);
    if (HGLOBAL list = OwnList(o))
        GlobalFree(list);
    SetFieldDataWord(o, kFbValueList, 0);
    AJoin *join = CurrentJoin();
    const FieldID field = FieldDataWord(o, kFbFieldId);
    AFieldEntry *entry = join && field != kNoField ? JoinGetField(join, field) : nullptr;
    if (entry && (entry->options & kFieldOptChanged20))
        entry->options &= ~uint32_t(kFieldOptChanged40);
    HWND bar = HWND::FromValue(FieldPrefixWord(o, kPrefixControlWindow));
    if (bar && IsWindow(bar))
        DestroyWindow(bar);
    SetFieldPrefixWord(o, kPrefixControlWindow, 0);
    return BoundFieldObjectProc(o, ObjMsgDestroy, flags, data);
}

// Stored form: the kind data, the common part, then the own value list.
// Field boxes of formats before the current layout of the kind data are not
// converted: such an object fails to load and the document is kept from
// being saved, instead of being misread.
constexpr uint32_t kFormatCurrentFieldLayout = 0x80000100;

// Whether an object's own value list (a 16-bit count, a 16-bit item width,
// then the items) holds its items within length bytes.
bool OwnListFits(HGLOBAL list, uint32_t length) {
    const auto *p = static_cast<const uint8_t *>(GlobalLock(list));
    bool fits = false;
    if (p && length >= 4 && length <= GlobalSize(list)) {
        const uint32_t count = uint32_t(p[0] | p[1] << 8), width = uint32_t(p[2] | p[3] << 8);
        fits = 4 + uint64_t(count) * width <= length;
    }
    if (p)
        GlobalUnlock(list);
    return fits;
}

ObjectResult Load(DesignObject *o, uint32_t flags, uintptr_t data) {
    auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
    if (!ctx || ctx->version < kFormatCurrentFieldLayout)
        return 0;
    if (!BoundFieldObjectProc(o, ObjMsgLoad, flags, data))
        return 0;
    if (FieldDataWord(o, kFbValueList) != 0) {
        HGLOBAL list;
        uint32_t length = 0;
        SetFieldDataWord(o, kFbValueList, 0);
        if (StreamReadGlobalBlock(ctx->stream, GMEM_MOVEABLE, &list, &length) != kDocOkStatus)
            return 0;
        if (list && !OwnListFits(list, length)) {
            GlobalFree(list);
            return 0; // a count or width past the block: the box fails
        }
        SetFieldDataWord(o, kFbValueList, list.Value());
    }
    return 1;
}

ObjectResult Save(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!BoundFieldObjectProc(o, ObjMsgSave, flags, data))
        return 0;
    if (HGLOBAL list = OwnList(o))
        return StreamWriteGlobalBlock(reinterpret_cast<DocStream *>(data), list, uint32_t(GlobalSize(list))) ==
                       kDocOkStatus
                   ? 1
                   : 0;
    return 1;
}

ObjectResult SetRect(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto *r = reinterpret_cast<const RECT *>(data);
    if (!r || r->left >= r->right || r->top >= r->bottom)
        return 0;
    const RECT before = o->rect;
    BoundFieldObjectProc(o, ObjMsgSetRect, flags, data);
    if (before.right - before.left != o->rect.right - o->rect.left ||
        before.bottom - before.top != o->rect.bottom - o->rect.top)
        MeasureFieldLabel(o, 1);
    return 0;
}

ObjectResult FlagsWord(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags & kMsgSet)
        o->flags |= uint16_t(data);
    else if (flags & kMsgClear)
        o->flags &= uint16_t(~data);
    uint16_t word = o->flags;
    if (!GetFieldObjectListKind(o))
        word &= uint16_t(~kFieldListKind);
    return word;
}

ObjectResult FrameSides(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags & kMsgSet) {
        uint16_t mask = uint16_t(flags >> 16);
        if (!mask)
            mask = 0x001F;
        o->flags = uint16_t((o->flags & ~mask) | (uint16_t(data) & mask));
    } else if ((flags & kMsgQuery) && data) {
        *reinterpret_cast<uint16_t *>(data) = o->flags & 0x001F;
    }
    return 1;
}

ObjectResult LabelStyleMessage(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!FieldData(o) || !data)
        return 1;
    if (flags & kMsgSet) {
        ObjectDrawStyle label = FieldLabelStyle(o);
        CopyStyleAttributes(&label, *reinterpret_cast<const ObjectDrawStyle *>(data), uint16_t(flags >> 16));
        SetFieldLabelStyle(o, label);
        return 1;
    }
    *reinterpret_cast<ObjectDrawStyle *>(data) = FieldLabelStyle(o);
    return 1;
}

ObjectResult DoubleFontHeights(DesignObject *o) {
    o->style.font.height *= 2;
    ObjectDrawStyle label = FieldLabelStyle(o);
    label.font.height *= 2;
    SetFieldLabelStyle(o, label);
    MeasureFieldLabel(o, 1);
    return 0;
}

ObjectResult HeadingHeight(DesignObject *o, uint32_t flags) {
    if (!(flags & kHeadingQuery) || LabelShown(o) || !FieldData(o))
        return 0;
    SelectDrawStyle(FieldLabelStyle(o), kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    return tm.tmHeight + 2 * tm.tmExternalLeading;
}

} // namespace

int32_t NextFieldScrollBarId() {
    int32_t &id = State().lastScrollBarId;
    id = id >= kScrollBarLastId ? kScrollBarFirstId : id + 1;
    return id;
}

uint32_t GetFieldObjectValueList(DesignObject *object, uint32_t *ids, HGLOBAL *list) {
    for (uint32_t i = 0; ids && i < 4; ++i)
        ids[i] = kNoField;
    if (list)
        *list = HGLOBAL();
    if (!FieldData(object))
        return 0;
    if (!OwnList(object) && FieldDataWord(object, kFbListFieldIds) == kNoField)
        return 0;
    for (uint32_t i = 0; ids && i < 4; ++i)
        ids[i] = FieldDataWord(object, kFbListFieldIds + 4 * i);
    if (list)
        *list = OwnList(object);
    return object->flags & kFieldListKind;
}

uint32_t GetFieldObjectListKind(DesignObject *object) { return GetFieldObjectValueList(object, nullptr, nullptr); }

int32_t SetFieldObjectValueList(DesignObject *object, const uint32_t *ids, HGLOBAL list) {
    if (!FieldData(object))
        return 0;
    uint32_t stored[4] = {kNoField, kNoField, kNoField, kNoField};
    for (uint32_t i = 0; ids && i < 4; ++i)
        stored[i] = ids[i] == 0 ? kNoField : ids[i];
    for (uint32_t i = 0; i < 4; ++i)
        SetFieldDataWord(object, kFbListFieldIds + 4 * i, stored[i]);
    if (HGLOBAL old = OwnList(object); old && old != list)
        GlobalFree(old);
    SetFieldDataWord(object, kFbValueList, list.Value());
    if (stored[0] == kNoField || !FormViewServices().buildFieldValueList)
        return 1;
    // The limit takes both its field and its source, or neither.
    const bool limited = stored[2] != kNoField && stored[3] != kNoField;
    return FormViewServices().buildFieldValueList(stored[0], stored[1] == kNoField ? stored[0] : stored[1],
                                                  limited ? stored[2] : kNoField);
}

RECT FieldBoxRect(DesignObject *o, uint32_t flags) {
    RECT r =
        DefaultBounds(o, flags & (kBoundsOuter | kBoundsInner) ? flags & (kBoundsOuter | kBoundsInner) : kBoundsOuter);
    const int32_t w = int32_t(FieldDataWord(o, kFbLabelWidth));
    const int32_t h = int32_t(FieldDataWord(o, kFbLabelHeight));
    if (FieldData(o) && LabelShown(o) && (flags & (kBoundsInner | kBoundsLabel))) {
        const RECT whole = GetObjectRect(o);
        if (flags & kBoundsLabel) {
            r = whole;
            switch (LabelPlace(o)) {
            case kFieldLabelAbove:
                r.bottom = r.top + h;
                break;
            case kFieldLabelBelow:
                r.top = r.bottom - h;
                break;
            case kFieldLabelLeft:
                r.right = r.left + w;
                break;
            default:
                r.left = r.right - w;
                break;
            }
        } else {
            switch (LabelPlace(o)) {
            case kFieldLabelAbove:
                r.top += h;
                break;
            case kFieldLabelBelow:
                r.bottom -= h;
                break;
            case kFieldLabelLeft:
                r.left += w;
                break;
            default:
                r.right -= w;
                break;
            }
        }
    } else if ((flags & kBoundsLabel) && !(flags & kBoundsInner)) {
        const RECT whole = GetObjectRect(o);
        r = RECT{whole.left, whole.top, whole.left, whole.top};
    }
    if (flags & kBoundsDevice)
        r = DocRectToDevice(r);
    return r;
}

RECT FieldBoxClientRect(DesignObject *o, uint32_t flags) {
    RECT r = FieldBoxRect(o, flags | kBoundsDevice);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

int32_t MeasureFieldLabel(DesignObject *o, int countLines) {
    if (!FieldData(o))
        return 0;
    const int32_t zoom = CurrentZoomDivisor();
    SelectDrawStyle(o->style, kSelectFont);
    int32_t ascent = ReferenceFontMetrics().tmAscent;
    const RECT whole = GetObjectRect(o);
    if (LabelShown(o)) {
        SelectDrawStyle(FieldLabelStyle(o), kSelectFont);
        const TEXTMETRICA &tm = ReferenceFontMetrics();
        if (LabelBeside(o) && tm.tmAscent > ascent)
            ascent = tm.tmAscent;
        const char *label = FieldBoxLabel(o);
        SIZE size{};
        HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
        if (dc && label && *label)
            GetTextExtentPoint32A(dc, label, int(std::strlen(label)), &size);
        int32_t width = (size.cx + tm.tmAveCharWidth) * zoom;
        int32_t height = LineHeight() * zoom;
        if (width > whole.right - whole.left)
            width = whole.right - whole.left;
        if (height > whole.bottom - whole.top)
            height = whole.bottom - whole.top;
        SetFieldDataWord(o, kFbLabelWidth, uint32_t(width > 0 ? width : 0));
        SetFieldDataWord(o, kFbLabelHeight, uint32_t(height > 0 ? height : 0));
    } else {
        SetFieldDataWord(o, kFbLabelWidth, 0);
        SetFieldDataWord(o, kFbLabelHeight, 0);
    }
    const int32_t baseline = ascent * zoom;
    SetFieldDataWord(o, kFbBaseline, uint32_t(baseline));
    if (!countLines)
        return baseline;
    SelectDrawStyle(o->style, kSelectFont);
    const RECT area = FieldBoxRect(o, kBoundsInner | kBoundsDevice);
    const int32_t line = LineHeight() > 0 ? LineHeight() : 1;
    int32_t position = area.top + ascent;
    uint32_t lines = 0;
    while (position < area.bottom && lines < 0xFF) {
        position += line;
        ++lines;
    }
    FieldData(o)[kFbLineCount] = uint8_t(lines);
    return lines ? (position - line - area.top) * zoom : baseline;
}

int32_t CharacterCellWidth() {
    // The average letter is narrower than a digit in most faces: a box of
    // n average characters cuts a date or a number of n digits. A
    // character's room is the wider of the two.
    int32_t width = ReferenceFontMetrics().tmAveCharWidth;
    HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
    static constexpr char kDigits[] = "0123456789";
    SIZE size{};
    if (dc && GetTextExtentPoint32A(dc, kDigits, int(sizeof kDigits - 1), &size))
        width = std::max(width, int32_t((size.cx + int32_t(sizeof kDigits) - 2) / int32_t(sizeof kDigits - 1)));
    return width;
}

void FitFieldBox(DesignObject *o, uint32_t characters, RECT *rect, uint16_t lines) {
    if (!rect)
        return;
    DocumentData *d = Doc();
    const int32_t savedZoom = d ? d->zoomDivisor : kZoomHundredPercent;
    if (d)
        d->zoomDivisor = kZoomHundredPercent;
    SelectDrawStyle(o->style, kSelectFont);
    int32_t valueWidth = int32_t(characters + 1) * CharacterCellWidth() * kZoomHundredPercent;
    int32_t valueHeight = LineHeight() * std::max<int32_t>(lines, 1) * kZoomHundredPercent;
    const RECT outer = DefaultBounds(o, kBoundsOuter), inner = DefaultBounds(o, kBoundsInner);
    valueWidth += (outer.right - outer.left) - (inner.right - inner.left);
    valueHeight += (outer.bottom - outer.top) - (inner.bottom - inner.top);
    int32_t width = valueWidth, height = valueHeight;
    if (LabelShown(o) && FieldData(o)) {
        const int32_t lw = int32_t(FieldDataWord(o, kFbLabelWidth)), lh = int32_t(FieldDataWord(o, kFbLabelHeight));
        if (LabelBeside(o)) {
            width += lw;
            if (lh > height)
                height = lh;
        } else {
            height += lh;
            if (lw > width)
                width = lw;
        }
    }
    if (d)
        d->zoomDivisor = savedZoom;
    // The width is rounded on the snap grid, measured from the body's left.
    const ViewData *v = View();
    const int32_t b = v ? v->bodyRect.left : 0;
    const int32_t g = d && d->gridSpacingX > 0 ? d->gridSpacingX : kInitialGridSpacing;
    const int32_t offset = width - b;
    const int32_t steps = offset >= 0 ? (offset + g / 2) / g : -((-offset + g / 2 - 1) / g);
    int32_t r = b + g * steps;
    if (r <= g)
        r = g;
    rect->right = rect->left + r;
    rect->bottom = rect->top + height + o->style.lineWidth;
}

ObjectResult CreateFieldBoxForField(DesignObject *o, uint32_t characters, const FieldBoxCreateSpec &spec) {
    AJoin *join = CurrentJoin();
    if (!join)
        return 0;
    char name[kNameRoom] = "";
    const char *text = spec.text;
    if (!text) {
        if (spec.field != kNoField && JoinFieldDisplayName(join, spec.field, name, sizeof name, 0) < 0)
            name[0] = 0;
        text = name;
    }
    const size_t n = std::strlen(text);
    auto *block = static_cast<uint8_t *>(SubAlloc(kSubZeroFill, uint32_t(n + kFieldBoxDataExtra), join->subHeap));
    if (!block)
        return 0;
    o->kindData = reinterpret_cast<uintptr_t>(block);
    std::memcpy(FieldData(o) + kFbLabel, text, n + 1);
    for (uint32_t i = 0; i < 4; ++i)
        SetFieldDataWord(o, kFbListFieldIds + 4 * i, kNoField);
    o->flags = spec.flags;
    o->flags2 = uint32_t(kObj2FieldBound) | uint32_t(kField2ListFromField);
    SendObjectMessage(o, ObjMsgFieldRef, kMsgSet, spec.field);
    SetFieldDataShort(o, kFbDisplayFormat, spec.formatWord);
    // The styles new objects take: the value in the data font, the label in
    // the label font, both transparent.
    DefaultStyleRecord defaults{};
    ReadDefaultStyle(&defaults);
    o->style = ObjectDrawStyle{defaults.lineColour, kColourNone,        defaults.textColour, kColourNone,
                               defaults.lineWidth,  defaults.lineStyle, defaults.font};
    ObjectDrawStyle label = o->style;
    label.font = defaults.labelFont;
    SetFieldLabelStyle(o, label);
    if (spec.displayFormat >= 0)
        SendObjectMessage(o, ObjMsgStyleRef, kMsgSet, uintptr_t(spec.displayFormat));
    if (spec.labelBits != 0xFFFF)
        o->flags = uint16_t((o->flags & ~uint16_t(kFieldLabelShown | kFieldLabelPlace)) |
                            (spec.labelBits & (kFieldLabelShown | kFieldLabelPlace)));
    if (spec.field != kNoField && JoinGetFieldType(join, spec.field) == kTypeNumber)
        o->style.font.fontFlags = uint16_t((o->style.font.fontFlags & ~kAlignmentBits) | kAlignRightBit);
    o->flags |= kFieldListKind;
    if (!characters) {
        SetObjectRect(o, spec.rect);
        MeasureFieldLabel(o, 1);
        return 1;
    }
    RECT r = spec.rect;
    r.right = r.left + kAutoSizeExtent;
    r.bottom = r.top + kAutoSizeExtent;
    SetObjectRect(o, r);
    MeasureFieldLabel(o, 0);
    FitFieldBox(o, characters, &r, spec.lines);
    SetObjectRect(o, r);
    MeasureFieldLabel(o, 1);
    return 1;
}

// A mouse message handed on to the box's control (a click that gave the
// box the focus places the caret under the pointer). 1 when it had one.
ObjectResult PassMouseToControl(DesignObject *o, const EditMouseMessage *m) {
    HWND control = FieldBoxEditWindow(o);
    if (!m || !control)
        return 0;
    POINT p{int16_t(LOWORD(m->lParam)), int16_t(HIWORD(m->lParam))};
    if (m->message == WM_LBUTTONDOWN && (GetFieldObjectListKind(o) & kFieldListCombo)) {
        // The value area is placed in the view window's client pixels.
        POINT at = p;
        const DocumentData *d = Doc();
        if (m->window && d && d->window && m->window != d->window)
            MapWindowPoints(m->window, d->window, &at, 1);
        if (DropDownButton(HDC(), FieldBoxClientRect(o, kBoundsInner), &at, 1)) {
            SendMessageA(control, CB_SHOWDROPDOWN, TRUE, 0);
            return 0;
        }
    }
    return HandMouseToControl(control, m);
}

namespace {

// The label goes to the view writers first (flags 0x0400), then the box.
ObjectResult ExportFieldBox(DesignObject *o, uint32_t flags, void *context) {
    auto exporter = FormViewServices().exportObject;
    if (!exporter)
        return 0;
    if (LabelShown(o))
        exporter(o, flags | kLabelFontFlag, context);
    return exporter(o, flags, context);
}

} // namespace

ObjectResult TableFieldObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjTableField;
    return FieldBoxObjectProc(o, message, flags, data);
}

ObjectResult FieldBoxObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return data ? CreateFieldBoxForField(o, flags, *reinterpret_cast<const FieldBoxCreateSpec *>(data)) : 0;
    case ObjMsgDestroy:
        return Destroy(o, flags, data);
    case ObjMsgPaint:
        return PaintFieldBox(o, flags, data);
    case ObjMsgTrackCreate:
        return CreateFieldBoxByDrag(o, flags, data);
    case ObjMsgLine: {
        bool handled = false;
        const ObjectResult r = FieldBoxLabelLine(o, flags, data, &handled);
        if (handled)
            return r;
        break;
    }
    case ObjMsgInvalidate:
        if (flags & kInvalidateWithHeading)
            InvalidateFieldBoxHeading(o, int32_t(HeadingHeight(o, kHeadingQuery)));
        break;
    case ObjMsgInsertText:
        return InsertFieldBoxText(o, HWND::FromValue(flags), reinterpret_cast<const char *>(data));
    case ObjMsgCommandState:
        // While its editor is open the edit commands are the editor's.
        if (const int32_t state = FieldEditCommandState(o, flags); state >= 0)
            return ObjectResult(state);
        // A box of a field takes the summary commands (a summary of it).
        if (flags >= IDM_SUMMARY_FIRST && flags <= IDM_SUMMARY_LAST)
            return FieldData(o) && FieldDataWord(o, kFbFieldId) != kNoField ? 1 : 0;
        break;
    case ObjMsgGetText:
        return GetFieldBoxText(o, flags, reinterpret_cast<FieldTextRequest *>(data));
    case ObjMsgSetText:
        return SpliceFieldText(o, flags, reinterpret_cast<FieldTextRequest *>(data));
    case ObjMsgRemapTypeface: {
        RemapFieldLabelTypeface(o, reinterpret_cast<const WordMap *>(data));
        const ObjectResult r = BoundFieldObjectProc(o, message, flags, data);
        MeasureFieldLabel(o, 0);
        return r;
    }
    case ObjMsgCountTypeface:
        CountFieldLabelTypeface(o, reinterpret_cast<uint16_t *>(data));
        break;
    case ObjMsgFont:
        return SetFieldBoxFont(o, flags, data, [](DesignObject *object, uint32_t f, uintptr_t d) {
            return BoundFieldObjectProc(object, ObjMsgFont, f, d);
        });
    case ObjMsgGetBounds:
        if (!data || (flags & kBoundsBorderQueries) || !(flags & (kBoundsInner | kBoundsLabel | kBoundsWithLabel)))
            break;
        *reinterpret_cast<RECT *>(data) = FieldBoxRect(o, flags);
        return 0;
    case ObjMsgSetRect:
        return SetRect(o, flags, data);
    case ObjMsgGetKind:
        return ObjField;
    case ObjMsgLoad:
        return Load(o, flags, data);
    case ObjMsgSave:
        return Save(o, flags, data);
    case ObjMsgStoredSize: {
        ObjectResult size = BoundFieldObjectProc(o, message, flags, data);
        if (HGLOBAL list = OwnList(o))
            size += ObjectResult(GlobalBlockStoredSize(list, uint32_t(GlobalSize(list))));
        return size;
    }
    case ObjMsgFlags:
        return FlagsWord(o, flags, data);
    case ObjMsgBorderSides:
        return FrameSides(o, flags, data);
    case ObjMsgLabelBits: {
        const ObjectResult r = BoundFieldObjectProc(o, message, flags, data);
        if (flags & kMsgSet)
            MeasureFieldLabel(o, 1);
        return r;
    }
    case ObjMsgDrawStyle:
        if (flags & kMsgSet) {
            const auto *source = reinterpret_cast<const ObjectDrawStyle *>(data);
            if (!source)
                return 0;
            const auto mask = uint16_t(flags >> 16);
            CopyStyleAttributes(&o->style, *source, mask);
            if (FieldData(o)) {
                ObjectDrawStyle label = FieldLabelStyle(o);
                CopyStyleAttributes(&label, *source, uint16_t(mask & ~kCopyTextColour));
                SetFieldLabelStyle(o, label);
            }
            return 0;
        }
        if (flags & kLabelFontFlag)
            return LabelStyleMessage(o, 0, data);
        break;
    case ObjMsgMinimumSize:
        FitFieldBox(o, flags, reinterpret_cast<RECT *>(data));
        return 1;
    case ObjMsgLabelText:
        return LabelText(o, flags, data);
    case ObjMsgFieldScrollBar:
        return FieldScrollBar(o, flags);
    case ObjMsgEdit:
        if (o->rect.bottom <= o->rect.top)
            return 0;
        return BeginEndFieldEdit(o, flags, reinterpret_cast<AJoinRecord *>(data));
    case ObjMsgPlaceEdit:
        RepositionFieldControl(o, flags);
        return 0;
    case ObjMsgEditSetup:
        if (HWND control = FieldBoxEditWindow(o)) {
            SetFocus(control);
            return 1;
        }
        return 0;
    case ObjMsgEditMouse:
        return PassMouseToControl(o, reinterpret_cast<const EditMouseMessage *>(data));
    case ObjMsgHideControl:
        if (flags & kFieldEditEnd)
            DestroyFieldEditControl(o);
        else
            ShowFieldEditControl(o, 0);
        return 0;
    case ObjMsgShowControl:
        ShowFieldEditControl(o, 1);
        return 0;
    case ObjMsgListChoice:
        return StoreListChoice(o, reinterpret_cast<AJoinRecord *>(data));
    case ObjMsgListFields:
        return ListFields(o, flags, data);
    case ObjMsgRemapField:
        return RemapListFields(o, flags, data);
    case ObjMsgFieldBound:
        return 1;
    case ObjMsgDoubleFontHeight:
        return DoubleFontHeights(o);
    case ObjMsgLabelStyle:
        return LabelStyleMessage(o, flags, data);
    case ObjMsgFrameHasLabel: {
        const uint32_t before = o->flags2 & kField2FrameHasLabel;
        if (flags & kMsgSet) {
            if (data)
                o->flags2 |= kField2FrameHasLabel;
            else
                o->flags2 &= ~kField2FrameHasLabel;
        }
        return before ? 1 : 0;
    }
    case ObjMsgMeasureRecord:
        return MeasureFieldForRecord(o, flags, reinterpret_cast<RecordInstance *>(data));
    case ObjMsgColours:
        // The label's colours (the style sheet's second text colour).
        if ((flags & kLabelFontFlag) && FieldData(o)) {
            if (!(flags & kMsgSet) && !data)
                return 0;
            ObjectDrawStyle label = FieldLabelStyle(o);
            const ObjectResult r = StyleColourMessage(&label, flags, data);
            if (flags & kMsgSet)
                SetFieldLabelStyle(o, label);
            return r;
        }
        break;
    case ObjMsgExport:
        return ExportFieldBox(o, flags, reinterpret_cast<void *>(data));
    case ObjMsgHeadingHeight:
        return HeadingHeight(o, flags);
    case ObjMsgPaintHeading:
        return PaintFieldBoxHeading(o, int32_t(HeadingHeight(o, kHeadingQuery)));
    default:
        break;
    }
    return BoundFieldObjectProc(o, message, flags, data);
}
