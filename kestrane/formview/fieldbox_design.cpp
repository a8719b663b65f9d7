// Field boxes in the design view: made by dragging with the field tool,
// and the label's font.
#include <algorithm>
#include <cstring>

#include "kestrane/formview/design_track.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint32_t kDragBegin = 0x01, kDragEnd = 0x04;
constexpr uint32_t kFromFieldList = 0x40; // the release of a field dropped from the field list
constexpr uint32_t kProvisionalCharacters = 10;
constexpr uint32_t kMaxDragCharacters = 30;
constexpr int32_t kProvisionalExtent = 32000;
constexpr uint32_t kLabelFontMessage = 0x0400;
constexpr uint16_t kRepeatingAreaBit = 0x0010;    // area codes 16 and 17
constexpr uint32_t kRepeatingLayout = 0x00010000; // PanelContainer::layout
constexpr uint32_t kListKindCombo = 0x0100, kListKindListBox = 0x0200, kListKindDropDownList = 0x0300;
constexpr uint16_t kAlignCentreFlag = 0x0020, kAlignRightFlag = 0x0040; // FontSpec::fontFlags

// The characters a new box of field shows: the field's display width (a
// number, date or time needs more room than its stored bytes), at most
// kMaxDragCharacters.
uint32_t BoxCharacters(AJoin *join, FieldID field) {
    JoinFieldDescription description{};
    const int32_t width = JoinDescribeField(join, field, &description) ? description.displayWidth
                                                                       : int32_t(JoinGetFieldLength(join, field));
    return std::clamp<uint32_t>(uint32_t(std::max<int32_t>(width, 1)), 1, kMaxDragCharacters);
}

// The field being dropped from the field list, when the join has it.
FieldID DroppedField(uint32_t *characters) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    const FieldID field = FieldID(DesignTracking().draggedField);
    if (!join || !field || JoinGetFieldType(join, field) == 0xFFFF)
        return kNoField;
    *characters = BoxCharacters(join, field);
    return field;
}

// The first field of the view's table; none when the table has none.
FieldID FirstFieldOfViewTable(uint32_t *characters) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    const ViewData *v = View();
    const auto *root = v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
    const TableID table = TableID(root && root->tableNumber ? root->tableNumber : 1);
    if (!join || JoinGetFieldCount(join, table) == 0)
        return kNoField;
    const FieldID field = MakeFieldID(table, 1);
    *characters = BoxCharacters(join, field);
    return field;
}

void DropProvisionalData(DesignObject *o) {
    const ObjectProc proc = o->proc;
    FieldBoxObjectProc(o, ObjMsgDestroy, 0, 0);
    o->proc = proc;
    o->kindData = 0;
}

// The line height of a label style's font, in document units.
int32_t LabelLineHeight(const ObjectDrawStyle &style) {
    SelectDrawStyle(style, kSelectFont);
    return std::max(ReferenceFontMetrics().tmHeight, OtherFontMetrics().tmHeight) * CurrentZoomDivisor();
}

} // namespace

ObjectResult CreateFieldBoxByDrag(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto *request = reinterpret_cast<const TrackingRequest *>(data);
    if (!o || !request)
        return 0;
    if (flags & kDragBegin) {
        // A provisional box, so that the tracker can draw its outline.
        FieldBoxCreateSpec spec;
        spec.text = "";
        spec.rect = RECT{0, 0, kProvisionalExtent, kProvisionalExtent};
        CreateFieldBoxForField(o, kProvisionalCharacters, spec);
    }
    const CreateRecord *tracked = TrackRubberBand(OutlineCallback, nullptr, o, *request, flags);
    if (!(flags & kDragEnd))
        return 0;
    DropProvisionalData(o);
    if (!tracked)
        return 0;
    const RECT drawn = tracked->rect;
    uint32_t characters = kProvisionalCharacters;
    FieldBoxCreateSpec spec;
    spec.field = (flags & kFromFieldList) ? DroppedField(&characters) : FirstFieldOfViewTable(&characters);
    if ((flags & kFromFieldList) && spec.field == kNoField)
        return 0; // a field the join does not have is not placed
    if (flags & kFromFieldList)
        spec.labelBits = kFieldLabelShown | kFieldLabelLeft; // a dropped field comes with its name beside it
    spec.rect = drawn;
    if (!CreateFieldBoxForField(o, 0, spec))
        return 0;
    RECT fitted = GetObjectRect(o);
    FitFieldBox(o, characters, &fitted);
    fitted.right = std::max(fitted.right, drawn.right);
    fitted.bottom = std::max(fitted.bottom, drawn.bottom);
    SetObjectRect(o, fitted);
    MeasureFieldLabel(o, 1);
    if (HWND w = AppState().currentViewWindow)
        UpdateWindow(w);
    return 1;
}

