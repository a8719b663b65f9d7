// The shape property handlers.
#include "kestrane/palette/shape_handlers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/palette/object_handlers.h"
#include "kestrane/palette/router.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/selection_walk.h"
#include "kestrane/palette/services.h"
#include "kestrane/palette/state.h"
#include "kestrane/palette/style_selection.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/messages.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

int32_t LineWidthIndex(int32_t width) {
    for (int32_t i = 0; i < kLineWidthCount; ++i)
        if (LineWidthEntry(i) >= width)
            return i;
    return 0;
}

namespace {

constexpr int32_t kPanelSetShapes = 32, kPanelSetSeveralShapes = 33;
constexpr uint16_t kFrameSides = 0x000F;
constexpr uint16_t kFlagBit12 = 0x1000, kFlagBit13 = 0x2000, kFlagBit14 = 0x4000, kFlagBit15 = 0x8000;
constexpr uint32_t kExtBit30 = 0x40000000u, kExtBit31 = 0x80000000u;
constexpr uint16_t kFlagGroupBits = 0x0300, kFlagGroupTwo = 0x0200;
constexpr uint16_t kSecondStyleMessage = 95;
constexpr uint32_t kInvalidateFlags = 0x100;
constexpr uint16_t kFrameCommand = 1210;
constexpr uint16_t kForgetValue = 16;
constexpr int32_t kStyleRefsDiffer = -2; // the selected objects have different styles
// An object's text value (message 63): its length + 1 without flags, copied
// out with kTextCopyOut, replaced with kTextReplace.
constexpr uint16_t kObjMsgTextValue = 63;
constexpr uint32_t kTextCopyOut = 0x4000, kTextReplace = 0x2000;

// ---- answers

void AnswerValue(RequestContext *c, intptr_t value) {
    c->request->value = value;
    c->request->status = kRequestAnswered;
}

void AnswerMixed(RequestContext *c) {
    c->request->value = -1;
    c->request->status = kRequestMixed;
    c->request->size = 0;
    c->status = kRequestMixed;
}

void AnswerNotAvailable(RequestContext *c) {
    c->request->value = 0;
    c->request->status = kRequestNotAvailable;
    c->status = kRequestNotAvailable;
}

// A text answer into the caller's buffer (its size and the status say when
// a larger one is needed).
void AnswerText(RequestContext *c, const char *text) {
    const size_t length = std::strlen(text);
    if (!EnsureAnswerBuffer(uint32_t(length + 2), c))
        return;
    std::memcpy(reinterpret_cast<char *>(c->request->value), text, length + 1);
}

// The blank text that stands for "nothing to show here".
void AnswerBlank(RequestContext *c) {
    AnswerText(c, " ");
    if (c->request->status == kRequestAnswered)
        c->request->status = kRequestNotAvailable;
    c->status = kRequestNotAvailable;
}

void AnswerBit(RequestContext *c, uint32_t word, uint32_t mask, uint32_t bit) {
    if (!(mask & bit))
        AnswerMixed(c);
    else
        AnswerValue(c, (word & bit) ? 1 : 0);
}

// ---- the selection

uint16_t SelectedCount() {
    const ViewData *v = View();
    return v ? v->selectionCount : 0;
}

bool SeveralSelected() { return Bridge().context.kind == kSelectSeveral; }

// The one selected object (not several, not a group); null otherwise.
DesignObject *SingleObject() {
    const PaletteContext &c = Bridge().context;
    return c.kind == kSelectOne ? ObjectAt(c.object) : nullptr;
}

// Every selected object, from the last created back to the first.
template <typename Visit> void EachSelected(Visit visit) {
    selection_walk::Backward([&](uint16_t, DesignObject *o) { visit(o); });
}

void RequestRefresh() { GetApplication()->RequestPaletteRefresh(); }

void RedrawView() {
    if (HWND w = AppState().activeViewWindow)
        InvalidateRect(w, nullptr, TRUE);
}

intptr_t BuildSummary(RequestContext *c);

// After a change of flags: a fresh summary, through the router when several
// objects are selected.
void RebuildSummary() {
    PropertyRequest r;
    r.id = kPanelSetProperty;
    RequestContext inner{&r, 0};
    if (SeveralSelected())
        HandleObjectSelectionRequest(&inner);
    else
        BuildSummary(&inner);
}

// ---- the summary

intptr_t BuildSummary(RequestContext *c) {
    if (!EnsurePaletteState()) {
        AnswerValue(c, kNoPanelSet);
        return 0;
    }
    PaletteState *s = PaletteStateBlock();
    SelectionSummary &m = s->summary;
    const uint16_t start = selection_walk::Start();
    s->stateFlags = 0;
    FillCommonBounds(s);
    m = SelectionSummary{};
    SelectionCommonAttr42(&m.attr42, &m.attr42Mask, start);
    m.hasSides = SelectionCommonAttr41(&m.sides, &m.sidesMask, start) != 0;
    SelectionCommonFlags(&s->commonFlagWord, &s->commonFlagMask, start);
    SelectionCommonExtFlags(&m.extFlags, &m.extFlagsMask, start);
    SelectionCommonDrawStyle(&m.style, &m.styleAgree, start, ObjMsgDrawStyle);
    SelectionCommonDrawStyle(&m.second, &m.secondAgree, start, kSecondStyleMessage);
    SelectionCommonAttr96(&m.attr96, &m.attr96Mask, start);
    SelectionCommonStyleRef(&m.styleRef);
    if (SelectedCount() == 1) {
        s->wordFlags = 0;
        s->byteFlags &= uint8_t(~kSelSeveral);
    }
    const uint16_t kind = Bridge().context.kind;
    AnswerValue(c, kind == kSelectSeveral || kind == kSelectGroup ? kPanelSetSeveralShapes : kPanelSetShapes);
    return 0;
}

// ---- measurements

void FormatLength(int32_t docUnits, char *buffer, size_t size) {
    const int32_t thousandths = MulDiv(DocUnitsToPixels(docUnits), 1000, 1440);
    FormatMeasure(thousandths, kUnitThousandthInch, ResolveMeasureUnit(0), buffer, size);
}

void AnswerLength(RequestContext *c, int32_t docUnits) {
    char text[64];
    FormatLength(docUnits, text, sizeof text);
    AnswerText(c, text);
}

// A positive length in document units from the request's text; 0 when it
// is empty, not a measurement or not positive.
int32_t ParseLength(const PropertyRequest *r) {
    const char *text = reinterpret_cast<const char *>(r->value);
    if (!text || !*text)
        return 0;
    AMeasure m;
    bool failed = false;
    ParseMeasure(&m, text, kUnitThousandthInch, &failed);
    if (failed)
        return 0;
    return MeasureToDocUnits(m.value, m.unit);
}

// A position in document units from text (any sign); false when it is not
// a measurement.
bool ParsePosition(const char *text, int32_t *at) {
    if (!text || !*text)
        return false;
    AMeasure m;
    bool failed = false;
    ParseMeasure(&m, text, kUnitThousandthInch, &failed);
    if (failed)
        return false;
    *at = MeasureToDocUnits(m.value, m.unit);
    return true;
}

// ---- the measuring unit, macro slots and tab order

// The name of the current view's measuring unit: inches for any of the
// view's unit bits, centimetres for none.
intptr_t GetUnitName(RequestContext *c) {
    const ViewData *v = View();
    const bool inches = v && (v->measureFlags & kMeasureUnitMask);
    AnswerText(c, LoadTextString(inches ? kTextUnitInches : kTextUnitCentimetres).c_str());
    return 0;
}

AJoin *CurrentJoin() {
    DocumentData *d = Doc();
    return d ? d->join : nullptr;
}

// The macro slots are offered while the document's join is there and the
// macro list (hidden list box 2342) holds an entry.
bool MacrosOffered(const PaletteState *s) {
    return CurrentJoin() && s->hidden[1] && SendMessageA(s->hidden[1], LB_GETCOUNT, 0, 0) > 0;
}

void SetSelectionObjectWord(uint16_t slot, intptr_t macro) {
    EachSelected([&](DesignObject *o) {
        SendObjectMessage(o, ObjMsgMacroSlot, kMsgSet, uint32_t(slot) << 16 | uint16_t(macro));
    });
}

constexpr int kTabAnswerNone = 25; // no selected object answered yet
constexpr WPARAM kPaletteToolUpdate = 0x10604;

// The tab order is a design matter.
bool TabOrderOffered() {
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModeDesign);
}

