// The links page of the query assistant (see links_page.h).
#include "kestrane/query/links_page.h"

#include <algorithm>

#include "kestrane/datadlg/joincanvas.h"
#include "kestrane/datadlg/joindlg.h"
#include "kestrane/datadlg/joinlist.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/sql_names.h"
#include "kestrane/query/stored_page_items.h"
#include "kestrane/shell/appstate.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kLinksTemplate = 31003;
constexpr int32_t kLinksTitle = 40004, kLinksCaption = 40005;
constexpr DWORD kCanvasStyle = 0x52b00000; // child, visible, clip children, border, both scroll bars
constexpr uint16_t kInnerLink = 1;
constexpr uint16_t kRestoredSideOptions = 2;
constexpr size_t kLinkRowTexts = 4; // first table, first field, second table, second field
constexpr int32_t kNameRoom = 260;

LinksPage *LinksPageOf(HWND window) { return dynamic_cast<LinksPage *>(BoundDialogObject(window)); }

std::string FieldName(AJoin *join, FieldID field) {
    char name[kNameRoom] = {};
    return JoinFieldDisplayName(join, field, name, sizeof name, kDisplayNameBare) >= 0 ? name : "";
}

// Table name, then field, looked up as the stored row names them; 0 when
// either is not in the join.
FieldID FindStoredField(AJoin *join, const std::string &table, const std::string &field) {
    const TableID t = JoinFindTableByName(join, table.c_str());
    if (t == 0)
        return 0;
    return JoinFindFieldByName(join, field.c_str(), t);
}

} // namespace

AWorkTableEntry *QueryAddTableEntry(AWorkJoin *query, TableID table) {
    ATableDescriptor *descriptor = query ? JoinGetTable(query->join, table) : nullptr;
    return descriptor ? query->AddTableEntry(descriptor) : nullptr;
}

bool QueryRemoveTableEntry(AWorkJoin *query, TableID table) {
    ATableDescriptor *descriptor = query ? JoinGetTable(query->join, table) : nullptr;
    if (!descriptor)
        return false;
    for (const auto &entry : query->tables)
        if (entry->table == descriptor)
            return query->RemoveTableEntry(entry.get());
    return false;
}

void LinksPage::HideTablesLetGo(HWND onCanvas) {
    // A table the query let go stays in its join: it stands removed on the
    // canvas.
    JoinList *list = onCanvas && state && state->query ? CanvasJoinList(onCanvas) : nullptr;
    if (!list)
        return;
    const AWorkJoin *query = state->query;
    bool hidden = false;
    for (TableID k = 1; k < list->Count(); ++k) {
        const ATableDescriptor *t = JoinGetTable(query->join, k);
        const bool kept = std::any_of(query->tables.begin(), query->tables.end(),
                                      [t](const auto &entry) { return entry->table == t; });
        if (kept || !list->Shown(k))
            continue;
        JoinListEntry &e = list->entries[k];
        e.flags |= kJoinEntryRemoved;
        ShowWindow(e.listBox, SW_HIDE);
        ShowWindow(e.frame, SW_HIDE);
        hidden = true;
    }
    if (hidden)
        InstallJoinList(onCanvas, list);
}

LinksPage::LinksPage(QueryAssistantState *queryState, APageListSheet *ownerSheet)
    : AQueryPage(kLinksTemplate, LinksPageProc, ownerSheet, kLinksTitle, kLinksCaption), state(queryState),
      canvas(nullptr) {
    // The window was made while the base was being built: its set-up runs here.
    if (window)
        OnInitDialog();
}

LinksPage::~LinksPage() {
    if (canvas && IsWindow(canvas))
        ::DestroyWindow(canvas);
}

BOOL LinksPage::OnInitDialog() {
    RegisterJoinCanvasClass();
    RegisterTableFrameClass();
    ShowWindow(GetDlgItem(window, kLinksPlaceholder), SW_HIDE);
    return 1;
}

INT_PTR LinksPage::Forward(int id) {
    return JoinDialogProc(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(window, id).Value()));
}

void LinksPage::RebuildCanvas() {
    if (rebuilding || !state || !state->query)
        return;
    rebuilding = true;
    if (canvas && IsWindow(canvas)) {
        Forward(kJoinApply);
        ::DestroyWindow(canvas);
    }
    canvas = nullptr;
    RECT r{};
    GetClientRect(GetDlgItem(window, kLinksPlaceholder), &r);
    AWorkJoin *query = state->query;
    JoinBuildPathTable(query->join);
    SetJoinDialogContext(query->join, query->view, query->document);
    canvas = CreateWindowExA(0, kJoinCanvasClass, "jc", kCanvasStyle, 0, 0, r.right, r.bottom, window,
                             HMENU(uintptr_t(kJoinCanvasId)), AppState().programInstance, nullptr);
    HideTablesLetGo(canvas);
    rebuilding = false;
}

