// The palette's operations on the whole selection.
#include "kestrane/palette/selection_ops.h"

#include <cstring>
#include <new>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/palette/selection_walk.h"
#include "kestrane/palette/services.h"
#include "kestrane/palette/state.h"
#include "kestrane/palette/text_object_format.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/base/byteio.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace selection_ops {

constexpr uint16_t kFrameSideBits = 0x001F, kAreaSideBits = 0x000F, kLabelBits = 0x00E0;
constexpr uint32_t kProperty96Bit = 0x0002;

// One message, set with data, to every selected object from start.
void SetOnSelection(uint16_t start, uint16_t message, uint32_t flags, uintptr_t data) {
    selection_walk::ChangeEachFrom(start, [&](DesignObject *o) { SendObjectMessage(o, message, flags, data); });
}

} // namespace selection_ops

void ApplyStyleMaskToSelection(const ObjectDrawStyle &style, uint16_t mask, uint16_t start, uint16_t message) {
    const ViewData *v = View();
    if (v && !v->selectionCount) {
        ApplyStyleToSelectedAreas(style, mask);
        return;
    }
    selection_ops::SetOnSelection(start, message, kMsgSet | uint32_t(mask) << 16, reinterpret_cast<uintptr_t>(&style));
}

void SetSelectionProperty72(uint32_t value, uint16_t start) {
    selection_ops::SetOnSelection(start, ObjMsgOption1, kMsgSet, value);
}

void SetSelectionProperty96(uint32_t value, uint32_t flags, uint16_t start) {
    const uint32_t mask = flags & selection_ops::kProperty96Bit;
    selection_ops::SetOnSelection(start, ObjMsgObjectOption1, kMsgSet | mask << 16,
                                  value & selection_ops::kProperty96Bit);
}

void SetSelectionFlags41(uint16_t value, uint16_t mask, uint16_t start) {
    using namespace selection_ops;
    const ViewData *v = View();
    if (v && !v->selectionCount) {
        const uint16_t areaMask = (mask & kAreaSideBits) ? mask & kAreaSideBits : kAreaSideBits;
        SetSelectionFlags(value & kAreaSideBits, areaMask, start);
        return;
    }
    SetOnSelection(start, ObjMsgBorderSides, kMsgSet | uint32_t(mask & kFrameSideBits) << 16, value & kFrameSideBits);
}

void SetSelectionFlags42(uint16_t value, uint16_t mask, uint16_t start) {
    selection_ops::SetOnSelection(start, ObjMsgLabelBits, kMsgSet | (uint32_t(mask) / 32) << 21,
                                  value & selection_ops::kLabelBits);
}

namespace selection_ops {

constexpr uint16_t kOwnFormatBit = 0x4000;
constexpr uint16_t kFieldTypeBits = 0x007F;
constexpr uint32_t kFormatSetChosen = kMsgSet | 0x0008, kFormatSetPlain = kMsgSet | 0x1000;
constexpr uint16_t kDefaultKindBits = 0x6000, kFormatNumberBits = 0x1FFF;

// The record of the hidden dialog (its window's user word).
const FormatDialogState *DialogState(HWND dialog) {
    return dialog && IsWindow(dialog)
               ? reinterpret_cast<const FormatDialogState *>(GetWindowLongPtrA(dialog, GWL_USERDATA))
               : nullptr;
}

uint16_t RecordLength(const uint8_t *record) { return record ? kst::LoadLE16(record) : 0; }

// A format record with code in it (an empty one stands for no format).
bool HasFormat(const uint8_t *record) {
    const uint16_t length = RecordLength(record);
    return length > kDisplayFormatHeader && length <= kDisplayFormatMaxLength;
}

bool Usable(AJoin *join, FieldID field) {
    const auto table = uint16_t(field >> 16), number = uint16_t(field);
    return join && table && number && JoinGetTable(join, table) && JoinGetField(join, field);
}

} // namespace selection_ops