// What a selected object stands for in the tab order: itself, or a
// group's members.
template <typename Visit> void EachTabMember(uint16_t index, DesignObject *o, Visit visit) {
    if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) != kKindGroup) {
        visit(index);
        return;
    }
    const ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = uint16_t(o->kindData & 0xFFFF), guard = 0; t && i && guard <= t->highestIndex; ++guard) {
        const DesignObject *m = ObjectAt(i);
        if (!m)
            break;
        visit(i);
        i = m->nextObject;
    }
}

// Whether the selected objects (a group: its members) are in the tab
// order: 0 or 1, mixed (a snapshot of the order is taken for the palette's
// third state) or not available when a selected object of a top or bottom
// strip takes no part in it.
intptr_t GetTabOrder(RequestContext *c) {
    if (!TabOrderOffered()) {
        AnswerNotAvailable(c);
        return 0;
    }
    RefreshTabOrderMarks();
    bool refused = false;
    int answer = kTabAnswerNone;
    selection_walk::Backward([&](uint16_t index, DesignObject *o) {
        refused = refused || IsLayoutStripObject(index);
        if (refused)
            return;
        EachTabMember(index, o, [&](uint16_t member) {
            const int in = IsInTabOrder(member) ? 1 : 0;
            answer = answer == kTabAnswerNone ? in : answer == in ? answer : -1;
        });
    });
    if (refused) {
        AnswerNotAvailable(c);
    } else if (answer == -1) {
        AnswerMixed(c);
        TakeTabOrderSnapshot(0);
    } else {
        AnswerValue(c, answer == kTabAnswerNone ? 0 : answer);
    }
    return 0;
}

