// The find assistant's count page (see find_count_page.h).
#include "kestrane/query/find_count_page.h"

#include <algorithm>
#include <cctype>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/query/find_pages.h"
#include "kestrane/query/option_pages.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/sql_names.h"
#include "kestrane/query/stored_page_items.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/arrow_button.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kCountTemplate = 31017;
constexpr int32_t kCountTitle = 40029, kCountCaption = 40030;
constexpr int32_t kChoiceTexts = 40142; // 40142 to 40145, in choice order
constexpr int32_t kNumberFormat = 40146, kPercentFormat = 40147;
constexpr int32_t kLowestWord = 40148, kHighestWord = 40149;
constexpr int32_t kCountText = 40151;
constexpr int kSpinFace = 27597, kSpinUp = 27596, kSpinDown = 27595;
// The plain fields first, then the summary fields after them.
constexpr uint32_t kCountPlainFields = 336, kCountSummaryFields = 526416;
constexpr int32_t kDefaultCount = 10;
constexpr uint16_t kSummaryBit = 0x0001, kBlockedBit = 0x0008;
// Group texts: a table's records, all records, and the panel texts from
// 66 (leading) or 75 (trailing), 3 on for a band, 6 on for a right-hand
// panel; in each three every N records, by a field, all records.
constexpr int32_t kTableGroupText = IDS_PANEL_TABLE, kAllRecordsGroupText = IDS_PANEL_NO_TABLE;
constexpr int32_t kLeadingPanelTexts = IDS_SUMMARY_PANEL_FIRST, kTrailingPanelTexts = IDS_SUMMARY_PANEL_FIRST + 9;
constexpr int32_t kBandTexts = 3, kRightPanelTexts = 6;
constexpr int kGroupTextRoom = 256, kGroupNameRoom = 64;

AJoin *CountJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

// The real field behind an alias field (the field itself otherwise).
FieldID RealCountField(AJoin *join, FieldID field) {
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *alias = JoinGetAliasEntry(join, field))
            return alias->realField;
    return field;
}

// A summary field: a calculated field or an alias whose formula sums over
// records.
bool IsSummaryOf(AJoin *join, FieldID field) {
    field = RealCountField(join, field);
    if (FieldTable(field) != kTableCalc)
        return false;
    const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(join, field);
    return formula && (formula->flags & kSummaryBit) && !(formula->flags & kBlockedBit);
}

bool IsCountSummaryField(FieldID field) { return IsSummaryOf(CountJoin(), field); }

std::string TableText(AJoin *join, TableID table) {
    const char *name = table ? JoinGetTableName(join, table) : nullptr;
    return name ? name : "";
}

// The group of a table's records (0: all records).
SummaryGroup TableGroup(AJoin *join, TableID table) {
    const std::string name = TableText(join, table);
    if (name.empty())
        return SummaryGroup{0, 0, LoadTextString(kAllRecordsGroupText)};
    char text[kGroupTextRoom] = {};
    wsprintfA(text, LoadTextString(kTableGroupText).c_str(), name.c_str());
    return SummaryGroup{0, table, text};
}

// The group of one report panel; false for a panel that groups nothing.
bool PanelGroup(AJoin *join, const ViewData *view, const PanelContainer *container, const PanelEntry &panel,
                uint16_t place, SummaryGroup *out) {
    int32_t text = (panel.flags & kPanelTrailing) ? kTrailingPanelTexts : kLeadingPanelTexts;
    const uint16_t side = panel.flags & kPanelKindMask;
    if (side & (kPanelTop | kPanelBottom))
        text += kBandTexts;
    else if (side & kPanelRight)
        text += kRightPanelTexts;
    const std::string table = TableText(join, container->tableNumber);
    char buffer[kGroupTextRoom] = {};
    if (panel.flags & kPanelFixedBand) {
        wsprintfA(buffer, LoadTextString(text + 2).c_str(), view->name, table.c_str());
    } else if (panel.flags & kPanelNumberedBreak) {
        wsprintfA(buffer, LoadTextString(text).c_str(), view->name, int(panel.breakKey), table.c_str());
    } else if (panel.flags & kPanelFieldBreak) {
        char name[kGroupNameRoom] = {};
        JoinFieldDisplayName(join, FieldID(panel.breakKey), name, sizeof name, 0);
        wsprintfA(buffer, LoadTextString(text + 1).c_str(), view->name, name);
    } else {
        return false;
    }
    *out = SummaryGroup{panel.code, place, buffer};
    return true;
}

