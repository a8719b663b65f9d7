// The panel script classes: the parts of a view (view_classes.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/design_select.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "platform/kernel/locked_block.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/kernel/memory.h"
#include "platform/user/paint.h"

namespace {

enum : int32_t {
    kPanelMemberBackground = 20000,
    kPanelMemberBorder = 20001,
    kPanelMemberParent = 20002,
    kPanelMemberHeight = 20003,
    kPanelMemberNamedStyle = 20004,
    kPanelMemberType = 20005,
    kPanelMemberTop = 20006,
    kPanelMemberLeft = 20007,
    kPanelMemberWidth = 20008,
    kBodyReduce = 21500,
    kBodyExpand = 21501,
    kRepeatingPage = 21000,
    kRepeatingName = 21001,
    kRepeatingAlternateColors = 21002,
    kRepeatingNumLines = 21003,
    kRepeatingMainTable = 21004,
    kSummaryReduce = 22000,
    kSummaryName = 22001,
    kSummaryExpand = 22002,
    kSummaryPageBreak = 22003,
    kSummaryGroupTable = 22004,
    kSummaryGroupField = 22005,
    kSummaryGroupEvery = 22006,
    kSummaryAlignment = 22007,
    kSummaryLocation = 22008,
};

constexpr int32_t kTypeHeaderFooter = 0x3F100131;
constexpr int32_t kTypeRepeating = 0x3F100132;
constexpr int32_t kTypeSummary = 0x3F100133;
constexpr int32_t kTypeBody = 0x3F100130;
// Script units are document units / 16.
constexpr int32_t kDocUnitsPerScriptUnit = 16;
constexpr int32_t kErrorNotCurrentView = 11031;
constexpr int32_t kMessageNoMember = 11026;
constexpr uint16_t kSummaryCodeBit = 0x100;
constexpr uint16_t kLastStripCode = 4;
// The container's flag byte (bits 8-15 of its layout word): alternate
// colours (banded rows), Reduce and Expand.
constexpr uint32_t kAlternateColorsBit = 0x1000;
constexpr uint32_t kBodyReduceBit = 0x2000;
constexpr uint32_t kBodyExpandBit = 0x8000;
// A repeating panel shows 1 to 30 lines (the layout word's low byte).
constexpr uint32_t kLinesMax = 30;
constexpr int16_t kPanelTrue = -1;
constexpr int32_t kBadValue = 173;
constexpr int32_t kErrorNoTable = 11015;
// The panel's own number for its background and border.
constexpr uint16_t kPanelStyleCode = 1;
constexpr uint32_t kMethodMakeNamedStyle = ZS_METHOD_FLAG | 20000;
constexpr int32_t kErrorNoPanel = 11036;
constexpr int32_t kErrorNoField = 11016;
constexpr int32_t kErrorNameEmpty = 11038;
// A summary panel's flags: page break, reduce and expand (the script's
// names of the fit bits), its docking and its place in its group (bit 6:
// the panel closes its group, as the summaries read it).
constexpr uint16_t kEntryPageBreak = 0x0010;
constexpr uint16_t kEntryReduce = 0x1000;
constexpr uint16_t kEntryExpand = 0x2000;
constexpr uint16_t kEntryDockBits = kPanelTop | kPanelBottom | kPanelRight | kPanelLeft;
constexpr uint16_t kEntryBands = kPanelTop | kPanelBottom;
constexpr uint16_t kEntrySides = kPanelRight | kPanelLeft;
constexpr int32_t kDockLeft = 0x3F000001;
constexpr int32_t kDockRight = 0x3F000002;
constexpr int32_t kDockBand = 0x3F000004;
constexpr int32_t kLocationLeading = 0x3F100140;
constexpr int32_t kLocationTrailing = 0x3F100141;
// A side panel wider than the free width takes all of it when more than
// this is free; else the first side panel gives up half of what it lacks.
constexpr int32_t kFreeWidthTaken = 3200;
// A summary panel made by a script: docked at the top, no grouping.
constexpr uint16_t kNewSummaryFlags = kPanelTop | kPanelFixedBand;
constexpr int32_t kNewSummarySize = 720;
// A repeating panel made by a script: a repeating panel of five lines,
// inset this far into its body, with this style.
constexpr uint32_t kNewRepeatingLayout = kLayoutRepeatingPanel | kLayoutRepeating | 5;
constexpr int32_t kNewRepeatingInset = 320;
constexpr int32_t kNewRepeatingStyle = 114;
// The largest extent a panel is given (document units), far beyond any
// page, so that the edges computed from it stay in range.
constexpr int64_t kPanelExtentMax = 0x3FFFFFFF;

// The entry's bit of Reduce, Expand or PageBreak.
uint16_t SummaryFlagBit(int32_t id) {
    return id == kSummaryReduce ? kEntryReduce : id == kSummaryExpand ? kEntryExpand : kEntryPageBreak;
}

bool IsGeometry(int32_t id) {
    return id == kPanelMemberTop || id == kPanelMemberLeft || id == kPanelMemberWidth || id == kPanelMemberHeight;
}

// The view is laid out afresh and drawn after its containers changed.
void ContainersChanged(ViewData *view) {
    RecomputeViewLayout(view);
    if (HWND window = AppState().currentViewWindow)
        InvalidateRect(window, nullptr, TRUE);
    if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
}

uint16_t PanelClassOf(const AreaRef &area) {
    if (area.code & kSummaryCodeBit)
        return kScriptClassSummaryPanel;
    if (area.code >= 1 && area.code <= kLastStripCode)
        return kScriptClassHeaderFooterPanel;
    if (area.code == kAreaContainerBody || area.code == kAreaRowBlock) {
        if (!area.container)
            return 0;
        // A container in the body that repeats in rows (or one that keeps a
        // row key) is a repeating panel; the view's own body never repeats.
        const PanelContainer *c = area.container;
        return c->rowKey || (c->parent && (c->layout & kLayoutRepeating)) ? kScriptClassRepeatingPanel
                                                                          : kScriptClassBodyPanel;
    }
    return 0;
}

const char *DefaultPanelName(uint16_t number, uint16_t code) {
    static const char *const kStripNames[] = {"Header", "Footer", "TitleHeader", "TitleFooter"};
    switch (number) {
    case kScriptClassHeaderFooterPanel:
        return kStripNames[code - 1];
    case kScriptClassRepeatingPanel:
        return "RepeatingPanel";
    case kScriptClassBodyPanel:
        return "Body";
    case kScriptClassSummaryPanel:
        return "Summary";
    default:
        return "";
    }
}

// The key a part's object is registered under: the fixed strip of the view
// for codes 1-4, else the container.
void *PartKey(ViewData *view, const AreaRef &area) {
    if (area.code >= 1 && area.code <= kLastStripCode)
        return view ? StripContainer(view, area.code) : nullptr;
    return area.container;
}

// The part objects made for each view (by its handle), so that they all go
// with the view.
std::map<uint32_t, std::vector<APanelScriptObject *>> &ViewParts() {
    static std::map<uint32_t, std::vector<APanelScriptObject *>> parts;
    return parts;
}

} // namespace

