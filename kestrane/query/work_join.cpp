// The work join and the list services (see work_join.h).
#include "kestrane/query/work_join.h"

#include <algorithm>
#include <cstdlib>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kWorkFieldFlags = 0x300; // no summaries, no variables
constexpr TableID kPseudoCalculated = 0x7fff, kPseudoVariables = 0x7ffd;

std::string UpperClass(HWND control) {
    char name[64] = {};
    GetClassNameA(control, name, sizeof name);
    CharUpperA(name);
    return name;
}

int32_t AddEntry(HWND control, const char *text, LPARAM data) {
    const bool list = IsListControl(control);
    const LRESULT at = SendMessageA(control, list ? LB_ADDSTRING : CB_ADDSTRING, 0, LPARAM(text));
    if (at < 0)
        return -1;
    SendMessageA(control, list ? LB_SETITEMDATA : CB_SETITEMDATA, WPARAM(at), data);
    return int32_t(at);
}

} // namespace

AWorkTableEntry::~AWorkTableEntry() {
    fields.clear();
    if (join && join->join && table) {
        const int32_t links = JoinLinkCount(join->join);
        for (int32_t link = 1; link <= links; ++link) {
            TableID a = 0, b = 0;
            uint16_t kind = 0;
            if (JoinLinkGetInfo(join->join, link, &a, &b, &kind) != 0 || (a != table->id && b != table->id))
                continue;
            for (int32_t pair = JoinLinkPairCount(join->join, link) - 1; pair >= 0; --pair)
                JoinLinkClearFieldPair(join->join, link, pair);
        }
    }
    if (table)
        CloseTableDescriptor(table);
    std::free(attached);
}

AWorkFieldEntry *AWorkTableEntry::AddField(const std::string &name, uint32_t sortOnly) {
    auto field = std::make_unique<AWorkFieldEntry>();
    field->owner = this;
    field->name = name;
    field->sortOnly = sortOnly;
    field->id = join ? join->nextFieldId++ : 0;
    fields.push_back(std::move(field));
    return fields.back().get();
}

bool AWorkTableEntry::RemoveField(const AWorkFieldEntry *field) {
    const auto it = std::find_if(fields.begin(), fields.end(), [field](const auto &f) { return f.get() == field; });
    if (it == fields.end())
        return false;
    fields.erase(it);
    return true;
}

AWorkJoin::AWorkJoin() {
    join = JoinCreate("SqlAssistant", 0);
    if (!join)
        return;
    for (TableID pseudo : {kTableCalc, kTableVars})
        if (ATableDescriptor *t = JoinGetTable(join, pseudo))
            ComputeTableRecordSizes(t);
    AppStateBlock &app = AppState();
    void *const previous = app.currentJoin;
    app.currentJoin = join;
    AJoinRecord *record = JoinLayoutRecord(nullptr, nullptr);
    app.currentJoin = previous;

    rootContainer_ = new PanelContainer{};
    rootContainer_->tableNumber = 1;
    view = new ViewData{};
    view->rootContainer = rootContainer_;
    // The found set's state is freed through the found set's release hook.
    InstallFindSortStateRelease();
    foundSet_ = new AFoundSet{};
    foundSet_->join = join;
    FindSortStateOf(foundSet_, true);
    document = new DocumentData{};
    document->foundSet = foundSet_;
    document->editState.record = record;
}

AWorkJoin::~AWorkJoin() {
    tables.clear();
    if (document)
        FreeIfSet(document->editState.record); // the join dialog may have laid it out anew
    delete document;
    FreeFoundSet(foundSet_);
    delete view;
    delete rootContainer_;
}

AWorkTableEntry *AWorkJoin::AddTableEntry(ATableDescriptor *table) {
    tables.push_back(std::make_unique<AWorkTableEntry>(this, table));
    ++tableListGeneration;
    return tables.back().get();
}

bool AWorkJoin::RemoveTableEntry(AWorkTableEntry *entry) {
    const auto it = std::find_if(tables.begin(), tables.end(), [entry](const auto &t) { return t.get() == entry; });
    if (it == tables.end())
        return false;
    tables.erase(it);
    ++tableListGeneration;
    return true;
}

