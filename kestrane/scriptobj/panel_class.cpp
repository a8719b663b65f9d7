// The panel script classes: the parts of a view (view_classes.h).
#include <algorithm>
#include <cstdio>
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
constexpr int32_t kMessageNoMethod = 11009;
constexpr int32_t kErrorNoPanel = 11036;
// A repeating panel made by a script: a repeating panel of five lines,
// inset this far into its body, with this style.
constexpr uint32_t kNewRepeatingLayout = kLayoutRepeatingPanel | kLayoutRepeating | 5;
constexpr int32_t kNewRepeatingInset = 320;
constexpr int32_t kNewRepeatingStyle = 114;
// The largest extent a panel is given (document units), far beyond any
// page, so that the edges computed from it stay in range.
constexpr int64_t kPanelExtentMax = 0x3FFFFFFF;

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
    const char *name = part_ && code_ ? part_->name : nullptr;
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

int32_t APanelScriptObject::Rename(char *name, uint16_t) {
    // The body and the strips keep their names.
    if (number_ != kScriptClassRepeatingPanel || !part_ || !name)
        return 0;
    AScriptObject *owner = GetOwner();
    ScriptObjectNode *holder = nullptr;
    if (owner && LookupUpperName(owner->NameMap(), name, &holder) && holder != this)
        return 3;
    if (owner)
        RemoveNameFromOwner();
    SetContainerName(part_, name);
    return owner ? AddNameToOwner() : 1;
}

void APanelScriptObject::Redraw() {
    if (view_ == AppState().currentViewDataHandle && AppState().currentViewWindow)
        InvalidateRect(AppState().currentViewWindow, nullptr, TRUE);
}

int32_t APanelScriptObject::GetStylePart(int32_t code, void *record) {
    if (!part_ || !record)
        return 0;
    const AreaStyle &style = part_->style;
    if ((code & 0xFF00) == kStylePartColor) {
        const uint16_t which = uint16_t(code & 0xFF);
        if (which == kStyleBackgroundColor || which == kStyleBorderColor)
            *static_cast<StyleColorRecord *>(record) =
                UnpackStyleColor(which == kStyleBackgroundColor ? style.fillColour : style.lineColour);
    } else if ((code & 0xFF00) == kStylePartBorder) {
        auto *border = static_cast<StyleBorderRecord *>(record);
        border->width = style.lineWidth;
        border->sides = part_->frameSides;
        border->pattern = uint16_t(style.lineStyle);
        border->encloseLabel = 0;
    }
    return 0;
}

int32_t APanelScriptObject::SetStylePart(int32_t code, void *record) {
    if (!part_ || !record)
        return 0;
    AreaStyle &style = part_->style;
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
        store(part_->frameSides, border->sides);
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
    if (message == ZS_MSG_DELETE && part_ && number_ == kScriptClassRepeatingPanel) {
        // The panel goes from its page of its view, both made current for
        // it; the object is held through the removal, which detaches it.
        ++scriptRefs;
        PanelContainer *part = part_;
        OnViewPage(view_, part->pageNumber, [part] {
            if (ViewData *v = ::View())
                DeleteSelectedArea(v, AreaRef{kAreaContainerBody, part});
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
    if (!v.get() || !part_)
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
        const std::string name = NamedStyleName(GetJoin(), part_->styleRef);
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
            ReportScriptError(kBadValue);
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
            ReportScriptError(kErrorNoTable);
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
        ReportScriptError(kBadValue);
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

void APanelScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    if (number_ == kScriptClassRepeatingPanel && IsGeometry(id)) {
        SetGeometry(id, value);
        return;
    }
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
            ReportScriptError(kErrorNotCurrentView);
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

ScriptObjectNode *NewPanelFromScript(uint16_t classNumber, ZsCallRecord *call) {
    if (classNumber != kScriptClassRepeatingPanel) {
        // Summary panels wait for the report's summaries.
        ShowMessageById(kMessageNoMethod, 0);
        return nullptr;
    }
    const ZsValue *given = ScriptArgument(call, 1);
    auto *node = given && (given->type & 0xFF) == ZS_TYPE_OBJECT ? static_cast<ScriptObjectNode *>(given->value.object)
                                                                 : nullptr;
    auto *parent = node && IsScriptObjectRegistered(node) ? dynamic_cast<APanelScriptObject *>(node) : nullptr;
    PanelContainer *body = parent ? parent->Area().container : nullptr;
    if (!body || parent->GetClassNumber() != kScriptClassBodyPanel) {
        ReportScriptError(kErrorNoPanel);
        return nullptr;
    }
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

AScriptObject *FindPartScriptObject(HGLOBAL view, const AreaRef &area) {
    kst::Locked<ViewData> v(view);
    void *key = v.get() ? PartKey(v.get(), area) : nullptr;
    return key ? static_cast<AScriptObject *>(FindScriptObject(key)) : nullptr;
}

void CreatePartScriptObject(HGLOBAL view, const AreaRef &area) {
    kst::Locked<ViewData> v(view);
    PanelContainer *part = v.get() ? static_cast<PanelContainer *>(PartKey(v.get(), area)) : nullptr;
    const uint16_t number = PanelClassOf(area);
    if (!part || !number || number == kScriptClassSummaryPanel || FindScriptObject(part))
        return;
    // The default name (or the one the part keeps), unique among the
    // view's objects.
    std::string base = part->name && *part->name ? part->name : DefaultPanelName(number, area.code);
    ScriptObjectNode *owner = FindScriptObject(ScriptHandleKey(view.Value()));
    if (char *unique = MakeUniqueScriptName(owner ? owner->NameMap() : nullptr, base.c_str())) {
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
    auto it =
        std::find_if(list.begin(), list.end(), [key](APanelScriptObject *o) { return o->GetNativeObject() == key; });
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
// its body, a form's containers in the body, a report's four strips.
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
    if (kind == kViewKindReport)
        for (uint16_t code = 1; code <= kLastStripCode; ++code)
            each(AreaRef{code, nullptr});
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