// Back between the neighbours it had when it left (past neighbours that
// left as well); else at the end.
void PutBackInTabOrder(uint16_t index) {
    if (ObjectAt(index) && !IsInTabOrder(index) && !RestoreTabOrderPosition(index))
        AppendToTabOrder(index);
}

// The tab order changed from the palette: a marked snapshot (the palette
// went from mixed to off and on again) gives the old order back; else 0
// takes the selected objects out and 1 puts them back.
intptr_t SetTabOrder(PaletteState *s, intptr_t value) {
    SelectionSnapshot *snap = s->snapshot;
    if (snap && snap->mark) {
        RestoreTabOrderSnapshot();
        return kSetDrawn;
    }
    if (value == 0 && snap)
        snap->mark = 1;
    if (value == 0 || value == 1) {
        selection_walk::Backward([&](uint16_t index, DesignObject *o) {
            EachTabMember(index, o, value ? PutBackInTabOrder : RemoveFromTabOrder);
        });
    }
    RefreshTabOrderMarks();
    const HWND frame = AppState().mainFrame;
    PostMessageA(frame, kMsgProgramCommand, kPaletteToolUpdate, LPARAM(GetDlgItem(frame, kFramePaletteCommand)));
    return kSetDrawn;
}

// ---- get

// The name of the selection's common named style; blank without one.
intptr_t GetStyleName(RequestContext *c, const SelectionSummary &m) {
    const AStyleArrayArray *arrays = JoinStyleArrays(CurrentJoin(), false);
    const AStyleRef ref = StyleRefFromLong(m.styleRef);
    const AStyleSheet *style = arrays && !ref.IsNone() ? arrays->StyleAt(ref) : nullptr;
    if (style)
        AnswerText(c, style->name.c_str());
    else
        AnswerBlank(c);
    return 0;
}

intptr_t GetLineStyle(RequestContext *c, const SelectionSummary &m) {
    if (!m.styleAgree.lineStyle) {
        AnswerMixed(c);
        return 0;
    }
    int32_t style = m.style.lineStyle;
    if (style < kLineRaised || style > kLineNone)
        style = kLineSolid;
    if (m.hasSides && (m.sidesMask & kFrameSides) == kFrameSides && !(m.sides & kFrameSides))
        style = kLineNone;
    AnswerValue(c, style);
    return 0;
}

intptr_t GetColour(RequestContext *c, bool agree, uint32_t colour) {
    if (!agree)
        AnswerMixed(c);
    else
        AnswerValue(c, GetNearestPaletteColorIndex(colour));
    return 0;
}