ObjectResult SetFieldBoxFont(DesignObject *o, uint32_t flags, uintptr_t data,
                             ObjectResult (*own)(DesignObject *, uint32_t, uintptr_t)) {
    auto *font = reinterpret_cast<FontSpec *>(data);
    if (!(flags & kLabelFontMessage) || !FieldData(o)) {
        const ObjectResult r = own(o, flags, data);
        if (flags & kMsgSet)
            MeasureFieldLabel(o, 1);
        return r;
    }
    ObjectDrawStyle label = FieldLabelStyle(o);
    if ((flags & kMsgQuery) && font) {
        *font = label.font;
        return 1;
    }
    if (!(flags & kMsgSet) || !font)
        return 0;
    const int32_t before = LabelLineHeight(label);
    label.font.height = font->height;
    label.font.typeface = font->typeface;
    label.font.fontFlags = font->fontFlags;
    SetFieldLabelStyle(o, label);
    const int32_t after = LabelLineHeight(label);
    const uint16_t place = o->flags & kFieldLabelPlace;
    RECT r = GetObjectRect(o);
    if ((o->flags & kFieldLabelShown) && (place == kFieldLabelAbove || place == kFieldLabelBelow)) {
        r.bottom += after - before;
    } else if (o->flags & kFieldLabelShown) {
        // Beside the value: the box is as high as the taller of the two.
        const RECT value = FieldBoxRect(o, 2);
        const int32_t v = value.bottom - value.top;
        r.bottom += std::max(v, after) - std::max(before, v);
    }
    SendObjectMessage(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
    MeasureFieldLabel(o, 1);
    return 1;
}

ObjectResult PaintFieldBoxHeading(DesignObject *o, int32_t headingHeight) {
    const char *label = FieldBoxLabel(o);
    HDC dc = AppState().viewDC;
    if (!FieldData(o) || (o->flags & kFieldLabelShown))
        return 0;
    if (!dc || !label || headingHeight <= 0)
        return 1;
    // The strip above the area origin, over the object's width.
    const POINT origin = *GetAreaOrigin();
    const POINT a = DocPointToDevice(origin.x + o->rect.left, origin.y);
    const POINT b = DocPointToDevice(origin.x + o->rect.right, origin.y);
    RECT r{a.x, a.y - headingHeight, b.x, a.y};
    const int saved = SaveDC(dc);
    const ObjectDrawStyle style = FieldLabelStyle(o);
    SelectDrawStyle(style, kSelectFont);
    SetBkMode(dc, TRANSPARENT);
    const int n = int(std::strlen(label));
    SIZE size{};
    GetTextExtentPoint32A(dc, label, n, &size);
    const int32_t u = PixelTwips();
    int32_t x = r.left + u;
    if (style.font.fontFlags & kAlignRightFlag)
        x = r.right - u - size.cx;
    else if (style.font.fontFlags & kAlignCentreFlag)
        x = r.left + (r.right - r.left - size.cx) / 2;
    ExtTextOutA(dc, x, r.bottom - size.cy, ETO_CLIPPED, &r, label, UINT(n), nullptr);
    RestoreDC(dc, saved);
    return 1;
}

ObjectResult InsertFieldBoxText(DesignObject *o, HWND control, const char *text) {
    const uint32_t kind = GetFieldObjectListKind(o);
    const DocumentData *d = Doc();
    const bool find = d && (d->modeWord & kModeFind);
    if (!text || !control || !IsWindow(control))
        return 0;
    // A list kept on the view takes no typing; a drop-down list only in
    // find mode, where a request may name any value.
    if (kind == kListKindListBox || (kind == kListKindDropDownList && !find))
        return 0;
    HWND target = control;
    if (kind & kListKindCombo)
        if (HWND edit = FindWindowExA(control, HWND(), "COMBOEDIT", nullptr))
            target = edit;
    SendMessageA(target, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    return 0;
}

void RemapFieldLabelTypeface(DesignObject *o, const WordMap *map) {
    if (!FieldData(o) || !map)
        return;
    ObjectDrawStyle label = FieldLabelStyle(o);
    label.font.typeface = LookupWordMap(label.font.typeface, *map);
    SetFieldLabelStyle(o, label);
}

void CountFieldLabelTypeface(DesignObject *o, uint16_t *counts) {
    if (!FieldData(o) || !counts)
        return;
    const uint16_t face = FieldLabelStyle(o).font.typeface;
    if (face != kNoTypeface && int32_t(face) < TypefaceFilledCount())
        ++counts[face];
}

ObjectResult FieldBoxLabelLine(DesignObject *o, uint32_t flags, uintptr_t data, bool *handled) {
    auto *style = reinterpret_cast<ObjectDrawStyle *>(data);
    *handled = false;
    if (!style || !FieldData(o))
        return 0;
    if (flags & kMsgSet) {
        ObjectDrawStyle label = FieldLabelStyle(o);
        label.lineWidth = style->lineWidth;
        label.lineStyle = style->lineStyle;
        SetFieldLabelStyle(o, label);
        *handled = (flags & kLabelFontMessage) != 0;
        return 0;
    }
    if ((flags & kMsgQuery) && (flags & kLabelFontMessage)) {
        const ObjectDrawStyle label = FieldLabelStyle(o);
        style->lineWidth = label.lineWidth;
        style->lineStyle = label.lineStyle;
        *handled = true;
        return 1;
    }
    return 0;
}

void InvalidateFieldBoxHeading(DesignObject *o, int32_t headingHeight) {
    const PanelContainer *c = o->area.container;
    HWND window = AppState().currentViewWindow;
    HDC dc = AppState().viewDC;
    if (!FieldData(o) || (o->flags & kFieldLabelShown) || !(o->area.code & kRepeatingAreaBit) || !c || !c->parent ||
        !(c->layout & kRepeatingLayout) || headingHeight <= 0 || !window)
        return;
    const POINT origin = *GetAreaOrigin();
    const POINT a = DocPointToDevice(origin.x + o->rect.left, origin.y);
    const POINT b = DocPointToDevice(origin.x + o->rect.right, origin.y);
    RECT r{a.x, a.y - headingHeight, b.x, a.y};
    if (dc)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    InvalidateRect(window, &r, TRUE);
}