int TakeTabOrderSnapshot(intptr_t) {
    FreeSelectionSnapshot();
    PaletteState *s = PaletteStateBlock();
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!s || !table)
        return 0;
    // The chain's length, the node the walk stops at included.
    uint16_t count = 0;
    for (uint16_t i = table->tabFirst; count <= table->highestIndex;) {
        ++count;
        const DesignObject *o = ObjectAt(i);
        if (!o || i == table->tabLast || o->nextTab == 0)
            break;
        i = o->nextTab;
    }
    auto *snap = new (std::nothrow) SelectionSnapshot;
    if (!snap)
        return 0;
    s->snapshot = snap;
    const ViewData *v = View();
    const uint16_t selected = v ? v->selectionCount : 0;
    snap->numbers = selected ? new (std::nothrow) uint16_t[selected] : nullptr;
    if (snap->numbers) {
        for (uint16_t i = table->firstObject, guard = 0; i && guard <= table->highestIndex; ++guard) {
            const DesignObject *o = ObjectAt(i);
            if (!o)
                break;
            if (o->proc && o->selected && snap->count < selected)
                snap->numbers[snap->count++] = i;
            i = o->nextObject;
        }
    }
    for (uint16_t i = table->tabFirst, n = 0; i && n < count; ++n) {
        const DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        snap->entries.push_back({i, o->prevTab, o->nextTab});
        if (i == table->tabLast || o->nextTab == 0)
            break;
        i = o->nextTab;
    }
    snap->tabFirst = table->tabFirst;
    snap->tabLast = table->tabLast;
    snap->mark = 0;
    return 1;
}

namespace selection_ops {

// The number (with its setting kind) to every selected table object and to
// every selected field box whose field type the dialog's kind word covers.
void ApplyFormatToSelectedObjects(AJoin *join, uint16_t dialogKind, uint16_t number) {
    const uint32_t how =
        (dialogKind & selection_ops::kOwnFormatBit) ? selection_ops::kFormatSetChosen : selection_ops::kFormatSetPlain;
    ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = table ? table->firstObject : 0, guard = 0; i && guard <= table->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        if (o->proc && o->selected) {
            const auto kind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
            const auto field = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
            if (kind == kKindTableObject) {
                SendObjectMessage(o, ObjMsgDisplayFormat, how, number);
            } else if (kind == kKindFieldBox && selection_ops::Usable(join, field)) {
                const uint16_t type = JoinGetFieldType(join, field);
                if (type <= 6 && (dialogKind & selection_ops::kFieldTypeBits & (1u << type))) {
                    SetAreaOriginFromRef(o->area);
                    SendObjectDrawMessage(i, ObjMsgDrawHandles, 0, 0);
                    SendObjectDrawMessage(i, ObjMsgInvalidate, kInvalidateOuter, 0);
                    SendObjectMessage(o, ObjMsgDisplayFormat, how, number);
                    SendObjectDrawMessage(i, ObjMsgInvalidate, kInvalidateOuter, 0);
                    SendObjectDrawMessage(i, ObjMsgDrawHandles, 0, 0);
                }
            }
        }
        i = next;
    }
}

} // namespace selection_ops

int ApplyPaletteFormatToSelection(int flag) {
    using selection_ops::HasFormat;
    if (flag)
        return 0;
    PaletteState *s = PaletteStateBlock();
    const FormatDialogState *dialog = selection_ops::DialogState(s ? s->formatDialog : HWND());
    DocumentData *doc = Doc();
    AJoin *join = doc ? doc->join : nullptr;
    if (!s || !dialog || !join)
        return 0;
    const uint8_t *pending = HasFormat(dialog->format) ? dialog->format : nullptr;
    // Whether the pending format differs from the one in effect.
    const uint16_t common = uint16_t(s->summary.formatWord);
    bool changed;
    if (common) {
        const uint8_t *effect = (common & selection_ops::kDefaultKindBits)
                                    ? GetDefaultDisplayFormat(common & selection_ops::kDefaultKindBits)
                                    : JoinDisplayFormat(join, common & selection_ops::kFormatNumberBits);
        changed = !effect || !pending || !DisplayFormatsEqual(effect, pending);
    } else {
        changed = pending != nullptr;
    }
    const uint16_t dialogKind = dialog->kind;
    if ((s->summary.formatKind & selection_ops::kOwnFormatBit) != (dialogKind & selection_ops::kOwnFormatBit))
        changed = true;
    if (!changed)
        return 0;
    const uint16_t number = pending ? JoinAddDisplayFormat(join, pending) : 0;
    if (pending && !number)
        return 0; // the table could not take it (the user was told)
    if (Bridge().context.kind == kSelectEdited) {
        // Text edited in place: its selected field markers take the format.
        HWND editor = EditedTextEditor();
        if (!editor)
            return 0;
        ApplyStyleToSelectedMarkers(editor, number);
    } else {
        selection_ops::ApplyFormatToSelectedObjects(join, dialogKind, number);
    }
    if (Bridge().shown)
        Bridge().shown *= 2;
    return 1;
}

