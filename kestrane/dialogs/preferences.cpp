// The preferences dialog: the run, the pages by slot, switching pages and
// applying them.
#include "kestrane/dialogs/preferences.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/preferences_private.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "kestrane/dbcore/found_set.h"
#include "kstrexpr/key.h"
#include "zvsqry01/join.h"
#include "zvsqry01/join_support.h"
#include "zvsqry01/xapi.h"

namespace {

PreferencesState *g_preferences = nullptr;

constexpr UINT kTabSelectionChanged = 1;

// Tab texts.
constexpr int kDisplayTab = 754, kSortTab = 666, kPasswordTab = 667, kDialerTab = 670, kDatabaseTab = 753,
              kIndexTab = 756, kGeneralTab = 752;

HWND PrefsMainFrame() { return AppState().mainFrame; }

APreferencesDialog *DialogOf(HWND window) {
    BaseDialog *object = DialogObjectOfWindow(window);
    return object && object->IsKindOf(FW_RUNTIME_CLASS(ASuperDialog)) ? static_cast<APreferencesDialog *>(object)
                                                                      : nullptr;
}

// Sends the command to every page in slot order.
void SendToPages(PreferencesState *state, WPARAM command) {
    for (HWND page : state->pageWindows)
        if (page && IsWindow(page))
            SendMessageA(page, WM_COMMAND, command, 0);
}

// The current document's found set (null: none).
AFoundSet *CurrentFoundSet() {
    auto *document = static_cast<DocumentData *>(AppState().currentDocumentData);
    return document ? static_cast<AFoundSet *>(document->foundSet) : nullptr;
}

} // namespace

PreferencesState *CurrentPreferences() { return g_preferences; }

bool PreferencesDocumentOpen() {
    const AppStateBlock &s = AppState();
    return s.currentDocumentData && s.currentJoin && s.currentViewData;
}

// ---- the dialog

APreferencesDialog::APreferencesDialog(PreferencesState *runState, HWND owner)
    : ASuperDialog(kPreferencesTemplate, PreferencesDialogProc, owner), state(runState) {}

APreferencesDialog::~APreferencesDialog() {
    for (ASubDialog *&page : pages) {
        delete page;
        page = nullptr;
    }
}

BOOL APreferencesDialog::OnInitDialog() {
    ownWindow = window;
    if (!state) {
        EndDialog(0);
        return TRUE;
    }
    InitDatabasePageStates(state);
    if (PrefsMainFrame())
        CenterWindow(window, PrefsMainFrame());
    const bool document = PreferencesDocumentOpen();
    int first = 0;
    slotCount = 0;
    AddPage(new ADisplayPrefsPage(window, state), DisplayPageProc, kDisplayTab);
    if (document) {
        AddPage(new ASortPrefsPage(window, state), SortPageProc, kSortTab);
        if (HWND frame = PrefsMainFrame(); frame && GetPropA(frame, kPrivsActiveProperty))
            first = slotCount;
        AddDatabasePage(this, 1);
        AddPage(new ADialerPrefsPage(window, state), DialerPageProc, kDialerTab);
        AddDatabasePage(this, 0);
        AddDatabasePage(this, 2);
    }
    AddPage(new AGeneralPrefsPage(window, state), GeneralPageProc, kGeneralTab);
    if (!state->pageWindows[first])
        first = 0;
    state->currentPage = first;
    if (state->pageWindows[first])
        ShowWindow(state->pageWindows[first], SW_SHOW);
    SendMessageA(GetDlgItem(window, kPreferencesTabBox), LB_SETCURSEL, WPARAM(first), 0);
    if (!document) {
        HWND button = GetDlgItem(window, kSaveAsDefault);
        EnableWindow(button, FALSE);
        ShowWindow(button, SW_HIDE);
    }
    return TRUE;
}

bool APreferencesDialog::AddPage(APrefsPage *page, DLGPROC procedure, int tabText) {
    // A page may come with its window already made.
    if (slotCount >= kPreferencePageSlots ||
        (!page->window && !page->CreateModeless(page->TemplateId(), procedure, window))) {
        delete page;
        return false;
    }
    pages[slotCount] = page;
    state->pageWindows[slotCount] = page->window;
    const std::string text = LoadTextString(tabText);
    SendMessageA(GetDlgItem(window, kPreferencesTabBox), LB_INSERTSTRING, WPARAM(slotCount), LPARAM(text.c_str()));
    PlacePageInFrame(window, page->window, kPageFrame);
    ++slotCount;
    return true;
}

void APreferencesDialog::OnOK() {
    const int32_t result = ApplyPreferencePages(this, IDOK);
    if (result != 0)
        EndDialog(result);
}