APanelScriptObject::APanelScriptObject(HGLOBAL view, const AreaRef &area, PanelContainer *part)
    : view_(view), code_(area.code), part_(part), number_(PanelClassOf(area)) {}

APanelScriptObject::~APanelScriptObject() { Detach(); }

int32_t APanelScriptObject::GetName(char *buffer) {
    if (!buffer)
        return 0;
    buffer[0] = 0;
    const PanelEntry *entry = IsSummary() ? Entry() : nullptr;
    const char *name = !part_ || !code_ ? nullptr : IsSummary() ? (entry ? entry->name : nullptr) : part_->name;
    if (!name)
        return 0;
    std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name);
    return int32_t(std::strlen(buffer));
}

void *APanelScriptObject::GetJoin() {
    kst::Locked<ViewData> v(view_);
    return v.get() ? v.get()->join : AppState().currentJoin;
}

AScriptObject *APanelScriptObject::GetOwner() {
    return static_cast<AScriptObject *>(FindScriptObject(ScriptHandleKey(view_.Value())));
}

void APanelScriptObject::Describe(ScriptObjectDescription *out) { DescribeAs(out, number_); }

PanelEntry *APanelScriptObject::Entry() const { return IsSummary() ? FindContainerPanel(part_, code_) : nullptr; }

int32_t APanelScriptObject::Rename(char *name, uint16_t) {
    // The body and the strips keep their names.
    PanelEntry *entry = Entry();
    if ((number_ != kScriptClassRepeatingPanel && !entry) || !part_ || !name)
        return 0;
    AScriptObject *owner = GetOwner();
    ScriptObjectNode *holder = nullptr;
    if (owner && LookupUpperName(owner->NameMap(), name, &holder) && holder != this)
        return 3;
    if (owner)
        RemoveNameFromOwner();
    if (entry)
        SetPanelName(entry, name);
    else
        SetContainerName(part_, name);
    return owner ? AddNameToOwner() : 1;
}

void APanelScriptObject::Redraw() {
    if (view_ == AppState().currentViewDataHandle && AppState().currentViewWindow)
        InvalidateRect(AppState().currentViewWindow, nullptr, TRUE);
}

int32_t APanelScriptObject::GetStylePart(int32_t code, void *record) {
    // A summary panel keeps its colours and border in its entry.
    PanelEntry *entry = Entry();
    if (!part_ || !record || (IsSummary() && !entry))
        return 0;
    const AreaStyle &style = entry ? entry->style : part_->style;
    if ((code & 0xFF00) == kStylePartColor) {
        const uint16_t which = uint16_t(code & 0xFF);
        if (which == kStyleBackgroundColor || which == kStyleBorderColor)
            *static_cast<StyleColorRecord *>(record) =
                UnpackStyleColor(which == kStyleBackgroundColor ? style.fillColour : style.lineColour);
    } else if ((code & 0xFF00) == kStylePartBorder) {
        auto *border = static_cast<StyleBorderRecord *>(record);
        border->width = style.lineWidth;
        border->sides = entry ? entry->frameSides : part_->frameSides;
        border->pattern = uint16_t(style.lineStyle);
        border->encloseLabel = 0;
    }
    return 0;
}