// Flag bits 12 and extended bit 30 say "not available" for objects whose
// flag bits 8-9 are 2.
void MarkFlagGroup(RequestContext *c, const PaletteState *s) {
    if ((s->commonFlagMask & kFlagGroupBits) == kFlagGroupBits && (s->commonFlagWord & kFlagGroupBits) == kFlagGroupTwo)
        c->status = kRequestNotAvailable;
}

intptr_t GetBounds(RequestContext *c, const PaletteState *s, uint16_t id) {
    const int32_t *b = s->commonBounds;
    if (id == kPropLeft || id == kPropTop) {
        if (SeveralSelected()) {
            AnswerText(c, "");
            c->request->status = kRequestNotAvailable;
            c->status = kRequestNotAvailable;
        } else {
            AnswerLength(c, id == kPropLeft ? b[0] : b[1]);
        }
        return 0;
    }
    const int first = id == kPropWidth ? 0 : 1;
    if (b[first] == -1)
        AnswerText(c, "");
    else
        AnswerLength(c, b[first + 2] - b[first]);
    return 0;
}

intptr_t GetName(RequestContext *c) {
    DesignObject *o = SingleObject();
    const char *name = o ? reinterpret_cast<const char *>(SendObjectMessage(o, ObjMsgName, kMsgQuery, 0)) : nullptr;
    if (!name || !*name)
        AnswerBlank(c);
    else
        AnswerText(c, name);
    return 0;
}

// The object whose text the palette shows: a form letter's selected text
// object of the top strip, else the one selected object; null for several
// objects or a group.
DesignObject *TextPropertyObject() {
    const uint16_t strip = SingleSelectedTopStripText();
    return strip ? ObjectAt(strip) : SingleObject();
}

// The text value of that object; a blank for several objects, a group or
// an object without text.
intptr_t GetObjectText(RequestContext *c) {
    DesignObject *o = TextPropertyObject();
    const ObjectResult length = o ? SendObjectMessage(o, kObjMsgTextValue, 0, 0) : 0;
    if (length <= 0) {
        AnswerBlank(c);
        return 0;
    }
    std::string text(size_t(length) + 1, '\0');
    if (!SendObjectMessage(o, kObjMsgTextValue, kTextCopyOut, reinterpret_cast<uintptr_t>(text.data()))) {
        AnswerBlank(c);
        return 0;
    }
    text.resize(std::strlen(text.c_str()));
    AnswerText(c, text.c_str());
    return 0;
}

// ---- set

void SetLineStyle(PaletteState *s, int32_t value) {
    const int32_t stored = value >= kLineRaised && value <= kLineDouble ? value : kLineSolid;
    // Undone as one step, as a line width is.
    if (HGLOBAL former = CopyObjectsToClipboard(kCopySelection, false))
        SetUndoState(former, kUndoObjects);
    selection_walk::ChangeEach([&](DesignObject *o) {
        uint16_t sides = 0;
        const bool framed = SendObjectMessage(o, ObjMsgBorderSides, kMsgQuery, reinterpret_cast<uintptr_t>(&sides));
        ObjectDrawStyle style{};
        style.lineStyle = stored;
        if (framed) {
            uint16_t next = sides;
            if (value == kLineNone)
                next &= uint16_t(~kFrameSides);
            else if (!(sides & kFrameSides) ||
                     ((value == kLineRaised || value == kLineSunken) && (sides & kFrameSides) != kFrameSides))
                next |= kFrameSides;
            if (next != sides)
                SendObjectMessage(o, ObjMsgBorderSides, kMsgSet, next);
        } else if (value == kLineNone) {
            // Without frame sides to hide, the line itself goes.
            style.lineStyle = kLineNone;
        }
        SendObjectMessage(o, ObjMsgDrawStyle, kMsgSet | uint32_t(kCopyLineStyle) << 16,
                          reinterpret_cast<uintptr_t>(&style));
    });
    s->summary.style.lineStyle = stored;
    s->summary.styleAgree.lineStyle = 0xFF;
}

