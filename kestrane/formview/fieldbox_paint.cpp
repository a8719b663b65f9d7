// Painting field boxes: the value frame, the value text (the field's value
// for a record, the field's name in design drawing), the dotted outline of
// design drawing, ruled lines and the label.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/panelrows.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/textlayout.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/numbertext.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint32_t kBoundsInner = 2, kBoundsLabel = 4, kBoundsDevice = 0x40, kBoundsWithLabel = 0x20;
constexpr uint32_t kLayoutPlain = 0x04, kLayoutFill = 0x02, kLayoutGrow = 0x40, kLayoutOutputGrow = 0x20;
constexpr uint16_t kGrowBits = 0x7000;
constexpr uint16_t kModeBrowseOnly = 0x0002;
constexpr int32_t kValueTextRoom = 256;
constexpr int32_t kNameRoom = 80;
// A display-format word with a format number or kind bits (bit 15 only
// marks the choice).
constexpr uint16_t kFormatAny = 0x7FFF;
// Room below a value measured for its record: every line fits.
constexpr int32_t kMeasureRoom = 0x100000;

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Browse or preview of a found set without records (a new table): the
// record place shows no value.
bool NothingFound() {
    const DocumentData *d = Doc();
    if (!d || (d->modeWord & kModeFind))
        return false;
    AJoinRecord *current = CurrentRecord();
    int32_t found = -1;
    GetFoundSetCount(current ? current->foundSet : static_cast<AFoundSet *>(d->foundSet), &found, 0);
    return found == 0;
}

// The value of the box's field in the record through the box's display
// format; without a record the field's name stands in, as design shows it,
// except where no record was found: the name is never shown as a value.
void FieldBoxValueText(DesignObject *o, const RecordInstance *visit, char *text, size_t room) {
    const FieldID field = FieldDataWord(o, kFbFieldId);
    text[0] = 0;
    if (visit && visit->record) {
        // The value through the box's display format when it has one.
        const uint16_t format = FieldDataShort(o, kFbDisplayFormat) & kFormatAny;
        if (GetFieldText(text, room, field, format, static_cast<AJoinRecord *>(visit->record)) < 0)
            text[0] = 0;
        else if (!format)
            ShowFieldDecimals(CurrentJoin(), text, room, field);
    } else if (CurrentJoin() && field != kNoField && !(visit && NothingFound())) {
        char name[kNameRoom] = "";
        if (JoinFieldDisplayName(CurrentJoin(), field, name, sizeof name, 0) > 0)
            std::snprintf(text, room, "%s", name);
    }
}

// A temporary table set in force outside find mode: the view shows its
// records as an output pass would.
bool TemporaryTablesOutsideFind() {
    const DocumentData *d = Doc();
    return d && (d->displayFlags & kDisplayTemporaryTables) && !(d->modeWord & kModeFind);
}

// Growing boxes are fitted to their record in output passes and while a
// temporary table set is in force outside find mode.
bool FitsFrameToRecord(const DesignObject *o, uint32_t flags) {
    if (flags & kPaintDesign)
        return false;
    if (!(o->flags & kObjAttr1000) && !(o->flags2 & kObj2FieldBound))
        return false;
    if (!(o->flags & kFieldFrameSides) && IsColourNone(o->style.fillColour))
        return false;
    return (flags & kPaintOutput) || TemporaryTablesOutsideFind();
}

// The frame sides of flags bits 0x000F with the object's style, the value
// area filled first when the style has a fill colour. A box fitted to its
// record takes the measured value's height (and the label's extent when
// the frame encloses it); a measured height of 0 draws nothing.
void DrawFieldBoxFrame(DesignObject *o, HDC dc, uint32_t flags, uintptr_t data) {
    const bool withLabel = (o->flags2 & kField2FrameHasLabel) != 0;
    RECT r = FieldBoxRect(o, (withLabel ? kBoundsWithLabel : kBoundsInner) | kBoundsDevice);
    const auto *visit = reinterpret_cast<const RecordInstance *>(data);
    // Measured on a copy: the walk's record keeps its own rectangle. Without
    // a record to measure for, the frame keeps the box's height.
    RecordInstance measured = visit ? *visit : RecordInstance{};
    if (visit && FitsFrameToRecord(o, flags) &&
        SendObjectMessage(o, ObjMsgMeasureRecord, flags, reinterpret_cast<uintptr_t>(&measured))) {
        int32_t height = measured.device.bottom - measured.device.top;
        if (height <= 0)
            return;
        const bool shownLabel = withLabel && (o->flags & kFieldLabelShown);
        if (shownLabel && (o->flags & kFieldLabelPlace) < kFieldLabelLeft)
            height += DocUnitsToDevice(int32_t(FieldDataWord(o, kFbLabelHeight)));
        r.bottom = r.top + height;
    }
    SelectDrawStyle(o->style, 0);
    if (!IsColourNone(o->style.fillColour) && !(o->flags & kObjAttr1000)) {
        HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
        SelectObject(dc, pen);
    }
    const uint16_t sides = o->flags & kFieldFrameSides;
    if (!sides || IsColourNone(o->style.lineColour))
        return;
    if (sides & 0x1)
        Line(dc, r.left, r.top, r.right, r.top);
    if (sides & 0x2)
        Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
    if (sides & 0x4)
        Line(dc, r.left, r.top, r.left, r.bottom);
    if (sides & 0x8)
        Line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
}

