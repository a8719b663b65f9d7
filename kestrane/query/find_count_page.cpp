// The find assistant's count page (see find_count_page.h).
#include "kestrane/query/find_count_page.h"

#include <algorithm>
#include <cctype>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/query/find_pages.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/sql_names.h"
#include "kestrane/query/stored_page_items.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/arrow_button.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kCountTemplate = 31017;
constexpr int32_t kCountTitle = 40029, kCountCaption = 40030;
constexpr int32_t kChoiceTexts = 40142; // 40142 to 40145, in choice order
constexpr int32_t kNumberFormat = 40146, kPercentFormat = 40147;
constexpr int32_t kLowestWord = 40148, kHighestWord = 40149, kWholeFoundSet = 40150;
constexpr int32_t kCountText = 40151;
constexpr int kSpinFace = 27597, kSpinUp = 27596, kSpinDown = 27595;
// The plain fields first, then the summary fields after them.
constexpr uint32_t kCountPlainFields = 336, kCountSummaryFields = 526416;
constexpr int32_t kDefaultCount = 10;
constexpr uint16_t kSummaryBit = 0x0001, kBlockedBit = 0x0008;

AJoin *CountJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

// A summary field: a calculated field or an alias whose formula sums over
// records.
bool IsCountSummaryField(FieldID field) {
    AJoin *join = CountJoin();
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *alias = JoinGetAliasEntry(join, field))
            field = alias->realField;
    if (FieldTable(field) != kTableCalc)
        return false;
    const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(join, field);
    return formula && (formula->flags & kSummaryBit) && !(formula->flags & kBlockedBit);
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

FieldID FindCountPage::GetCountField() const {
    HWND fields = GetDlgItem(window, kCountFields);
    const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    return at < 0 ? FieldID(0) : FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0));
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
    // A summary field is computed over the whole found set: the one level
    // offered. Other fields have none.
    HWND levels = GetDlgItem(window, kCountLevels);
    ResetListEntries(levels);
    if (!IsCountSummaryField(GetCountField()))
        return;
    AddListEntry(levels, LoadTextString(kWholeFoundSet).c_str(), 0);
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
    FieldID field = stored.field;
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *alias = JoinGetAliasEntry(CountJoin(), field))
            field = alias->realField;
    // A field the join no longer offers here leaves the selection as it is.
    if (SelectItemByData(GetDlgItem(window, kCountFields), LPARAM(field)))
        OnFieldChosen();
    return 1;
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