void SetFrameSide(PaletteState *s, uint16_t bit, bool on) {
    SetSelectionFlags41(on ? bit : 0, bit, selection_walk::Start());
    const int32_t line = s->summary.style.lineStyle;
    if (!on && s->summary.styleAgree.lineStyle && (line == kLineRaised || line == kLineSunken)) {
        ObjectDrawStyle style{};
        style.lineStyle = kLineSolid;
        ApplyStyleMaskToSelection(style, kCopyLineStyle, selection_walk::Start(), ObjMsgDrawStyle);
        s->summary.style.lineStyle = kLineSolid;
    }
}

void SetColour(PaletteState *s, uint16_t id, int32_t index) {
    ObjectDrawStyle style{};
    const uint32_t colour = GetPaletteColorRgb(index);
    uint16_t mask;
    SelectionSummary &m = s->summary;
    if (id == kPropLineColour) {
        style.lineColour = m.style.lineColour = colour;
        m.styleAgree.lineColour = 0xFF;
        mask = kCopyLineColour;
    } else if (id == kPropFillColour) {
        style.fillColour = m.style.fillColour = colour;
        m.styleAgree.fillColour = 0xFF;
        mask = kCopyFillColour;
    } else {
        style.shadowColour = m.style.shadowColour = colour;
        m.styleAgree.shadowColour = 0xFF;
        mask = kCopyShadowColour;
    }
    const PaletteContext &c = Bridge().context;
    DocumentData *doc = Doc();
    if (c.kind == kSelectEdited) {
        DesignObject *edited = ObjectAt(c.object);
        if (!edited || !edited->proc || !doc)
            return;
        // A text edited in place in design reads its message 75 as a
        // character format: it takes the colour as a drawing style.
        if (doc->modeWord & kModeDesign) {
            SendObjectMessage(edited, ObjMsgDrawStyle, kMsgSet | uint32_t(mask) << 16,
                              reinterpret_cast<uintptr_t>(&style));
            return;
        }
        SendEditedPartStyle(style, mask);
        return;
    }
    // A colour from the palette is undone as one step, as a line width is.
    if (HGLOBAL former = CopyObjectsToClipboard(kCopySelection, false))
        SetUndoState(former, kUndoObjects);
    ApplyStyleMaskToSelection(style, mask, selection_walk::Start(), ObjMsgDrawStyle);
}

// The width (or height) of every selected object, its left (top) edge kept
// and its right (bottom) edge inside its area and not before the left.
void SetExtent(bool width, int32_t length) {
    selection_walk::ChangeEach([&](DesignObject *o) {
        SetAreaOriginFromRef(o->area);
        RECT r = GetObjectRect(o);
        const RECT area = GetAreaRect(o->area);
        const bool bounded = RectHasExtent(area) != 0; // an area not laid out yet bounds nothing
        if (width) {
            r.right = r.left + length;
            if (bounded && r.right > area.right)
                r.right = area.right;
            if (r.right < r.left)
                r.right = r.left;
        } else {
            r.bottom = r.top + length;
            if (bounded && r.bottom > area.bottom)
                r.bottom = area.bottom;
            if (r.bottom < r.top)
                r.bottom = r.top;
        }
        SetObjectRect(o, r);
    });
}

// Moves object so that its left (top) edge stands at `at`, its width
// (height) kept and the whole of it inside its area.
void MoveObjectEdge(DesignObject *o, bool left, int32_t at) {
    constexpr uint32_t kMoveX = 0x150, kMoveY = 0x1A0; // the edge and its opposite, within the page
    SetAreaOriginFromRef(o->area);
    RECT r = GetObjectRect(o);
    const RECT area = GetAreaRect(o->area);
    const bool bounded = RectHasExtent(area) != 0;
    int32_t &from = left ? r.left : r.top, &to = left ? r.right : r.bottom;
    const int32_t extent = to - from;
    if (bounded) {
        const int32_t low = left ? area.left : area.top, high = (left ? area.right : area.bottom) - extent;
        at = std::max(low, std::min(at, high));
    }
    from = at;
    to = at + extent;
    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateFlags, 0);
    SendObjectMessage(o, ObjMsgSetRect, left ? kMoveX : kMoveY, reinterpret_cast<uintptr_t>(&r));
    SendObjectMessage(o, ObjMsgInvalidate, kInvalidateFlags, 0);
}