int32_t APanelScriptObject::SetStylePart(int32_t code, void *record) {
    PanelEntry *entry = Entry();
    if (!part_ || !record || (IsSummary() && !entry))
        return 0;
    AreaStyle &style = entry ? entry->style : part_->style;
    uint16_t &sides = entry ? entry->frameSides : part_->frameSides;
    bool changed = false;
    auto store = [&changed](auto &field, auto value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    if ((code & 0xFF00) == kStylePartColor) {
        const uint16_t which = uint16_t(code & 0xFF);
        const uint32_t packed = PackStyleColor(*static_cast<const StyleColorRecord *>(record));
        if (which == kStyleBackgroundColor)
            store(style.fillColour, packed);
        else if (which == kStyleBorderColor)
            store(style.lineColour, packed);
    } else if ((code & 0xFF00) == kStylePartBorder) {
        const auto *border = static_cast<const StyleBorderRecord *>(record);
        store(style.lineWidth, border->width);
        store(sides, border->sides);
        store(style.lineStyle, int32_t(border->pattern));
    }
    // Only a change is drawn.
    if (changed)
        Redraw();
    return 0;
}

void APanelScriptObject::Detach() {
    AScriptObject::Detach();
    part_ = nullptr;
    code_ = 0;
}

int16_t APanelScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_DELETE && part_ && (number_ == kScriptClassRepeatingPanel || Entry())) {
        // The panel goes from its page of its view, both made current for
        // it; the object is held through the removal, which detaches it.
        ++scriptRefs;
        PanelContainer *part = part_;
        const AreaRef area{IsSummary() ? code_ : uint16_t(kAreaContainerBody), part};
        OnViewPage(view_, part->pageNumber, [area] {
            if (ViewData *v = ::View())
                DeleteSelectedArea(v, area);
        });
        AScriptObject::HandleEngineMessage(engine, message, cell, record);
        // The last step: a detached object no script holds is freed here.
        return AScriptObject::HandleEngineMessage(engine, ZS_MSG_DROP_REF, nullptr, nullptr);
    }
    if (part_ && RouteMemberMessage(
                     message, record, [this](int32_t id, ZsValue *result) { GetProperty(id, result); },
                     [this](int32_t id, const ZsValue *value) { SetProperty(id, value); },
                     [this](ZsCallRecord *call) { return CallMethod(call); }))
        return 0;
    return AScriptObject::HandleEngineMessage(engine, message, cell, record);
}

bool APanelScriptObject::PartRect(RECT *out) {
    kst::Locked<ViewData> v(view_);
    if (!v.get() || !part_ || (IsSummary() && !Entry()))
        return false;
    if (code_ >= 1 && code_ <= kLastStripCode) {
        *out = v.get()->areaRect[code_ - 1];
        return true;
    }
    RECT io{part_->rect.left, part_->rect.top, 0, 0};
    GetPanelRect(part_, code_, 0, &io);
    *out = io;
    return true;
}

void APanelScriptObject::GetProperty(int32_t id, ZsValue *result) {
    switch (id) {
    case kPanelMemberBackground:
    case kPanelMemberBorder:
        NewStyleValue(id == kPanelMemberBackground ? kScriptClassBackground : kScriptClassBorder, this, kPanelStyleCode)
            ->StoreReference(result);
        return;
    case kPanelMemberParent:
        SetScriptObject(result, GetOwner());
        return;
    case kPanelMemberType:
        SetScriptConstant(result, number_ == kScriptClassHeaderFooterPanel ? kTypeHeaderFooter
                                  : number_ == kScriptClassRepeatingPanel  ? kTypeRepeating
                                  : number_ == kScriptClassSummaryPanel    ? kTypeSummary
                                                                           : kTypeBody);
        return;
    case kPanelMemberTop:
    case kPanelMemberLeft:
    case kPanelMemberWidth:
    case kPanelMemberHeight: {
        RECT r{};
        if (!PartRect(&r))
            return;
        const int32_t value = id == kPanelMemberTop     ? r.top
                              : id == kPanelMemberLeft  ? r.left
                              : id == kPanelMemberWidth ? r.right - r.left
                                                        : r.bottom - r.top;
        SetScriptLong(result, value / kDocUnitsPerScriptUnit);
        return;
    }
    case kPanelMemberNamedStyle: {
        // No style, or one the list does not have: no value.
        const PanelEntry *entry = Entry();
        if (IsSummary() && !entry)
            return;
        const std::string name = NamedStyleName(GetJoin(), entry ? entry->styleRef : part_->styleRef);
        if (!name.empty())
            SetScriptText(result, name.c_str());
        return;
    }
    case kBodyReduce:
    case kBodyExpand:
        if (number_ == kScriptClassBodyPanel)
            SetScriptInteger(result,
                             part_->layout & (id == kBodyReduce ? kBodyReduceBit : kBodyExpandBit) ? kPanelTrue : 0);
        return;
    default:
        if (number_ == kScriptClassRepeatingPanel && GetRepeating(id, result))
            return;
        if (IsSummary() && GetSummary(id, result))
            return;
        // The part's design objects are members by the registry's numbers.
        if (id > kScriptRegistryMemberBase && id - kScriptRegistryMemberBase <= UINT16_MAX) {
            ScriptObjectNode *child = GetScriptObjectBySerial(uint16_t(id - kScriptRegistryMemberBase));
            if (child && child->parent == this && IsScriptObjectRegistered(child)) {
                static_cast<AScriptObject *>(child)->StoreReference(result);
                return;
            }
        }
        ShowMessageById(kMessageNoMember, 0);
        return;
    }
}

