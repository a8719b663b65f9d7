// The find assistant's sort page (see find_sort_page.h).
#include "kestrane/query/find_sort_page.h"

#include <string>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/sql_names.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kFindSortTemplate = 31012;
constexpr int32_t kFindSortTitle = 40019, kFindSortCaption = 40020;
constexpr int32_t kAscendingWord = 40155, kDescendingWord = 40156;
constexpr int32_t kFirstSortPiece = 40157, kNextSortPiece = 40158;
constexpr size_t kSortTextMax = 200;

// The field chooser's controls on the page.
constexpr int kSortTables = 101, kSortFields = 102, kSortChosen = 105, kSortDirection = 106, kSortRemoveAll = 110,
              kSortAdd = 111, kSortRemove = 112, kSortSummaries = 135, kSortPanels = 141;

bool IsChooserControl(int id) {
    for (int c : {kSortTables, kSortFields, kSortChosen, kSortDirection, kSortRemoveAll, kSortAdd, kSortRemove,
                  kSortSummaries, kSortPanels})
        if (id == c)
            return true;
    return false;
}

void Command(HWND window, int id, int code) {
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(window, id).Value()));
}

} // namespace

FindSortPage::FindSortPage(APageListSheet *ownerSheet)
    : AQueryPage(kFindSortTemplate, FindSortPageProc, ownerSheet, kFindSortTitle, kFindSortCaption) {
    // The window was made while the base was being built: its set-up runs here.
    if (!window)
        return;
    record.kind = kChoiceOneKey;
    record.slotCount = 1;
    record.slots = &result;
    EnableWindow(GetDlgItem(window, kSortAdd), FALSE);
    FieldChooserInit(window, &record);
    for (int id : {int(kFindSortSummariesLabel), int(kFindSortPanelsLabel), kSortSummaries, kSortPanels})
        ShowWindow(GetDlgItem(window, id), SW_SHOW);
}

FindSortPage::~FindSortPage() = default;

int32_t FindSortPage::ChosenSortFieldCount() const { return window ? FieldChooserChosenCount(window) : 0; }

int32_t FindSortPage::LoadSort(KeyExpression *key) {
    if (!key || !window)
        return 1;
    result = key;
    loaded = 1;
    LoadChosenFields(window, &record);
    Command(window, kSortTables, CBN_SELCHANGE); // the field list without the chosen fields
    return 1;
}

void *FindSortPage::ProducePart(int32_t kind) {
    if ((kind != kPartQueryText && kind != kPartDescription) || ChosenSortFieldCount() == 0)
        return nullptr;
    std::string out, text;
    bool descending = false;
    for (int i = 0; FieldChooserChosenItem(window, i, text, descending); ++i) {
        if (kind == kPartQueryText) {
            out += i == 0 ? "ORDER BY " : ", ";
            out += text.substr(0, kSortTextMax);
            if (descending)
                out += " DESC";
        } else {
            const std::string direction = LoadTextString(descending ? kDescendingWord : kAscendingWord);
            out += FormatInserts(LoadTextString(i == 0 ? kFirstSortPiece : kNextSortPiece), {direction, text});
        }
    }
    return NewTextBlock(out);
}

INT_PTR CALLBACK FindSortPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (IsChooserControl(LOWORD(wParam)))
            return FieldChooserDialogProc(window, message, wParam, lParam);
        break;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header && int(header->idFrom) == kSortChosen)
            return FieldChooserDialogProc(window, message, wParam, lParam);
        break;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return FieldChooserDialogProc(window, message, wParam, lParam);
    case WM_DESTROY:
        FieldChooserDialogProc(window, message, wParam, lParam);
        // The marks of chosen fields are the chooser's only while it lives.
        if (auto *join = static_cast<AJoin *>(AppState().currentJoin))
            JoinClearFieldMappings(join);
        break;
    default:
        break;
    }
    return SubDialogProc(window, message, wParam, lParam);
}