// The one selected object renamed through its script object (without one
// nothing is renamed); a refusal is told with the name.
void RenameSelectedObject(const char *name) {
    DesignObject *o = SingleObject();
    const char *current = o ? reinterpret_cast<const char *>(SendObjectMessage(o, ObjMsgName, kMsgQuery, 0)) : nullptr;
    if (!current || !*current || !name || !*name || std::strcmp(current, name) == 0)
        return;
    void *script = GetSelectionScriptObject();
    auto rename = ShapeHandlerServices().renameObject;
    const int32_t result = script && rename ? rename(script, o, name) : kRenameNoScriptObject;
    if (result == 0 || result == kRenameNoScriptObject)
        return;
    DbErrorRecord report;
    report.code = result == 2 ? kMsgRenameRefused : result == 3 ? kMsgRenameTaken : kMsgRenameFailed;
    report.fieldName = name;
    ReportDbError(&report);
}

void SetFlag(uint16_t bit, intptr_t value) { SetSelectionFlags(value ? bit : 0, bit, selection_walk::Start()); }
void SetExtFlag(uint32_t bit, intptr_t value) { SetSelectionExtFlags(value ? bit : 0, bit, selection_walk::Start()); }

} // namespace

bool StyleRefUsable(int32_t ref) {
    const AStyleRef r = StyleRefFromLong(ref);
    return !r.IsNone() && r.array != 0 && !(r.index == 0 && r.array == kDocumentArray);
}

intptr_t GetShapeProperty(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    PropertyRequest *r = context->request;
    r->status = kRequestAnswered;
    if (r->id == kPanelSetProperty)
        return BuildSummary(context);
    PaletteState *s = PaletteStateBlock();
    if (!s) {
        AnswerNotAvailable(context);
        return 0;
    }
    const SelectionSummary &m = s->summary;
    switch (r->id) {
    case kPropShapeUnitName:
        return GetUnitName(context);
    case kPropShapeMacroFirst:
    case kPropShapeMacroFirst + 1:
    case kPropShapeMacroLast:
        if (MacrosOffered(s))
            AnswerValue(context, SelectionCommonWord(selection_walk::Start(), uint16_t(r->id - kPropShapeMacroFirst)));
        else
            AnswerNotAvailable(context);
        return 0;
    case kPropShapeTabOrder:
        return GetTabOrder(context);
    case kPropNewStyle:
        if (!SingleObject())
            AnswerNotAvailable(context);
        return 0;
    case kPropRedefineStyle:
        // The summary's reference is -1 when the selected objects differ.
        if (!StyleRefUsable(m.styleRef))
            AnswerNotAvailable(context);
        return 0;
    case kPropStyleName:
        return GetStyleName(context, m);
    case kPropLineStyle:
        return GetLineStyle(context, m);
    case kPropExtBit31:
        if (!(s->commonFlagMask & kFlagBit15) || !(s->commonFlagWord & kFlagBit15))
            AnswerNotAvailable(context);
        else
            AnswerBit(context, m.extFlags, m.extFlagsMask, kExtBit31);
        return 0;
    case kPropFlag13:
        AnswerBit(context, s->commonFlagWord, s->commonFlagMask, kFlagBit13);
        return 0;
    case kPropFlag14:
        AnswerBit(context, s->commonFlagWord, s->commonFlagMask, kFlagBit14);
        return 0;
    case kPropFlag15:
        AnswerBit(context, s->commonFlagWord, s->commonFlagMask, kFlagBit15);
        return 0;
    case kPropFlag12:
        AnswerBit(context, s->commonFlagWord, s->commonFlagMask, kFlagBit12);
        MarkFlagGroup(context, s);
        return 0;
    case kPropExtBit30:
        AnswerBit(context, m.extFlags, m.extFlagsMask, kExtBit30);
        MarkFlagGroup(context, s);
        return 0;
    case kPropFrameLeft:
    case kPropFrameLeft + 1:
    case kPropFrameLeft + 2:
    case kPropFrameLeft + 3:
        AnswerBit(context, m.sides, m.sidesMask, 1u << (r->id - kPropFrameLeft));
        return 0;
    case kPropStyleRef:
        AnswerValue(context, m.styleRef == -1 ? kStyleRefsDiffer : m.styleRef);
        return 0;
    case kPropName:
        return GetName(context);
    case kPropObjectText:
        return GetObjectText(context);
    case 273:
    case 274:
    case 276:
        if (s->byteFlags & kSelSeveral)
            AnswerValue(context, 0);
        else
            AnswerNotAvailable(context);
        return 0;
    case 275:
    case 277:
        if (!SeveralSelected() && s->wordFlags == 0) {
            AnswerValue(context, 277);
            s->wordFlags |= 2;
        } else {
            AnswerValue(context, 0);
        }
        return 0;
    case 278:
        if (s->byteFlags & kSelFieldBoxes)
            AnswerValue(context, 0);
        else
            AnswerNotAvailable(context);
        return 0;
    case kPropLineWidth:
        if (!m.styleAgree.lineWidth)
            AnswerMixed(context);
        else if (m.styleAgree.lineStyle && m.style.lineStyle != kLineSolid)
            AnswerNotAvailable(context);
        else
            AnswerValue(context, LineWidthIndex(m.style.lineWidth));
        return 0;
    case kPropLineColour:
        return GetColour(context, m.styleAgree.lineColour, m.style.lineColour);
    case kPropFillColour:
        return GetColour(context, m.styleAgree.fillColour, m.style.fillColour);
    case kPropShadowColour:
        return GetColour(context, m.styleAgree.shadowColour, m.style.shadowColour);
    case kPropAlwaysMixed:
        AnswerMixed(context);
        return 0;
    case kPropLeft:
    case kPropTop:
    case kPropWidth:
    case kPropHeight:
        return GetBounds(context, s, r->id);
    case kPropForgetSelection:
        s->rememberedKind = s->rememberedObject = 0;
        AnswerValue(context, 2);
        return 0;
    default:
        AnswerValue(context, 0);
        return 0;
    }
}