AWorkFieldEntry *AWorkJoin::FindFieldEntry(uint32_t id) const {
    for (const auto &table : tables)
        for (const auto &field : table->fields)
            if (field->id == id)
                return field.get();
    return nullptr;
}

FieldID FindWorkField(const AWorkFieldEntry &entry) {
    if (!entry.owner || !entry.owner->join || !entry.owner->table)
        return kFieldNone;
    const FieldID field = JoinFindFieldByName(entry.owner->join->join, entry.name.c_str(), entry.owner->table->id);
    return field == 0 ? kFieldNone : field;
}

bool IsListControl(HWND control) {
    const std::string name = UpperClass(control);
    return name == "LISTBOX" || name == "HLISTBOX" || name == "TABBOXKESTRANE";
}

bool IsComboControl(HWND control) { return UpperClass(control) == "COMBOBOX"; }

int32_t FillTableEntries(const AWorkJoin &work, HWND control) {
    if (!IsListControl(control) && !IsComboControl(control))
        return -1;
    int32_t added = 0;
    for (const auto &entry : work.tables)
        if (entry->table && AddEntry(control, entry->table->name, LPARAM(entry.get())) >= 0)
            ++added;
    return added;
}

int32_t FillJoinTables(AJoin *join, HWND control) {
    if (!join || (!IsListControl(control) && !IsComboControl(control)))
        return -1;
    int32_t added = 0;
    const uint16_t count = JoinGetTableCount(join);
    for (TableID t = 1; t <= count; ++t)
        if (const char *name = JoinGetTableName(join, t); name && AddEntry(control, name, LPARAM(t)) >= 0)
            ++added;
    return added;
}

int32_t FillWorkFieldList(AJoin *join, TableID table, HWND control, uint32_t flags) {
    return FillJoinFieldList(join, table, GetParent(control), GetDlgCtrlID(control), flags | kWorkFieldFlags);
}

int32_t FindItemByData(HWND control, LPARAM value) {
    const bool list = IsListControl(control);
    if (!list && !IsComboControl(control))
        return -1;
    const int32_t n = int32_t(SendMessageA(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < n; ++i)
        if (SendMessageA(control, list ? LB_GETITEMDATA : CB_GETITEMDATA, WPARAM(i), 0) == value)
            return i;
    return -1;
}

bool DeleteItemByData(HWND control, LPARAM value) {
    const int32_t at = FindItemByData(control, value);
    if (at < 0)
        return false;
    SendMessageA(control, IsListControl(control) ? LB_DELETESTRING : CB_DELETESTRING, WPARAM(at), 0);
    return true;
}

int32_t FillFieldsOfComboTable(AJoin *join, HWND dialog, int comboId, int listId, uint32_t filter) {
    HWND combo = GetDlgItem(dialog, comboId);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return 0;
    return FillJoinFieldList(join, TableID(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0)), dialog, listId, filter);
}

bool SelectItemByData(HWND control, LPARAM value) {
    const int32_t at = FindItemByData(control, value);
    if (at < 0)
        return false;
    SendMessageA(control, IsListControl(control) ? LB_SETCURSEL : CB_SETCURSEL, WPARAM(at), 0);
    return true;
}

bool SelectTableInCombo(HWND combo, TableID table) {
    if (table == kPseudoCalculated || table == kPseudoVariables) {
        if (SendMessageA(combo, CB_GETCOUNT, 0, 0) <= 0)
            return false;
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        return true;
    }
    return SelectItemByData(combo, LPARAM(table));
}

std::string GetItemText(HWND control, int32_t i) {
    if (i < 0)
        return {};
    const bool list = IsListControl(control);
    if (!list && !IsComboControl(control))
        return {};
    const LRESULT n = SendMessageA(control, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, WPARAM(i), 0);
    if (n < 0)
        return {};
    std::string text(size_t(n) + 1, '\0');
    SendMessageA(control, list ? LB_GETTEXT : CB_GETLBTEXT, WPARAM(i), LPARAM(text.data()));
    text.resize(size_t(n));
    return text;
}

std::string GetWindowTextString(HWND window) {
    const int n = GetWindowTextLengthA(window);
    if (n <= 0)
        return {};
    std::string text(size_t(n) + 1, '\0');
    GetWindowTextA(window, text.data(), n + 1);
    text.resize(size_t(n));
    return text;
}