bool APanelScriptObject::CallMethod(ZsCallRecord *call) {
    if (call->method != kMethodMakeNamedStyle)
        return false;
    AJoin *join = static_cast<AJoin *>(GetJoin());
    const std::string name = ScriptCellText(ScriptArgument(call, 1));
    // The area's attributes are read in its view.
    ScriptViewContext context{};
    SaveViewContext(&context);
    if (auto *view = static_cast<AViewScriptObject *>(GetOwner()))
        view->MakeCurrent();
    AreaRef area{code_, code_ >= 1 && code_ <= kLastStripCode ? nullptr : part_};
    const int32_t made = join ? AddStyleFromArea(join, &area, name) : -1;
    RestoreViewContext(&context);
    AnswerNamedStyleMade(made, call);
    return true;
}

bool APanelScriptObject::GetRepeating(int32_t id, ZsValue *result) {
    switch (id) {
    case kRepeatingPage:
        SetScriptInteger(result, int16_t(part_->pageNumber));
        return true;
    case kRepeatingName:
        SetScriptText(result, part_->name ? part_->name : "");
        return true;
    case kRepeatingAlternateColors:
        SetScriptInteger(result, part_->layout & kAlternateColorsBit ? kPanelTrue : 0);
        return true;
    case kRepeatingNumLines:
        SetScriptInteger(result, int16_t(part_->layout & kLayoutRowMask));
        return true;
    case kRepeatingMainTable: {
        AJoin *join = static_cast<AJoin *>(GetJoin());
        const char *name = join ? JoinGetTableName(join, part_->tableNumber) : nullptr;
        SetScriptText(result, name ? name : "");
        return true;
    }
    default:
        return false;
    }
}

bool APanelScriptObject::SetRepeating(int32_t id, const ZsValue *value) {
    uint32_t layout = part_->layout;
    switch (id) {
    case kRepeatingName: {
        RenameFromScript(part_, ScriptCellText(value));
        return true;
    }
    case kRepeatingAlternateColors:
        layout = ScriptCellNumber(value) ? layout | kAlternateColorsBit : layout & ~kAlternateColorsBit;
        break;
    case kRepeatingNumLines: {
        const int32_t lines = ScriptCellNumber(value);
        if (lines < 1 || lines > int32_t(kLinesMax)) {
            RaiseScriptError(kBadValue);
            return true;
        }
        layout = (layout & ~kLayoutRowMask) | uint32_t(lines);
        break;
    }
    case kRepeatingMainTable: {
        AJoin *join = static_cast<AJoin *>(GetJoin());
        const std::string name = ScriptCellText(value);
        const TableID table = join ? JoinFindTableByName(join, name.c_str()) : 0;
        if (!table) {
            RaiseScriptError(kErrorNoTable);
        } else if (table != part_->tableNumber) {
            part_->tableNumber = table;
            Redraw();
        }
        return true;
    }
    default:
        return false;
    }
    if (layout != part_->layout) {
        part_->layout = layout;
        Redraw();
    }
    return true;
}

// A repeating panel moves and sizes within the free space of the body it
// lies in: a value that would take it out is ignored.
void APanelScriptObject::SetGeometry(int32_t id, const ZsValue *value) {
    const int64_t units = int64_t(ScriptCellNumber(value)) * kDocUnitsPerScriptUnit;
    if (units < 0) {
        RaiseScriptError(kBadValue);
        return;
    }
    RECT bounds{};
    if (PanelContainer *body = part_->parent) {
        bounds = RECT{body->rect.left, body->rect.top, 0, 0};
        GetPanelRect(body, kAreaContainerBody, 0, &bounds);
    } else if (kst::Locked<ViewData> v(view_); v.get()) {
        bounds = v.get()->bodyRect;
    }
    const auto inside = [](int64_t at, int32_t low, int32_t high) { return at >= low && at <= high; };
    RECT r = part_->rect;
    const int32_t n = int32_t(units);
    switch (id) {
    case kPanelMemberTop:
        if (inside(units, bounds.top, bounds.bottom))
            r = RECT{r.left, n, r.right, n + (r.bottom - r.top)};
        break;
    case kPanelMemberLeft:
        if (inside(units, bounds.left, bounds.right))
            r = RECT{n, r.top, n + (r.right - r.left), r.bottom};
        break;
    case kPanelMemberWidth:
        if (inside(r.left + units, bounds.left, bounds.right))
            r.right = r.left + n;
        break;
    default: {
        // The height is one line's: the panel is as high as its lines.
        const int64_t lines = (part_->layout & kLayoutRowMask) ? (part_->layout & kLayoutRowMask) : 1;
        if (inside(r.top + units, bounds.top, bounds.bottom))
            r.bottom = int32_t(r.top + units * lines);
        break;
    }
    }
    if (std::memcmp(&r, &part_->rect, sizeof r) == 0)
        return;
    Redraw();
    part_->rect = r;
    Redraw();
}