int RefreshViewAfterPalette(int keepArea) {
    DocumentData *doc = Doc();
    ViewData *view = View();
    if (!doc || !view)
        return 1;
    if (view->viewFlags & kViewGridKinds) {
        WaitCursorOn();
        RefreshViewDisplay();
        WaitCursorOff();
        return 0;
    }
    // While the design painter draws objects at once, it redraws them itself
    // (in-place items, which it would move, are not made by this program).
    if (doc->stateFlags & kStateDesignDrawing)
        return 1;
    PaletteState *s = PaletteStateBlock();
    const AreaRef area = s ? s->selectedArea : AreaRef{};
    const bool hadArea = area.code != 0;
    RecomputeViewLayout(view);
    HWND window = AppState().activeViewWindow;
    if (window)
        SendMessageA(window, WM_SETREDRAW, 0, 0);
    if (hadArea && keepArea)
        DeselectAllObjects();
    WaitCursorOn();
    RefreshViewDisplay();
    WaitCursorOff();
    // The design surface keeps no drawing of its own between paints (it is
    // drawn from the objects each time), so there is no cached drawing to
    // let go of here. The area's marks are painted from the view's
    // selection: finding the area's first shown instance again (which the
    // view remembers as its position) and repainting the whole view puts
    // them where the rebuilt display shows the area.
    if (hadArea) {
        AreaRef shown = area;
        HitTestViewPoint(nullptr, &shown);
        if (window)
            InvalidateRect(window, nullptr, TRUE);
    }
    if (window)
        SendMessageA(window, WM_SETREDRAW, 1, 0);
    if (hadArea && keepArea)
        SelectCurrentViewAreaEntry(FindCurrentViewAreaEntry(area), 1);
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    return 0;
}

SelectionScriptHooks &SelectionScriptServices() {
    static SelectionScriptHooks hooks;
    return hooks;
}

void *GetSelectionScriptObject() {
    ViewData *view = View();
    if (!view || !CurrentObjectTable() || !PaletteStateBlock())
        return nullptr;
    const SelectionScriptHooks &h = SelectionScriptServices();
    const PaletteContext &c = Bridge().context;
    const HGLOBAL handle = AppState().currentViewDataHandle;
    switch (c.kind) {
    case kSelectOne:
    case kSelectGroup: {
        DesignObject *object = ObjectAt(c.object);
        return object && h.findObject ? h.findObject(object) : nullptr;
    }
    case kSelectArea: {
        const AreaRef area = GetSelectedAreaRef();
        // A panel is found by its entry in its container; a strip and a
        // container by the container itself. Other areas (the view's own
        // body) have no script object.
        const bool panel = (area.code & kPanelCodeBit) && FindContainerPanel(area.container, area.code);
        const bool part =
            (area.code >= 1 && area.code <= 4) || area.code == kAreaContainerBody || area.code == kAreaRowBlock;
        if (!(panel || (part && GetAreaContainer(view, &area))) || !h.findPart)
            return nullptr;
        return h.findPart(handle, area);
    }
    case kSelectView:
        return handle && h.findView ? h.findView(handle) : nullptr;
    default:
        return nullptr;
    }
}