// The container's place in the view's tree (1 the root); 0 when the view
// does not hold it.
uint16_t ContainerPlace(const ViewData *view, const PanelContainer *container) {
    uint16_t counter = 0;
    if (!view || !container ||
        !CountContainersTo(static_cast<const PanelContainer *>(view->rootContainer), container, &counter))
        return 0;
    return counter;
}

} // namespace

int32_t LeadingNumber(const std::string &text, int32_t fallback) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return fallback;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    if (negative)
        return int32_t(std::max<int64_t>(-value, INT32_MIN));
    return int32_t(std::min<int64_t>(value, INT32_MAX));
}

FindCountPage::FindCountPage(APageListSheet *ownerSheet)
    : AQueryPage(kCountTemplate, FindCountPageProc, ownerSheet, kCountTitle, kCountCaption),
      numberFormat_(LoadTextString(kNumberFormat)), percentFormat_(LoadTextString(kPercentFormat)) {
    if (!window)
        return;
    // The spin button: square, in the place the template gives it.
    if (HWND place = GetDlgItem(window, kCountSpin)) {
        RECT r{};
        GetWindowRect(place, &r);
        MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&r), 2);
        const int side = std::max(r.right - r.left, r.bottom - r.top);
        ::DestroyWindow(place);
        spin_ = CreateArrowButton(AppState().languageModule, window, kCountSpin, kSpinFace, r.left, r.top, side, side,
                                  kSpinUp, kSpinDown);
    }
    HWND choice = GetDlgItem(window, kCountChoice);
    for (int32_t i = 0; i < 4; ++i)
        SendMessageA(choice, CB_ADDSTRING, 0, LPARAM(LoadTextString(kChoiceTexts + i).c_str()));
    SendMessageA(choice, CB_SETCURSEL, 0, 0);
    ApplyLayout();
    ShowCount(kDefaultCount);
    HWND percent = GetDlgItem(window, kCountPercent);
    for (int32_t p = 10; p <= 100; p += 10)
        SendMessageA(percent, CB_ADDSTRING, 0, LPARAM(FormatInserts(percentFormat_, {std::to_string(p)}).c_str()));
    SendMessageA(percent, CB_SETCURSEL, 0, 0);
    FillCurrentTableCombo(GetDlgItem(window, kCountTable));
    const TableID table = TableID(SendDlgItemMessageA(window, kCountTable, CB_GETITEMDATA, 0, 0));
    FillJoinFieldList(CountJoin(), table, window, kCountFields, kCountPlainFields);
    FillJoinFieldList(CountJoin(), table, window, kCountFields, kCountSummaryFields);
    SendDlgItemMessageA(window, kCountFields, LB_SETCURSEL, 0, 0);
    OnFieldChosen();
}

FindCountPage::~FindCountPage() { DestroyArrowButton(spin_); }

int32_t FindCountPage::GetCountChoice() const {
    const LRESULT at = SendDlgItemMessageA(window, kCountChoice, CB_GETCURSEL, 0, 0);
    return at < 0 ? int32_t(kCountLowest) : int32_t(at);
}

FieldID FindCountPage::SelectedField() const {
    HWND fields = GetDlgItem(window, kCountFields);
    const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    return at < 0 ? FieldID(0) : FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0));
}

FieldID FindCountPage::GetCountField() const {
    const FieldID field = SelectedField();
    const LRESULT at = SendDlgItemMessageA(window, kCountLevels, CB_GETCURSEL, 0, 0);
    if (at < 0 || size_t(at) >= groups_.size() || !IsCountSummaryField(field))
        return field;
    // The alias binds the field to the group, owned by the current view.
    const SummaryGroup &group = groups_[size_t(at)];
    uint8_t context[6];
    kst::StoreLE16(context, group.word);
    kst::StoreLE32(context + 2, group.value);
    const uint32_t owner = View() ? AppState().currentViewDataHandle.Value() : 0;
    const FieldID alias = JoinAddAlias(CountJoin(), field, owner, context);
    return alias ? alias : field;
}