bool APanelScriptObject::GetSummary(int32_t id, ZsValue *result) {
    const PanelEntry *entry = Entry();
    if (!entry)
        return id >= kSummaryReduce && id <= kSummaryLocation;
    AJoin *join = static_cast<AJoin *>(GetJoin());
    const uint16_t flags = entry->flags;
    switch (id) {
    case kSummaryReduce:
    case kSummaryExpand:
    case kSummaryPageBreak: {
        const uint16_t bit = SummaryFlagBit(id);
        SetScriptInteger(result, flags & bit ? kPanelTrue : 0);
        return true;
    }
    case kSummaryName:
        SetScriptText(result, entry->name ? entry->name : "");
        return true;
    case kSummaryGroupTable: {
        const TableID table = FieldTable(FieldID(entry->breakKey));
        const char *name = join && table ? JoinGetTableName(join, table) : nullptr;
        SetScriptText(result, name ? name : "");
        return true;
    }
    case kSummaryGroupField: {
        // Grouped by a field: its bare name; else nothing to name.
        char name[kAreaNameMax + 1] = "";
        if (join && FieldTable(FieldID(entry->breakKey)) &&
            JoinFieldDisplayName(join, FieldID(entry->breakKey), name, sizeof name, kDisplayNameBare) < 0)
            name[0] = 0;
        SetScriptText(result, name);
        return true;
    }
    case kSummaryGroupEvery:
        SetScriptInteger(result, int16_t(entry->breakKey & 0xFFFF));
        return true;
    case kSummaryAlignment: {
        // Checked in this order; the last that holds wins.
        int32_t alignment = 0;
        if (flags & kPanelRight)
            alignment = kDockRight;
        if (flags & kPanelLeft)
            alignment = kDockLeft;
        if (flags & kEntryBands)
            alignment = kDockBand;
        SetScriptLong(result, alignment);
        return true;
    }
    case kSummaryLocation:
        SetScriptLong(result, flags & kPanelTrailing ? kLocationTrailing : kLocationLeading);
        return true;
    default:
        return false;
    }
}

void APanelScriptObject::SetGrouping(PanelEntry *entry, int32_t grouping) {
    // A field (its table in the high word) groups by its value, a count
    // alone by every n records; nothing makes a band of the container's
    // main table.
    uint16_t kind = kPanelFieldBreak;
    if (!FieldTable(FieldID(grouping)))
        kind = (grouping & 0xFFFF) ? kPanelNumberedBreak : kPanelFixedBand;
    if (kind == kPanelFixedBand)
        grouping = part_->tableNumber;
    entry->breakKey = grouping;
    entry->flags = uint16_t((entry->flags & ~kPanelBreakKindMask) | kind);
    if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
}

void APanelScriptObject::RedockEntry(uint16_t flags) {
    PanelEntry *entry = Entry();
    if (!entry || entry->flags == flags)
        return;
    const bool wasBand = (entry->flags & kEntryBands) != 0;
    // The entry keeps its code and name: the name is taken out before the
    // removal frees it and goes in again with the entry.
    PanelEntry moved = *entry;
    moved.flags = flags;
    entry->name = nullptr;
    AreaRef area{code_, part_};
    RemoveContainerPanel(&area);
    AreaRef into{0, part_};
    if (!InsertContainerPanel(&into, &moved)) {
        std::free(moved.name);
        return;
    }
    PanelEntry *back = FindContainerPanel(part_, into.code);
    back->code = code_;
    // A band that became a side panel wider than the container's free
    // width takes what is free (the first side panel giving up half of
    // what it lacks when little is).
    if (wasBand && (flags & kEntrySides)) {
        const int32_t free = GetContainerFreeWidth(part_) + back->size;
        if (back->size > free) {
            if (free > kFreeWidthTaken) {
                back->size = free;
            } else {
                for (uint16_t i = 0; i < part_->panelCount; ++i) {
                    PanelEntry &side = part_->panels[i];
                    if (&side != back && (side.flags & kEntrySides)) {
                        side.size = (side.size + free) / 2;
                        break;
                    }
                }
                back->size = std::max<int32_t>(0, GetContainerFreeWidth(part_) + back->size);
            }
            MeasureContainerPanels(part_, nullptr);
        }
    }
    Laid();
}

void APanelScriptObject::SetEntrySize(int32_t id, const ZsValue *value) {
    PanelEntry *entry = Entry();
    if (!entry)
        return;
    // Height is a band's, Width a side panel's; a negative size is ignored.
    const int64_t units = int64_t(ScriptCellNumber(value)) * kDocUnitsPerScriptUnit;
    if (units < 0 || units > kPanelExtentMax)
        return;
    const int32_t size = int32_t(units);
    if (id == kPanelMemberHeight && (entry->flags & kEntryBands)) {
        part_->rect.bottom += size - entry->size;
        entry->size = size;
    } else if (id == kPanelMemberWidth && (entry->flags & kEntrySides) && size < part_->rect.right - part_->rect.left) {
        entry->size = size;
    } else {
        return;
    }
    Laid();
}

void APanelScriptObject::Laid() {
    if (view_ == AppState().currentViewDataHandle)
        ContainersChanged(::View());
    else if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
}