void DrawDottedOutline(HDC dc, const RECT &r) {
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawRuledLines(DesignObject *o, HDC dc, const RECT &area) {
    SelectDrawStyle(o->style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t step = tm.tmHeight > 0 ? tm.tmHeight : 1;
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int32_t y = area.top + tm.tmHeight + tm.tmExternalLeading; y < area.bottom; y += step)
        Line(dc, area.left, y, area.right, y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The label in its strip: aligned by the label font's flags, clipped to
// the strip; beside the value its baseline meets the value's.
void PaintFieldBoxLabel(DesignObject *o, HDC dc) {
    const char *label = FieldBoxLabel(o);
    if (!(o->flags & kFieldLabelShown) || !label || !*label)
        return;
    const ObjectDrawStyle style = FieldLabelStyle(o);
    SelectDrawStyle(style, kSelectFont);
    RECT r = FieldBoxRect(o, kBoundsLabel | kBoundsDevice);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int n = int(std::strlen(label));
    SIZE size{};
    GetTextExtentPoint32A(dc, label, n, &size);
    const int32_t pen = int32_t(DrawingCacheWord(kWordPenWidth));
    int32_t offset = pen > 0 ? pen : 1;
    if (style.font.fontFlags & kAlignCentre)
        offset = (r.right - r.left - size.cx) / 2;
    else if (style.font.fontFlags & kAlignRight)
        offset = r.right - r.left - size.cx;
    int32_t y = r.top;
    if ((o->flags & kFieldLabelPlace) >= kFieldLabelLeft)
        y = r.top + DocUnitsToDevice(int32_t(FieldDataWord(o, kFbBaseline))) - ReferenceFontMetrics().tmAscent;
    ExtTextOutA(dc, r.left + offset, y, ETO_CLIPPED, &r, label, UINT(n), nullptr);
    SetBkMode(dc, oldMode);
}

} // namespace

namespace {

constexpr uint16_t kViewNoStripsFlag = 0x0010; // ViewData::viewFlags: a view of panels

// A combo kind shows its drop-down button over the value's right end in
// design and on the screen.
// A combo's button shows in design mode, and otherwise only on the screen
// while the view is not showing records as printed.
bool ShowsDropDownButton(const DesignObject *o, bool design, uint32_t flags) {
    if (!(o->flags2 & kField2DropDown) || !(o->flags & kFieldListCombo))
        return false;
    const DocumentData *d = Doc();
    if (design || (d && (d->modeWord & kModeDesign)))
        return true;
    return !(flags & kPaintOutput) && !TemporaryTablesOutsideFind();
}

int32_t DropDownWidth(int32_t unit) { return GetSystemMetrics(SM_CXVSCROLL) * (unit > 0 ? unit : 1); }

} // namespace

int DropDownButton(HDC dc, const RECT &r, const POINT *point, int32_t unit) {
    const RECT b{std::max<int32_t>(r.left, r.right - DropDownWidth(unit)), r.top, r.right, r.bottom};
    if (point)
        return point->x >= b.left && point->x < b.right && point->y >= b.top && point->y < b.bottom ? 1 : 0;
    if (!dc || b.right <= b.left || b.bottom <= b.top)
        return 0;
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = b;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    const int32_t u = unit > 0 ? unit : 1;
    const int32_t cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    const POINT arrow[3] = {{cx - 4 * u, cy - 2 * u}, {cx + 4 * u, cy - 2 * u}, {cx, cy + 2 * u}};
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    return 0;
}

ObjectResult MeasureFieldForRecord(DesignObject *o, uint32_t flags, RecordInstance *visit) {
    (void)flags;
    if (!visit || !FieldData(o) || (!(o->flags & kGrowBits) && !(o->flags2 & kObj2FieldBound)))
        return 0;
    char text[kValueTextRoom] = "";
    FieldBoxValueText(o, visit, text, sizeof text);
    const RECT area = FieldBoxRect(o, kBoundsInner | kBoundsDevice);
    RECT measured{area.left, area.top, area.right, area.top};
    if (*text) {
        RECT room = area;
        room.bottom = area.top + kMeasureRoom;
        RECT extent{};
        if (LayOutPlainText(text, room, &extent, kLayoutPlain, o->style, 0))
            measured.bottom = extent.bottom;
    }
    visit->device = measured;
    return 1;
}

ObjectResult PaintFieldBox(DesignObject *o, uint32_t flags, uintptr_t data) {
    HDC dc = AppState().viewDC;
    DocumentData *d = Doc();
    if (!dc || !FieldData(o))
        return 0;
    if ((flags & kPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return 0;
    if ((o->flags2 & kObj2BrowseHidden) && d && d->modeWord == kModeBrowseOnly)
        return 0;
    DrawFieldBoxFrame(o, dc, flags, data);
    if (flags & kPaintDesign)
        return 0;
    char text[kValueTextRoom] = "";
    const auto *visit = reinterpret_cast<const RecordInstance *>(data);
    // A list kept on the view shows the value over the value area.
    if ((flags & kPaintRecord) && !(flags & kPaintOutput) && visit &&
        PaintFieldListBox(o, static_cast<AJoinRecord *>(visit->record))) {
        PaintFieldBoxLabel(o, dc);
        return 0;
    }
    const bool design = !(flags & (kPaintRecord | kPaintOutput));
    FieldBoxValueText(o, (flags & kPaintRecord) ? visit : nullptr, text, sizeof text);
    const RECT area = FieldBoxRect(o, kBoundsInner | kBoundsDevice);
    const bool dropDown = ShowsDropDownButton(o, design, flags);
    RECT textArea = area;
    if (dropDown)
        textArea.right = std::max<int32_t>(area.left, area.right - DropDownWidth(PixelTwips()));
    uint32_t layout = kLayoutPlain;
    if ((flags & kPaintOutput) && (o->flags & kGrowBits))
        layout = kLayoutOutputGrow;
    if (!IsColourNone(o->style.fillColour) && !(o->flags & kObjAttr1000))
        layout |= kLayoutFill;
    if (o->flags & kObjAttr1000)
        layout |= kLayoutGrow;
    // A box of several lines in a view of panels shows its text from the
    // line its scroll bar stands at.
    const ViewData *v = View();
    HWND bar = HWND::FromValue(FieldPrefixWord(o, kPrefixControlWindow));
    const bool scrolled = (flags & kPaintRecord) && !(flags & (kPaintOutput | kPaintDesign)) &&
                          !TemporaryTablesOutsideFind() && FieldData(o)[kFbLineCount] > 1 && v &&
                          (v->viewFlags & kViewNoStripsFlag);
    const int32_t skip = scrolled && bar && IsWindow(bar) && IsWindowVisible(bar) ? GetScrollPos(bar, SB_CTL) : 0;
    bool fitted = true;
    uint16_t lines = 0;
    if (*text) {
        fitted = LayOutPlainText(text, textArea, nullptr, layout, o->style, skip) != 0;
        if (!fitted)
            lines = uint16_t(
                LayOutPlainText(text, textArea, nullptr, layout | kLayoutCount | kLayoutCountAll, o->style, 0) &
                ~kLayoutTextEnded);
    }
    if (design)
        DrawDottedOutline(dc, area);
    if (o->flags & kFieldRuled)
        DrawRuledLines(o, dc, area);
    PaintFieldBoxLabel(o, dc);
    if (dropDown)
        DropDownButton(dc, area, nullptr, PixelTwips());
    // A report page shows the box in every row: the edit control stays
    // over the row being edited, the other rows leave it where it is.
    // So does a repeating panel's row.
    if (fitted || !scrolled) {
        if (!visit || !(flags & kPaintRecord) ||
            ((!ReportPagesShown() || IsCurrentInstance(*visit)) && InstanceHoldsEditRow(*visit)))
            SendObjectMessage(o, ObjMsgHideControl, 0, 0);
    } else
        SendObjectMessage(o, ObjMsgFieldScrollBar, lines, 0);
    return 0;
}