intptr_t SetShapeProperty(RequestContext *context) {
    if (!context || !context->request)
        return kSetUnchanged;
    PropertyRequest *r = context->request;
    r->status = kRequestAnswered;
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return kSetUnchanged;
    const intptr_t value = r->value;
    switch (r->id) {
    case kPropLineStyle:
        if (value < kLineSolid || value > kLineNone)
            return kSetUnchanged;
        SetLineStyle(s, int32_t(value));
        break;
    case kPropExtBit31:
        if (!(s->commonFlagMask & kFlagBit15) || !(s->commonFlagWord & kFlagBit15))
            return kSetUnchanged;
        SetExtFlag(kExtBit31, value);
        RebuildSummary();
        break;
    case kPropFlag13:
    case kPropFlag14:
    case kPropFlag15:
    case kPropFlag12: {
        const uint16_t bit = r->id == kPropFlag13   ? kFlagBit13
                             : r->id == kPropFlag14 ? kFlagBit14
                             : r->id == kPropFlag15 ? kFlagBit15
                                                    : kFlagBit12;
        SetFlag(bit, value);
        RebuildSummary();
        if (r->id == kPropFlag12)
            RedrawView();
        break;
    }
    case kPropExtBit30:
        SetExtFlag(kExtBit30, value);
        RebuildSummary();
        RedrawView();
        break;
    case kPropFrameCommand:
        PostMessageA(AppState().mainFrame, WM_COMMAND, WPARAM(kFrameCommand), 0);
        return kSetUnchanged;
    case kPropShapeMacroFirst:
    case kPropShapeMacroFirst + 1:
    case kPropShapeMacroLast:
        if (!CurrentJoin()) {
            RequestRefresh();
            return kSetUnchanged;
        }
        SetSelectionObjectWord(uint16_t(r->id - kPropShapeMacroFirst), value);
        break;
    case kPropShapeTabOrder:
        return SetTabOrder(s, value);
    case kPropStylesDialog:
        RunStylesDlg(CurrentJoin());
        RequestRefresh();
        return kSetUnchanged;
    case kPropNewStyle:
        // The dialog marks the document when it adds the style.
        if (DesignObject *o = SingleObject()) {
            NewStyleFromObject(CurrentJoin(), o);
            RebuildSummary();
        }
        RequestRefresh();
        return kSetUnchanged;
    case kPropRedefineStyle:
        if (DesignObject *o = SingleObject();
            o && StyleRefUsable(int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0)))) {
            if (RedefineStyleFromObject(CurrentJoin(), o) == IDOK)
                InvalidateRect(HWND(), nullptr, TRUE);
        }
        RequestRefresh();
        return kSetUnchanged;
    case kPropFrameLeft:
    case kPropFrameLeft + 1:
    case kPropFrameLeft + 2:
    case kPropFrameLeft + 3:
        SetFrameSide(s, uint16_t(1u << (r->id - kPropFrameLeft)), value != 0);
        break;
    case kPropStyleRef:
        SetSelectionStyleRef(value == kStyleRefsDiffer ? -1 : int32_t(value));
        RedrawPaletteSelection();
        GetApplication()->styleChanged = true;
        break;
    case kPropLineWidth: {
        if (value < 0 || value >= kLineWidthCount)
            return kSetUnchanged;
        ObjectDrawStyle style{};
        style.lineWidth = uint16_t(LineWidthEntry(int(value)));
        // A new line width is undone as one step, like the design view's
        // own style changes.
        if (HGLOBAL former = CopyObjectsToClipboard(kCopySelection, false))
            SetUndoState(former, kUndoObjects);
        ApplyStyleMaskToSelection(style, kCopyLineWidth, selection_walk::Start(), ObjMsgDrawStyle);
        s->summary.style.lineWidth = style.lineWidth;
        s->summary.styleAgree.lineWidth = 0xFF;
        break;
    }
    case kPropLineColour:
    case kPropFillColour:
    case kPropShadowColour:
        SetColour(s, r->id, int32_t(value));
        break;
    case kPropName:
        RenameSelectedObject(reinterpret_cast<const char *>(value));
        break;
    case kPropObjectText: {
        // Redrawn whichever object it is: a changed text must not stay
        // stale on the screen.
        DesignObject *o = TextPropertyObject();
        if (!o)
            return kSetUnchanged;
        const char *text = value ? reinterpret_cast<const char *>(value) : "";
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, kObjMsgTextValue, kTextReplace, reinterpret_cast<uintptr_t>(text));
        SendObjectMessage(o, ObjMsgInvalidate, kInvalidateFlags, 0);
        break;
    }
    case kPropLeft:
    case kPropTop: {
        DesignObject *o = SeveralSelected() ? nullptr : ObjectAt(Bridge().context.object);
        if (!o || !o->proc) {
            r->status = kRequestNotAvailable;
            return kSetUnchanged;
        }
        const std::string empty = LoadTextString(kTextEmptyPosition);
        const char *text = reinterpret_cast<const char *>(value);
        int32_t at = 0;
        if (!ParsePosition(text && *text ? text : empty.c_str(), &at))
            return kSetUnchanged;
        MoveObjectEdge(o, r->id == kPropLeft, at);
        FillCommonBounds(s);
        break;
    }
    case kPropWidth:
    case kPropHeight: {
        const int32_t length = ParseLength(r);
        if (length <= 0)
            return kSetUnchanged;
        SetExtent(r->id == kPropWidth, length);
        FillCommonBounds(s);
        break;
    }
    case kPropForgetSelection:
        if (value != kForgetValue)
            return kSetUnchanged;
        s->rememberedKind = Bridge().context.kind;
        s->rememberedObject = Bridge().context.object;
        DeselectAllObjects();
        RequestRefresh();
        GetApplication()->RequestViewBarUpdate();
        return kSetDrawn;
    default:
        return kSetUnchanged;
    }
    RequestRefresh();
    return kSetChanged;
}

ShapeHandlerHooks &ShapeHandlerServices() {
    static ShapeHandlerHooks hooks;
    return hooks;
}

void InstallShapeHandlers() {
    HandlerTriple &shape = PaletteHandlers().family[kFamilyShape];
    shape.get = GetShapeProperty;
    shape.set = SetShapeProperty;
}

bool SendEditedPartStyle(const ObjectDrawStyle &style, uint16_t mask) {
    const PaletteContext &c = Bridge().context;
    DocumentData *doc = Doc();
    DesignObject *edited = c.kind == kSelectEdited ? ObjectAt(c.object) : nullptr;
    if (!edited || !edited->proc || !doc)
        return false;
    PartStyleRecord part{&style, &doc->editState};
    SendObjectMessage(edited, ObjMsgPartStyle, kMsgSet | uint32_t(mask) << 16, reinterpret_cast<uintptr_t>(&part));
    return true;
}