bool APanelScriptObject::SetSummary(int32_t id, const ZsValue *value) {
    if (id < kSummaryReduce || id > kSummaryLocation)
        return false;
    PanelEntry *entry = Entry();
    if (!entry)
        return true;
    AJoin *join = static_cast<AJoin *>(GetJoin());
    uint16_t flags = entry->flags;
    const int32_t number = ScriptCellNumber(value);
    switch (id) {
    case kSummaryReduce:
    case kSummaryExpand:
    case kSummaryPageBreak: {
        const uint16_t bit = SummaryFlagBit(id);
        entry->flags = uint16_t(number ? flags | bit : flags & ~bit);
        if (entry->flags != flags && ViewServices().markJoinChanged)
            ViewServices().markJoinChanged();
        return true;
    }
    case kSummaryName: {
        // A name another object has is kept out silently.
        const std::string name = ScriptCellText(value);
        if (name.empty())
            RaiseScriptError(kErrorNameEmpty);
        else
            NotifyScriptObjectRenamed(GetNativeObject(), name.c_str(), 0);
        return true;
    }
    case kSummaryGroupTable: {
        const std::string name = ScriptCellText(value);
        const TableID table = join ? JoinFindTableByName(join, name.c_str()) : 0;
        if (!table)
            RaiseScriptError(kErrorNoTable);
        else
            SetGrouping(entry, int32_t(MakeFieldID(table, 1)));
        return true;
    }
    case kSummaryGroupField: {
        // In the grouping's table; a panel grouped by no field looks in its
        // container's main table.
        TableID table = FieldTable(FieldID(entry->breakKey));
        if (!table)
            table = part_->tableNumber;
        const std::string name = ScriptCellText(value);
        const FieldID field = join && table ? JoinFindFieldByName(join, name.c_str(), table) : 0;
        if (!field || FieldTable(field) != table)
            RaiseScriptError(kErrorNoField);
        else
            SetGrouping(entry, int32_t(field));
        return true;
    }
    case kSummaryGroupEvery:
        // Every n records: the count alone (a field grouping ends).
        if (number < 1 || number > 0xFFFF)
            RaiseScriptError(kBadValue);
        else
            SetGrouping(entry, number);
        return true;
    case kSummaryAlignment:
        flags &= ~kEntryDockBits;
        if (number == kDockBand)
            flags |= flags & kPanelTrailing ? kPanelBottom : kPanelTop;
        else if (number == kDockLeft)
            flags |= kPanelLeft;
        else if (number == kDockRight)
            flags |= kPanelRight;
        else {
            RaiseScriptError(kBadValue);
            return true;
        }
        break;
    default: // Location
        if (number != kLocationLeading && number != kLocationTrailing) {
            RaiseScriptError(kBadValue);
            return true;
        }
        flags = uint16_t(number == kLocationTrailing ? flags | kPanelTrailing : flags & ~kPanelTrailing);
        // A band goes to the top when it leads its group, to the bottom
        // when it closes it.
        if (flags & kEntryBands)
            flags = uint16_t((flags & ~kEntryBands) | (number == kLocationTrailing ? kPanelBottom : kPanelTop));
        break;
    }
    RedockEntry(flags);
    return true;
}

void APanelScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    if (number_ == kScriptClassRepeatingPanel && IsGeometry(id)) {
        SetGeometry(id, value);
        return;
    }
    if (IsSummary() && (id == kPanelMemberHeight || id == kPanelMemberWidth)) {
        SetEntrySize(id, value);
        return;
    }
    if (IsSummary() && SetSummary(id, value))
        return;
    switch (id) {
    case kPanelMemberBackground:
    case kPanelMemberBorder: {
        // Only a value of the member's own class is taken.
        AssignStyleValueFromCell(value, id == kPanelMemberBackground ? kScriptClassBackground : kScriptClassBorder,
                                 this, kPanelStyleCode);
        return;
    }
    case kPanelMemberHeight: {
        if (view_ != AppState().currentViewDataHandle) {
            RaiseScriptError(kErrorNotCurrentView);
            return;
        }
        // A negative height, or one no page could hold, is ignored.
        const int64_t units = int64_t(ScriptCellNumber(value)) * kDocUnitsPerScriptUnit;
        if (units < 0 || units > kPanelExtentMax)
            return;
        const int32_t height = int32_t(units);
        // The header grows downwards, the footers and titles upwards, a
        // body downwards; the view is laid out anew around the part, set
        // as the design view sets it.
        const bool strip = code_ >= 1 && code_ <= kLastStripCode;
        const AreaRef area{code_, strip ? nullptr : part_};
        RECT r = GetAreaRect(area);
        if (!strip || code_ == 1)
            r.bottom = r.top + height;
        else
            r.top = r.bottom - height;
        SetAreaOriginFromRef(area);
        DocumentData *d = Doc();
        const uint16_t mode = d ? d->modeWord : 0;
        if (d)
            d->modeWord = uint16_t((mode | kModeDesign) & ~kModeRecordsShown);
        SetAreaRect(area, r);
        if (d)
            d->modeWord = mode;
        Redraw();
        return;
    }
    case kPanelMemberNamedStyle: {
        AJoin *join = static_cast<AJoin *>(GetJoin());
        const AStyleArrayArray *arrays = join ? JoinStyleArrays(join, false) : nullptr;
        const AStyleRef ref = arrays ? StyleRefFromName(arrays, ScriptCellText(value)) : AStyleRef{};
        // An unknown name changes nothing.
        if (ref.IsNone())
            return;
        // A summary panel's style is its entry's alone.
        if (IsSummary()) {
            if (PanelEntry *entry = Entry()) {
                entry->styleRef = StyleRefToLong(AStyleRef{});
                ApplyStyleToObject(StyleRefToLong(ref), entry, join);
                Redraw();
            }
            return;
        }
        part_->styleRef = StyleRefToLong(AStyleRef{});
        ApplyStyleToContainer(StyleRefToLong(ref), part_, join);
        Redraw();
        return;
    }
    case kBodyReduce:
    case kBodyExpand:
        if (number_ == kScriptClassBodyPanel) {
            const uint32_t bit = id == kBodyReduce ? kBodyReduceBit : kBodyExpandBit;
            if (ScriptCellNumber(value))
                part_->layout |= bit;
            else
                part_->layout &= ~bit;
        }
        return;
    default:
        if (number_ != kScriptClassRepeatingPanel || !SetRepeating(id, value))
            ShowMessageById(kMessageNoMember, 0);
        return;
    }
}

