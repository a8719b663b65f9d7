// The design view's summary commands: summary fields of the selected fields
// placed into the panels of their container, and new summary panels.
#include <algorithm>
#include <vector>

#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/user.h"

namespace {

// The flags of a new summary panel: a top band, or a bottom band closing
// its group.
constexpr uint16_t kLeadingPanelFlags = kPanelTop, kTrailingPanelFlags = kPanelBottom | kPanelTrailing;
// The panels a summary field goes into: top and bottom bands.
constexpr uint16_t kSummaryPanelKinds = kPanelTop | kPanelBottom;
// A new panel's height beyond one text line (document units).
constexpr int32_t kSummaryPanelAllowance = 160;
// A text line's height in pixels where no font can be measured.
constexpr int32_t kSummaryLineFallback = 16;
// Message 14 flags: the whole rectangle set (area-relative through the
// current origin).
constexpr uint32_t kSummaryRectPlaced = 8;
constexpr uint32_t kSummaryInvalidateNow = 0x100;

bool SummaryDrawingFlag() {
    const DocumentData *d = Doc();
    return d && (d->stateFlags & kStateDesignDrawing);
}

void SummaryRefreshDisplay() {
    if (ViewServices().refreshViewDisplay)
        ViewServices().refreshViewDisplay();
}

// A panel of the container's style, the flags given, one text line high;
// its code, 0 when the container has no room for another.
uint16_t InsertSummaryPanel(PanelContainer *c, uint16_t flags) {
    if (!c)
        return 0;
    PanelEntry entry{};
    entry.flags = flags;
    entry.style = c->style;
    entry.style.lineColour = entry.style.fillColour = entry.style.textColour = entry.style.shadowColour = kNoColour;
    entry.styleRef = c->styleRef;
    SelectDrawStyle(ObjectDrawStyle{}, kSelectFont);
    const int32_t line = ReferenceFontMetrics().tmHeight;
    entry.size = PixelsToDocUnits(line > 0 ? line : kSummaryLineFallback) + kSummaryPanelAllowance;
    AreaRef ref{0, c};
    if (!AddContainerPanel(&ref, &entry))
        return 0;
    return ref.code;
}

// The selected objects (selected word exactly 1), front-most first.
std::vector<uint16_t> SelectedFrontToBack() {
    std::vector<uint16_t> out;
    const ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = t ? t->lastObject : 0, guard = 0; i && t && guard <= t->highestIndex; ++guard) {
        const DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && o->selected == 1)
            out.push_back(i);
        i = o->prevObject;
    }
    return out;
}

// A field box of field in the panel, with the horizontal extent of source
// and its height, below what the panel carries; the panel grows to hold it.
bool PlaceSummaryBox(const AreaRef &panel, FieldID field, const RECT &source, const FlowList *list) {
    SetAreaOriginFromRef(panel);
    RECT area = GetAreaRect(panel);
    const int32_t height = source.bottom - source.top;
    RECT rect{source.left, area.top + LowestCarriedBottom(list, panel), source.right, 0};
    rect.bottom = rect.top + height;
    if (area.bottom < rect.bottom) {
        DocumentData *d = Doc();
        const uint16_t saved = d ? d->stateFlags : 0;
        if (d)
            d->stateFlags |= kStateDesignDrawing;
        area.bottom = rect.bottom;
        SetAreaRect(panel, area);
        if (d)
            d->stateFlags = uint16_t((d->stateFlags & ~kStateDesignDrawing) | (saved & kStateDesignDrawing));
        SetAreaOriginFromRef(panel);
    }
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    templ.area = panel;
    FieldBoxCreateSpec spec;
    spec.field = field;
    spec.rect = rect;
    if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)))
        return false;
    const uint16_t index = AddDesignObject(templ, 0, panel);
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o) {
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        return false;
    }
    o->areaWord |= kFlowObjectBit;
    SetAreaOriginFromRef(panel);
    SendObjectMessage(o, ObjMsgSetRect, kSummaryRectPlaced, reinterpret_cast<uintptr_t>(&rect));
    if (SummaryDrawingFlag())
        SendObjectMessage(ObjectAt(index), ObjMsgInvalidate, kSummaryInvalidateNow, 0);
    return true;
}

} // namespace

int AddSummaryFieldsToPanels(UINT command) {
    ViewData *v = View();
    const RecordViewHooks &h = RecordViewServices();
    if (command < IDM_SUMMARY_FIRST || command > IDM_SUMMARY_LAST || !v || !(v->viewFlags & kViewKindReport) ||
        !v->selectionCount || !h.makeSummaryField)
        return 0;
    FlowList *list = BuildFlowList(nullptr, true);
    if (list)
        FlowLayoutChange(list, kFlowMarkCarried, 0, nullptr, nullptr);
    bool placed = false, panelsAdded = false;
    for (const uint16_t index : SelectedFrontToBack()) {
        DesignObject *o = ObjectAt(index);
        if (!o || !o->proc)
            continue;
        const auto field = uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
        if (!field || field == kNoField || !SendObjectMessage(o, ObjMsgCommandState, command, 0))
            continue;
        const FieldID summary = FieldID(h.makeSummaryField(command, field));
        if (!summary)
            continue;
        const AreaRef own = o->area;
        PanelContainer *c = own.container ? own.container : static_cast<PanelContainer *>(v->rootContainer);
        SetAreaOriginFromRef(own);
        const RECT source = GetObjectRect(o);
        if (c && c->panelCount == 0 && InsertSummaryPanel(c, kTrailingPanelFlags)) {
            panelsAdded = true;
            RecomputeViewLayout(v);
        }
        std::vector<uint16_t> codes;
        for (uint16_t p = 0; c && p < c->panelCount; ++p)
            if ((c->panels[p].flags & kSummaryPanelKinds) && c->panels[p].code != own.code)
                codes.push_back(c->panels[p].code);
        for (const uint16_t code : codes)
            placed |= PlaceSummaryBox(AreaRef{code, c}, summary, source, list);
    }
    if (list) {
        FlowLayoutChange(list, kFlowClearCarried, 0, nullptr, nullptr);
        FreeFlowList(list);
    }
    if (placed && !SummaryDrawingFlag())
        SummaryRefreshDisplay();
    if (panelsAdded)
        if (HWND w = AppState().currentViewWindow)
            InvalidateRect(w, nullptr, TRUE);
    return placed ? 1 : 0;
}

int AddSummaryPanel(UINT command) {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!root || (command != IDM_LEADING_PANEL && command != IDM_TRAILING_PANEL))
        return 1;
    const bool drawing = SummaryDrawingFlag();
    v->selectedArea = 0; // the current area entry
    InsertSummaryPanel(root, command == IDM_LEADING_PANEL ? kLeadingPanelFlags : kTrailingPanelFlags);
    RecomputeViewLayout(v);
    if (!drawing)
        SummaryRefreshDisplay();
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
    return 1;
}