void SelectPreferencePage(APreferencesDialog *dialog) {
    PreferencesState *state = dialog ? dialog->state : nullptr;
    if (!state)
        return;
    HWND tabs = GetDlgItem(dialog->window, kPreferencesTabBox);
    const int selected = int(SendMessageA(tabs, LB_GETCURSEL, 0, 0));
    if (selected == state->currentPage || selected < 0 || selected >= kPreferencePageSlots)
        return;
    if (HWND current = state->pageWindows[state->currentPage]) {
        CheckPasswordField();
        ShowWindow(current, SW_HIDE);
    }
    state->currentPage = selected;
    if (HWND page = state->pageWindows[selected])
        ShowWindow(page, SW_SHOW);
    SetFocus(tabs);
}

int32_t ApplyPreferencePages(APreferencesDialog *dialog, WPARAM command) {
    if (HIWORD(command) != 0)
        return 1;
    PreferencesState *state = dialog ? dialog->state : nullptr;
    if (!state)
        return 0;
    const bool join = AppState().currentJoin != nullptr;
    if (join && !ConfirmIndexName())
        return 0;
    if (join && !CheckPasswordField())
        return 0;
    if (state->openOptions)
        *state->openOptions = 0;
    SendToPages(state, MAKEWPARAM(LOWORD(command), 0));
    if (LOWORD(command) == kSaveAsDefault)
        return 0;
    if (join)
        CommitSortKeys(state, static_cast<AJoin *>(AppState().currentJoin));
    if (!state->changed)
        return 1;
    if (AFoundSet *found = CurrentFoundSet())
        if (auto mark = DialogHooksTable().markSortChanged)
            mark(found);
    return kPreferencesChanged;
}

INT_PTR CALLBACK PreferencesDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    APreferencesDialog *dialog = message == WM_INITDIALOG ? nullptr : DialogOf(window);
    switch (message) {
    case WM_COMMAND:
        if (dialog && LOWORD(wParam) == kPreferencesTabBox && HIWORD(wParam) == kTabSelectionChanged) {
            SelectPreferencePage(dialog);
            return 1;
        }
        if (dialog && LOWORD(wParam) == kSaveAsDefault && HIWORD(wParam) == 0) {
            ApplyPreferencePages(dialog, wParam);
            return 1;
        }
        break;
    case WM_DESTROY:
        if (dialog && dialog->state) {
            for (int slot = 0; slot < kPreferencePageSlots; ++slot) {
                if (HWND page = dialog->state->pageWindows[slot]; page && IsWindow(page))
                    DestroyWindow(page);
                delete dialog->pages[slot];
                dialog->pages[slot] = nullptr;
                dialog->state->pageWindows[slot] = HWND();
                dialog->state->pageData[slot] = 0;
            }
        }
        break;
    default:
        break;
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}

namespace {

KeyExpression *CopySortKey(const KeyExpression *key) {
    KeyExpression *copy = nullptr;
    if (!key || exprLoadS(reinterpret_cast<const uint8_t *>(key), exprBlockSizeS(key), &copy) != 0)
        return nullptr;
    return copy;
}

// The sort page starts from copies of the tables' own keys.
void BeginSortKeyChoice(PreferencesState *state, AJoin *join) {
    const int32_t count = JoinGetTableCount(join);
    if (count <= 0)
        return;
    state->sortKeys = new (std::nothrow) KeyExpression *[size_t(count)]();
    if (!state->sortKeys)
        return;
    state->sortKeyCount = uint16_t(count);
    AFoundSet *found = CurrentFoundSet();
    state->sortMainTable = found ? found->mainTable : 1;
    for (int32_t i = 0; i < count; ++i)
        if (ATableDescriptor *t = JoinGetTable(join, TableID(i + 1)))
            state->sortKeys[i] = CopySortKey(t->sortKey);
}

// Frees the keys no table took over.
void EndSortKeyChoice(PreferencesState *state) {
    for (uint16_t i = 0; i < state->sortKeyCount; ++i)
        joincore::DeleteKey(state->sortKeys[i]);
    delete[] state->sortKeys;
    state->sortKeys = nullptr;
    state->sortKeyCount = 0;
}

// Drops the table's sort key and its index; true when it had an index.
bool DropTableSort(ATableDescriptor *t) {
    joincore::DeleteKey(t->sortKey);
    t->sortKey = nullptr;
    const bool indexed = t->sortIndex != 0;
    if (indexed && t->handle)
        XDeleteIndex(t->handle, reinterpret_cast<void *>(uintptr_t(t->sortIndex)));
    t->sortIndex = 0;
    return indexed;
}

} // namespace