namespace {

// NEW SummaryPanel: a panel docked at the top of the body of a report (a
// view whose kind has the report bit), 720 units high, without grouping,
// without colours of its own.
ScriptObjectNode *NewSummaryPanel(APanelScriptObject *parent) {
    const HGLOBAL view = parent->View();
    PanelContainer *body = parent->Area().container;
    bool report = false;
    if (kst::Locked<ViewData> v(view); v.get())
        report = (v.get()->viewFlags & kViewKindReport) != 0;
    if (!report)
        return nullptr;
    AScriptObject *made = nullptr;
    OnViewPage(view, 0, [&] {
        PanelEntry entry{};
        entry.flags = kNewSummaryFlags;
        entry.size = kNewSummarySize;
        entry.style.lineColour = entry.style.fillColour = entry.style.textColour = entry.style.shadowColour = kNoColour;
        entry.style.lineWidth = kNewContainerLineWidth;
        entry.styleRef = kNoStyleRef;
        AreaRef area{kSummaryCodeBit, body};
        if (!InsertContainerPanel(&area, &entry))
            return;
        CreatePartScriptObject(view, area);
        made = FindPartScriptObject(view, area);
        ContainersChanged(::View());
    });
    return made;
}

} // namespace

ScriptObjectNode *NewPanelFromScript(uint16_t classNumber, ZsCallRecord *call) {
    const ZsValue *given = ScriptArgument(call, 1);
    auto *node = given && (given->type & 0xFF) == ZS_TYPE_OBJECT ? static_cast<ScriptObjectNode *>(given->value.object)
                                                                 : nullptr;
    auto *parent = node && IsScriptObjectRegistered(node) ? dynamic_cast<APanelScriptObject *>(node) : nullptr;
    PanelContainer *body = parent ? parent->Area().container : nullptr;
    if (!body || parent->GetClassNumber() != kScriptClassBodyPanel) {
        RaiseScriptError(kErrorNoPanel);
        return nullptr;
    }
    if (classNumber == kScriptClassSummaryPanel)
        return NewSummaryPanel(parent);
    auto *join = static_cast<AJoin *>(parent->GetJoin());
    const std::string name = ScriptCellText(ScriptArgument(call, 2));
    const TableID table = join ? JoinFindTableByName(join, name.c_str()) : 0;
    const HGLOBAL view = parent->View();
    bool formLike = false;
    if (kst::Locked<ViewData> v(view); v.get())
        formLike = (v.get()->viewFlags & kViewKindForm) != 0;
    // An unknown table, or a view that shows no forms, makes nothing.
    if (!table || !formLike)
        return nullptr;
    const uint16_t page = ScriptArgumentGiven(call, 3) ? uint16_t(ScriptCellNumber(ScriptArgument(call, 3))) : 0;
    AScriptObject *made = nullptr;
    OnViewPage(view, page, [&] {
        RECT r{body->rect.left, body->rect.top, 0, 0};
        GetPanelRect(body, kAreaContainerBody, 0, &r);
        r = RECT{r.left + kNewRepeatingInset, r.top + kNewRepeatingInset,
                 std::max(r.left + kNewRepeatingInset, r.right - kNewRepeatingInset),
                 std::max(r.top + kNewRepeatingInset, r.bottom - kNewRepeatingInset)};
        PanelContainer *c = CreateContainerObject(table, kNewRepeatingLayout, body, &r);
        if (!c)
            return;
        c->styleRef = kNoStyleRef;
        ApplyStyleToContainer(kNewRepeatingStyle, c, join);
        c->frameSides = kAllFrameSides;
        const AreaRef area{kAreaContainerBody, c};
        CreatePartScriptObject(view, area);
        made = FindPartScriptObject(view, area);
        ContainersChanged(::View());
    });
    return made;
}

// ---- Parts of a view --------------------------------------------------------

namespace {

// The object made for a view's summary panel (its container and code).
std::vector<APanelScriptObject *>::iterator FindSummaryPart(std::vector<APanelScriptObject *> &list,
                                                            const AreaRef &area) {
    return std::find_if(list.begin(), list.end(), [&area](APanelScriptObject *o) {
        return o->GetClassNumber() == kScriptClassSummaryPanel && o->Area().code == area.code &&
               o->Area().container == area.container;
    });
}

} // namespace

AScriptObject *FindPartScriptObject(HGLOBAL view, const AreaRef &area) {
    if (area.code & kSummaryCodeBit) {
        auto parts = ViewParts().find(view.Value());
        if (!area.container || parts == ViewParts().end())
            return nullptr;
        auto it = FindSummaryPart(parts->second, area);
        return it == parts->second.end() ? nullptr : *it;
    }
    kst::Locked<ViewData> v(view);
    void *key = v.get() ? PartKey(v.get(), area) : nullptr;
    return key ? static_cast<AScriptObject *>(FindScriptObject(key)) : nullptr;
}