int32_t FindCountPage::GetCountValue() const {
    return std::max(1, LeadingNumber(PageItemText(window, kCountValue), 1));
}

int32_t FindCountPage::GetPercentValue() const {
    return std::clamp(LeadingNumber(PageItemText(window, kCountPercent), 0), 0, 100);
}

void FindCountPage::ShowCount(int32_t count) {
    SetDlgItemTextA(window, kCountValue, FormatInserts(numberFormat_, {std::to_string(count)}).c_str());
}

void FindCountPage::ShowPercent(int32_t percent) {
    SetDlgItemTextA(window, kCountPercent, FormatInserts(percentFormat_, {std::to_string(percent)}).c_str());
}

void FindCountPage::ApplyLayout() {
    const bool percent = IsPercentChoice(GetCountChoice());
    ShowWindow(GetDlgItem(window, kCountValue), percent ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(window, kCountSpin), percent ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(window, kCountPercent), percent ? SW_SHOW : SW_HIDE);
}

void FindCountPage::OnCountLeft() { ShowCount(GetCountValue()); }

void FindCountPage::OnPercentLeft() { ShowPercent(GetPercentValue()); }

void FindCountPage::OnSpin() {
    const int32_t count = GetCountValue();
    const bool up = GetArrowButtonPressed(spin_) == kSpinUp;
    ShowCount(up ? (count < INT32_MAX ? count + 1 : count) : std::max(1, count - 1));
}

void FindCountPage::OnFieldChosen() {
    HWND levels = GetDlgItem(window, kCountLevels);
    ResetListEntries(levels);
    groups_.clear();
    const FieldID field = SelectedField();
    if (!IsCountSummaryField(field))
        return;
    const ViewData *view = View();
    groups_ = CollectSummaryGroups(CountJoin(), field, view, view ? AppState().currentViewDataHandle.Value() : 0,
                                   CurrentViewShownFields());
    for (size_t i = 0; i < groups_.size(); ++i)
        if (AddListEntry(levels, groups_[i].text.c_str(), uint32_t(i)) < 0) {
            groups_.resize(i);
            break;
        }
    if (!groups_.empty())
        SendMessageA(levels, CB_SETCURSEL, 0, 0);
}

void *FindCountPage::ProducePart(int32_t kind) {
    const int32_t choice = GetCountChoice();
    const bool percent = IsPercentChoice(choice);
    if (kind == kPartDescription) {
        HWND fields = GetDlgItem(window, kCountFields);
        const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
        const std::string amount = percent ? FormatInserts(percentFormat_, {std::to_string(GetPercentValue())})
                                           : FormatInserts(numberFormat_, {std::to_string(GetCountValue())});
        return NewTextBlock(FormatInserts(LoadTextString(kCountText),
                                          {GetWindowTextString(GetDlgItem(window, kCountTable)),
                                           LoadTextString(IsDescendingChoice(choice) ? kHighestWord : kLowestWord),
                                           amount, at < 0 ? std::string() : GetItemText(fields, int32_t(at))}));
    }
    if (kind != kPartStoredItem)
        return nullptr;
    AQueryItem *item = NewQueryItem(kQueryFindCount);
    if (!item)
        return nullptr;
    item->choice = uint8_t(choice);
    item->value = percent ? GetPercentValue() : GetCountValue();
    item->fields.push_back(GetCountField());
    return item;
}