bool LinksPage::IsComplete() {
    if (!state)
        return false;
    if (!canvas || builtFrom != state->tablesStamp) {
        builtFrom = state->tablesStamp;
        RebuildCanvas();
    }
    Forward(kJoinApply);
    return Forward(kJoinConnected) != 0;
}

void *LinksPage::ProducePart(int32_t kind) {
    AJoin *join = state && state->query ? state->query->join : nullptr;
    if (!join || (kind != kPartQueryText && kind != kPartStoredItem))
        return nullptr;
    const int32_t links = JoinLinkCount(join);
    if (kind == kPartQueryText) {
        ATextBuilder text;
        bool first = true;
        for (int32_t k = 1; k <= links; ++k) {
            if (JoinLinkGetKind(join, k) != kInnerLink)
                continue; // outer links are the FROM part's
            for (int32_t n = 0; n < JoinLinkPairCount(join, k); ++n) {
                FieldID a = kFieldNone, b = kFieldNone;
                if (JoinLinkGetFieldPair(join, k, n, &a, &b) != 0 || a == kFieldNone || b == kFieldNone)
                    continue;
                if (!first)
                    text.Append(" AND ");
                first = false;
                text.Append(SqlFieldName(join, FieldName(join, a), a));
                text.Append(" = ");
                text.Append(SqlFieldName(join, FieldName(join, b), b));
            }
        }
        return text.Length() > 0 ? NewTextBlock(text.Text()) : nullptr;
    }
    AQueryItem *item = NewQueryItem(kQueryLinks);
    if (!item)
        return nullptr;
    for (int32_t k = 1; k <= links; ++k)
        for (int32_t n = 0; n < JoinLinkPairCount(join, k); ++n) {
            FieldID a = kFieldNone, b = kFieldNone;
            JoinLinkGetFieldPair(join, k, n, &a, &b);
            const char *ta = JoinGetTableName(join, FieldTable(a)), *tb = JoinGetTableName(join, FieldTable(b));
            // A cleared pair is stored too; its names are found nowhere.
            item->texts.insert(item->texts.end(), {ta ? ta : "", FieldName(join, a), tb ? tb : "", FieldName(join, b)});
            item->kinds.push_back(JoinLinkGetKind(join, k));
        }
    return item;
}

void LinksPage::ReleaseText(void *text) { FreeTextBlock(text); }

int32_t LinksPage::RestoreFrom(const AQueryItem *item) {
    AJoin *join = state && state->query ? state->query->join : nullptr;
    if (!item || item->Tag() != kQueryLinks || !join)
        return 0;
    const size_t rows = StoredItemRows(*item);
    for (size_t i = 0; i < rows; ++i) {
        const std::string *row = &item->texts[i * kLinkRowTexts];
        const FieldID a = FindStoredField(join, row[0], row[1]), b = FindStoredField(join, row[2], row[3]);
        if (a == 0 || b == 0)
            continue;
        const TableID ta = FieldTable(a), tb = FieldTable(b);
        int32_t link = JoinFindLink(join, ta, tb);
        if (link == 0) {
            if (!JoinNewLink(join, ta, tb, kInnerLink))
                continue;
            link = JoinLinkCount(join);
        }
        JoinLinkSetTables(join, link, ta, tb);
        JoinLinkSetSideOptions(join, link, 0, kRestoredSideOptions, 1);
        JoinLinkSetSideOptions(join, link, 1, kRestoredSideOptions, 1);
        JoinLinkAddFieldPair(join, link, a, b);
        JoinLinkSetKind(join, link, item->kinds[i]);
        JoinLinkSetFlags(join, link, 0);
    }
    if (!rebuilding) {
        if (canvas && IsWindow(canvas))
            ::DestroyWindow(canvas); // its layout is the old links'
        canvas = nullptr;
        RebuildCanvas();
    }
    return 1;
}

void LinksPage::OnShow(bool shown) {
    if (!state)
        return;
    if (!shown) {
        Forward(kJoinApply);
        if (state->refreshTablesPage)
            state->refreshTablesPage();
        return;
    }
    state->Take(state->linksShownStamp);
    if (canvas && builtFrom == state->tablesStamp)
        return;
    builtFrom = state->tablesStamp;
    RebuildCanvas();
    layoutStored = false;
    UpdateTableButtons();
}