void CreatePartScriptObject(HGLOBAL view, const AreaRef &area) {
    kst::Locked<ViewData> v(view);
    PanelContainer *part = v.get() ? static_cast<PanelContainer *>(PartKey(v.get(), area)) : nullptr;
    const uint16_t number = PanelClassOf(area);
    PanelEntry *entry = number == kScriptClassSummaryPanel ? FindContainerPanel(part, area.code) : nullptr;
    if (!part || !number ||
        (number == kScriptClassSummaryPanel ? !entry || FindPartScriptObject(view, area)
                                            : FindScriptObject(part) != nullptr))
        return;
    // The default name (or the one the part keeps), unique among the
    // view's objects.
    const char *kept = entry ? entry->name : part->name;
    std::string base = kept && *kept ? kept : DefaultPanelName(number, area.code);
    ScriptObjectNode *owner = FindScriptObject(ScriptHandleKey(view.Value()));
    if (char *unique = MakeUniqueScriptName(owner ? owner->NameMap() : nullptr, base.c_str())) {
        if (entry)
            SetPanelName(entry, unique);
        else
            SetContainerName(part, unique);
        delete[] unique;
    }
    auto *object = new APanelScriptObject(view, area, part);
    ViewParts()[view.Value()].push_back(object);
    RegisterScriptObject(object, 0);
    LinkPartDesignObjects(view, object);
}

void ReleasePartScriptObject(HGLOBAL view, const AreaRef &area) {
    kst::Locked<ViewData> v(view);
    void *key = v.get() ? PartKey(v.get(), area) : nullptr;
    auto parts = ViewParts().find(view.Value());
    if (!key || parts == ViewParts().end())
        return;
    auto &list = parts->second;
    auto it = (area.code & kSummaryCodeBit) ? FindSummaryPart(list, area)
                                            : std::find_if(list.begin(), list.end(), [key](APanelScriptObject *o) {
                                                  return o->GetNativeObject() == key;
                                              });
    if (it == list.end())
        return;
    APanelScriptObject *object = *it;
    list.erase(it);
    if (list.empty())
        ViewParts().erase(parts);
    ReleaseScriptObject(object, ScriptHostState() == kScriptHostRunning ? 0 : 1);
}

namespace {

// Calls each with every part of a form or report view that has an object:
// its body, a form's containers in the body, a report's four strips and
// the panels docked in its body.
template <class Each> void ForEachViewPart(HGLOBAL view, Each each) {
    uint16_t kind = 0;
    PanelContainer *root = nullptr;
    {
        kst::Locked<ViewData> v(view);
        if (!v.get())
            return;
        kind = v.get()->viewFlags & kViewKindMask;
        root = static_cast<PanelContainer *>(v.get()->rootContainer);
    }
    if (!root || (kind != kViewKindForm && kind != kViewKindMultiPage && kind != kViewKindColumns &&
                  kind != kViewKindReport && kind != kViewKindLabelSheet))
        return;
    each(AreaRef{kAreaContainerBody, root});
    if (kind == kViewKindForm)
        for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i)
            each(AreaRef{kAreaContainerBody, root->children[i]});
    if (kind == kViewKindReport) {
        for (uint16_t code = 1; code <= kLastStripCode; ++code)
            each(AreaRef{code, nullptr});
        for (uint16_t i = 0; i < root->panelCount && i < kContainerPanelMax; ++i)
            each(AreaRef{root->panels[i].code, root});
    }
}

} // namespace

void CreateViewPartScriptObjects(HGLOBAL view) {
    ForEachViewPart(view, [view](const AreaRef &area) { CreatePartScriptObject(view, area); });
}

void ReleaseViewPartScriptObjects(HGLOBAL view) {
    // The parts' objects go first, then every part made for the view,
    // whatever its kind has become.
    ReleaseViewDesignObjects(view);
    auto parts = ViewParts().find(view.Value());
    if (parts == ViewParts().end())
        return;
    std::vector<APanelScriptObject *> list = std::move(parts->second);
    ViewParts().erase(parts);
    for (APanelScriptObject *object : list)
        ReleaseScriptObject(object, ScriptHostState() == kScriptHostRunning ? 0 : 1);
}

void InstallPanelClasses() {
    ViewLifeHooks &v = ViewLifeServices();
    v.createViewPartScriptObjects = CreateViewPartScriptObjects;
    v.releaseAreaScriptObjects = [](ViewData *view, const AreaRef &area) {
        // The view is locked by the caller: its handle is the current one.
        if (view == static_cast<ViewData *>(AppState().currentViewData))
            ReleasePartScriptObject(AppState().currentViewDataHandle, area);
    };
    // The browser loads every page of a panel's view before it lists the
    // panel's children.
    ScriptHooks().panelView = [](ScriptObjectNode *object) {
        const uint16_t n = object ? object->GetClassNumber() : 0;
        return n >= kScriptClassPanel && n <= kScriptClassBodyPanel ? static_cast<APanelScriptObject *>(object)->View()
                                                                    : HGLOBAL();
    };
}