int32_t FindCountPage::RestoreFrom(const AQueryItem *item) {
    StoredCount stored;
    if (!item || !ReadStoredCount(*item, &stored))
        return 0;
    SendDlgItemMessageA(window, kCountChoice, CB_SETCURSEL, WPARAM(stored.choice), 0);
    if (IsPercentChoice(stored.choice))
        ShowPercent(stored.value);
    else
        ShowCount(stored.value);
    ApplyLayout();
    if (stored.field == 0)
        return 1;
    const JoinAliasEntry *alias =
        FieldTable(stored.field) == kTableAlias ? JoinGetAliasEntry(CountJoin(), stored.field) : nullptr;
    const FieldID field = alias ? alias->realField : stored.field;
    // A field the join no longer offers here leaves the selection as it is.
    if (!SelectItemByData(GetDlgItem(window, kCountFields), LPARAM(field)))
        return 1;
    OnFieldChosen();
    if (alias && !groups_.empty()) {
        // The group of the alias's word; the last one when none has it.
        const uint16_t word = kst::LoadLE16(alias->context);
        size_t at = groups_.size() - 1;
        for (size_t i = 0; i < groups_.size(); ++i)
            if (groups_[i].word == word) {
                at = i;
                break;
            }
        SendDlgItemMessageA(window, kCountLevels, CB_SETCURSEL, WPARAM(at), 0);
    }
    return 1;
}

std::vector<SummaryGroup> CollectSummaryGroups(AJoin *join, FieldID field, const ViewData *view, uint32_t viewHandle,
                                               const std::vector<ShownField> &shown) {
    std::vector<SummaryGroup> groups;
    const FieldID real = RealCountField(join, field);
    if (!join || !IsSummaryOf(join, real))
        return groups;
    if (const auto *scope = static_cast<const OwnerRef *>(JoinGetSummaryDefinition(join, real))) {
        // The one group the definition names.
        if (scope->view == 0) {
            groups.push_back(TableGroup(join, scope->index));
        } else if (view && scope->view == viewHandle) {
            PanelContainer *container = scope->container;
            const uint16_t place = ContainerPlace(view, container);
            const PanelEntry *panel = place ? FindContainerPanel(container, scope->index) : nullptr;
            SummaryGroup group;
            if (panel && PanelGroup(join, view, container, *panel, place, &group))
                groups.push_back(group);
        }
        return groups;
    }
    if (!view)
        return groups;
    // Every report panel whose objects show the field, by panel number.
    struct Found {
        uint16_t code, place;
        PanelContainer *container;
    };
    std::vector<Found> panels;
    for (const ShownField &s : shown) {
        if (RealCountField(join, s.field) != real || s.area.code <= kPanelNumberFirst || s.area.code >= kPanelNumberEnd)
            continue;
        const uint16_t place = ContainerPlace(view, s.area.container);
        if (!place || !FindContainerPanel(s.area.container, s.area.code))
            continue;
        const Found f{s.area.code, place, s.area.container};
        if (std::none_of(panels.begin(), panels.end(),
                         [&](const Found &p) { return p.code == f.code && p.place == f.place; }))
            panels.push_back(f);
    }
    std::sort(panels.begin(), panels.end(),
              [](const Found &a, const Found &b) { return a.code != b.code ? a.code < b.code : a.place < b.place; });
    for (const Found &f : panels) {
        SummaryGroup group;
        if (PanelGroup(join, view, f.container, *FindContainerPanel(f.container, f.code), f.place, &group))
            groups.push_back(group);
    }
    return groups;
}

std::vector<ShownField> CurrentViewShownFields() {
    std::vector<ShownField> shown;
    if (!View())
        return shown;
    if (ObjectTableDescriptor *table = CurrentObjectTable())
        for (uint16_t i = 1; i <= table->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc)
                if (const auto field = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)); field != 0)
                    shown.push_back(ShownField{field, o->area});
    return shown;
}

INT_PTR CALLBACK FindCountPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
        return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
    if (message == WM_COMMAND)
        if (auto *page = BoundPageOf<FindCountPage>(window)) {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == kCountChoice && code == CBN_SELCHANGE)
                page->ApplyLayout();
            else if (id == kCountValue && code == EN_KILLFOCUS)
                page->OnCountLeft();
            else if (id == kCountPercent && code == CBN_KILLFOCUS)
                page->OnPercentLeft();
            else if (id == kCountSpin && code == 0)
                page->OnSpin();
            else if (id == kCountFields && code == LBN_SELCHANGE)
                page->OnFieldChosen();
            else
                return SubDialogProc(window, message, wParam, lParam);
            return 1;
        }
    return SubDialogProc(window, message, wParam, lParam);
}