void LinksPage::UpdateTableButtons() {
    const bool tables =
        state && state->query && JoinGetTableCount(state->query->join) > 0 && !state->query->tables.empty();
    // The buttons come back with the tables.
    for (int id :
         {int(kLinksJoinDialog), int(kLinksAddTable), int(kJoinLink), int(kJoinRemovePair), int(kJoinLinkOptions)})
        EnableWindow(GetDlgItem(window, id), tables ? TRUE : FALSE);
}

void LinksPage::OnCommand(int id) {
    switch (id) {
    case kJoinLink:
    case kJoinRemovePair:
        busy = true;
        if (id == kJoinLink && canvas)
            StoreTablePositions(canvas);
        Forward(id);
        busy = false;
        if (owner)
            owner->UpdateButtons();
        return;
    case kJoinLinkOptions:
        Forward(id);
        return;
    case kJoinRemoveTable: {
        busy = true;
        const auto table = static_cast<TableID>(Forward(id));
        Forward(kJoinApply);
        if (table != 0 && state && state->query) {
            QueryRemoveTableEntry(state->query, table);
            if (state->refreshTablesPage)
                state->refreshTablesPage();
            if (canvas)
                StoreTablePositions(canvas);
            RebuildCanvas();
            state->Take(state->tablesStamp);
            builtFrom = state->tablesStamp;
            UpdateTableButtons();
            if (state->query->tables.empty() && owner)
                owner->SelectPage(0);
        }
        busy = false;
        if (owner)
            owner->UpdateButtons();
        return;
    }
    case kLinksAddTable: {
        busy = true;
        const auto table = static_cast<TableID>(Forward(id));
        Forward(kJoinApply);
        if (table != 0 && state && state->query) {
            QueryAddTableEntry(state->query, table);
            state->Take(state->tablesStamp);
            builtFrom = state->tablesStamp;
            UpdateTableButtons();
        }
        busy = false;
        if (owner)
            owner->UpdateButtons();
        return;
    }
    case kLinksJoinDialog:
        OpenJoinDialogFromPage();
        return;
    case kJoinLayoutChanged:
        if (!busy && owner)
            owner->UpdateButtons();
        return;
    default:
        return;
    }
}

namespace {
// The full join dialog's table callbacks: the query's table list follows.
void JoinPageTableAdded(void *context, TableID table) {
    if (auto *s = static_cast<QueryAssistantState *>(context))
        QueryAddTableEntry(s->query, table);
}
void JoinPageTableRemoved(void *context, TableID table) {
    if (auto *s = static_cast<QueryAssistantState *>(context))
        QueryRemoveTableEntry(s->query, table);
}
} // namespace

void LinksPage::OpenJoinDialogFromPage() {
    if (!state || !state->query)
        return;
    AWorkJoin *query = state->query;
    if (!layoutStored) {
        Forward(kJoinApply);
        layoutStored = true;
    }
    if (canvas && IsWindow(canvas)) {
        StoreTablePositions(canvas);
        ::DestroyWindow(canvas); // the dialog makes its own over the same join
    }
    canvas = nullptr;
    JoinBuildPathTable(query->join);
    SetJoinDialogContext(query->join, query->view, query->document);
    SetJoinDialogHost(state, JoinPageTableAdded, JoinPageTableRemoved, placementKnown, &joinDialogRect);
    // Once the dialog has made its canvas, the tables the query let go are
    // taken off it as off the page's.
    PostMessageA(window, kLinksHideLetGo, 0, 0);
    RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kJoinPageTemplate), window, JoinDialogProc,
                           kJoinPageTemplate);
    GetJoinDialogRect(&joinDialogRect);
    placementKnown = true;
    if (state->refreshTablesPage)
        state->refreshTablesPage();
    RebuildCanvas();
    layoutStored = false;
    if (owner)
        SetFocus(owner->window);
    state->Take(state->tablesStamp);
    builtFrom = state->tablesStamp;
    UpdateTableButtons();
    if (query->tables.empty() && owner)
        owner->SelectPage(0);
    if (owner)
        owner->UpdateButtons();
}

INT_PTR CALLBACK LinksPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LinksPage *page = LinksPageOf(window);
    switch (message) {
    case WM_SHOWWINDOW:
        if (page)
            page->OnShow(wParam != 0);
        return 0;
    case kLinksHideLetGo:
        if (page && JoinDialog().templateId == kJoinPageTemplate)
            page->HideTablesLetGo(JoinDialog().canvas);
        return 1;
    case WM_COMMAND:
        if (page) {
            page->OnCommand(LOWORD(wParam));
            return 1;
        }
        break;
    default:
        break;
    }
    return SubDialogProc(window, message, wParam, lParam);
}