void CommitSortKeys(PreferencesState *state, AJoin *join) {
    if (!state || !join)
        return;
    for (uint16_t i = 0; i < state->sortKeyCount; ++i) {
        const auto table = TableID(i + 1);
        ATableDescriptor *t = JoinGetTable(join, table);
        if (!t)
            continue;
        KeyExpression *&chosen = state->sortKeys[i];
        if (!chosen || (t->sortKey && exprCmpS(t->sortKey, chosen) != 0))
            if (DropTableSort(t) && table == state->sortMainTable)
                state->changed = 1;
        if (t->sortKey || !chosen)
            continue;
        t->sortKey = chosen;
        chosen = nullptr;
        if (JoinCreateSortIndex(join, table) && table == state->sortMainTable)
            state->changed = 1;
    }
}

uint16_t RunPreferencesDialog(PreferencesRequest *request, uint16_t *openOptions) {
    HWND frame = PrefsMainFrame();
    if (!frame || GetPropA(frame, kPrefsActiveProperty))
        return 0;
    SetPropA(frame, kPrefsActiveProperty, HANDLE::FromValue(1));
    PreferencesState state{};
    state.request = request;
    state.openOptions = openOptions;
    // The pages work on the document's own tables while a temporary set of
    // them is in force.
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (join && AppState().currentViewData)
        BeginSortKeyChoice(&state, join);
    const bool swapped = join && AppState().currentViewData && SwapTemporaryTableSet(join, 1) == 0;
    g_preferences = &state;
    auto *dialog = new APreferencesDialog(&state, GetMessageParentWindow());
    const auto result = uint16_t(dialog->DoModal());
    delete dialog;
    g_preferences = nullptr;
    EndSortKeyChoice(&state);
    if (swapped)
        SwapTemporaryTableSet(join, 2);
    RemovePropA(frame, kPrefsActiveProperty);
    return result;
}

// ---- pages

APrefsPage::APrefsPage(uint16_t templateId, DLGPROC procedure, HWND parentWindow, PreferencesState *runState)
    : ASubDialog(templateId, procedure, parentWindow), state(runState) {}

ASortPrefsPage::ASortPrefsPage(HWND parentWindow, PreferencesState *runState)
    : APrefsPage(kSortPageTemplate, SortPageProc, parentWindow, runState) {}

// The page is the field chooser over the per-table keys of the run.
BOOL ASortPrefsPage::OnInitDialog() {
    auto chooser = DialogHooksTable().sortKeyChooserProc;
    if (!chooser || !state || !state->sortKeys || !PreferencesDocumentOpen()) {
        EnableWindow(window, FALSE);
        return TRUE;
    }
    context = SortKeyContext{state->sortMainTable, state->sortKeyCount, state->sortKeys};
    chooser(window, WM_INITDIALOG, 0, LPARAM(&context));
    hosting = true;
    return TRUE;
}

void ASortPrefsPage::OnOK() {
    if (hosting)
        DialogHooksTable().sortKeyChooserProc(window, WM_COMMAND, IDOK, 0);
}

INT_PTR CALLBACK SortPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *page = static_cast<ASortPrefsPage *>(DialogObjectOfWindow(window));
    auto chooser = DialogHooksTable().sortKeyChooserProc;
    if (page && page->hosting && chooser) {
        switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id == kSaveAsDefault || id == IDOK || id == IDCANCEL)
                break;
            if (chooser(window, message, wParam, lParam))
                return 1;
            break;
        }
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            if (chooser(window, message, wParam, lParam))
                return 1;
            break;
        case WM_DESTROY:
            chooser(window, message, wParam, lParam);
            page->hosting = false;
            break;
        default:
            break;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

// ---- the command

namespace {

void PreferencesCommand(UINT, LPARAM) {
    if (HWND view = AppState().activeViewWindow; view && IsWindow(view))
        ActivateDocumentWindow(view);
    PreferencesRequest request{};
    auto *view = static_cast<ViewData *>(AppState().currentViewData);
    request.measurementUnit = view ? view->measureFlags : DefaultUnitWord();
    uint16_t openOptions = DefaultOpenOptions();
    const uint16_t result = RunPreferencesDialog(&request, &openOptions);
    if ((result == 1 || result == kPreferencesChanged) && view && view == AppState().currentViewData)
        view->measureFlags = request.measurementUnit;
}

} // namespace

void RegisterPreferencesCommand() {
    RegisterCommand(IDM_PREFERENCES, CommandEntry{PreferencesCommand, nullptr, nullptr});
}
