// The database pages of the preferences dialog: their objects and records,
// the refresh for a selected table, the password check and the apply pass.
#include "kestrane/dialogs/database_pages.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/index_editors.h"
#include "kestrane/dialogs/preferences_private.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/app.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/driver_vector.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace {

enum : int { kPageKindDatabase = 0, kPageKindPasswords = 1, kPageKindIndexes = 2 };
constexpr int kTabPasswords = 667, kTabDatabase = 753, kTabIndexes = 756;
constexpr int32_t kCharacterSetProperty = 9;
constexpr int kPasswordChars = 16;
constexpr uint8_t kPasswordCleared = 0xFF, kPasswordKnownSet = 1;
constexpr uint16_t kSourceReadOnlyBit = 0x8000, kDocumentReadOnlyMark = 0x0001;
constexpr int32_t kSourceReadOnly = 0x8000;
constexpr int kSubPageGap = 15;
constexpr UINT kPrivilegesCommand = 1029;

AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }

bool HasControl(HWND window, int id) { return window && GetDlgItem(window, id); }
bool Checked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
void Check(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND window, int id, bool on) { EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE); }
bool EditHoldsText(HWND window, int id) { return GetWindowTextLengthA(GetDlgItem(window, id)) > 0; }

// Tables whose source is a file and has external indexes, and tables whose
// driver keeps secondary indexes.
bool IsFileKind(int32_t kind) { return kind == 1 || kind == 7 || kind == 9; }
bool IsIndexedKind(int32_t kind) { return kind == 2; }
bool IsServerKind(int32_t kind) { return kind == 17 || kind == 18; }

bool DriverCan(const ATableDescriptor *t, int slot) { return t && XIsSupported(t->driverIndex, slot) != 0; }
bool CharacterSetFixed(const ATableDescriptor *t) { return !DriverCan(t, kSlotSetTableProperty); }
bool CanCompact(const ATableDescriptor *t) { return DriverCan(t, kSlotCompactTable); }
bool HasTablePasswords(const ATableDescriptor *t) { return DriverCan(t, kSlotSetPassword); }

bool HasPageOptions(const ATableDescriptor *t) {
    const AppStateBlock &app = AppState();
    if (!t || !app.driverTable || t->driverIndex < 0 || t->driverIndex >= app.driverCount)
        return false;
    return app.driverTable[t->driverIndex].hostWords[kDriverPageOptionsWord] == 1;
}

bool IsTableProperty9On(const ATableDescriptor *t) {
    int32_t value = 0;
    return t && t->handle && XGetTableProperty(t->handle, kCharacterSetProperty, &value) == 0 && value != 0;
}

bool ReadOnlyNow(const ATableDescriptor *t) {
    return (t->accessWord & kSourceReadOnlyBit) || (t->aliasWord & kDocumentReadOnlyMark);
}

void SetDocumentReadOnly(ATableDescriptor *t, bool on) {
    t->aliasWord = uint16_t(on ? t->aliasWord | kDocumentReadOnlyMark : t->aliasWord & ~kDocumentReadOnlyMark);
}

// The table whose source t shares (its alias word's high byte), 0 none.
int AliasBase(const ATableDescriptor *t) { return t->aliasWord >> 8; }

void RequestCommandStates() {
    if (AApplication *app = GetApplication())
        app->RequestCommandStateUpdate();
}

ADatabaseTableEntry *CurrentEntry(ADatabasePageState *state) {
    if (!state || !state->entries || state->currentTable == 0 || state->currentTable > state->entryCount)
        return nullptr;
    return &state->entries[state->currentTable - 1];
}

ADatabasePageState *StateOfWindow(HWND window) {
    BaseDialog *object = DialogObjectOfWindow(window);
    return object ? static_cast<ADatabasePrefsPage *>(object)->pageState : nullptr;
}

bool AllocateEntries(ADatabasePageState *state) {
    AJoin *join = Join();
    const uint16_t count = join ? join->tableCount : 0;
    state->entries = count ? new (std::nothrow) ADatabaseTableEntry[count]() : nullptr;
    state->entryCount = state->entries ? count : 0;
    return count == 0 || state->entries;
}

// The stored form of a typed text: its length and at most 16 bytes of its
// compared form.
bool EncodePassword(const char *text, uint8_t *block) {
    auto encode = DialogHooksTable().encodeTablePassword;
    const std::string encoded = encode ? encode(text) : std::string(text);
    if (encoded.empty() || encoded.size() > size_t(kPasswordChars))
        return false;
    std::memset(block, 0, kPasswordBlock);
    block[0] = uint8_t(encoded.size());
    std::memcpy(block + 1, encoded.data(), encoded.size());
    return true;
}

void FillTableList(HWND page) {
    HWND list = GetDlgItem(page, kTableList);
    AJoin *join = Join();
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (uint16_t t = 1; join && t <= join->tableCount; ++t) {
        const ATableDescriptor *d = JoinGetTable(join, t);
        if (!d)
            continue;
        const LRESULT index = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(d->name));
        SendMessageA(list, CB_SETITEMDATA, WPARAM(index), LPARAM(uint32_t(t) << 16));
    }
    SendMessageA(list, CB_SETCURSEL, 0, 0);
}

uint16_t SelectedTable(HWND page) {
    HWND list = GetDlgItem(page, kTableList);
    const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0 : uint16_t(uint32_t(SendMessageA(list, CB_GETITEMDATA, WPARAM(index), 0)) >> 16);
}

int32_t SubPageTemplateFor(const ATableDescriptor *t) {
    if (IsFileKind(t->tableKind))
        return kFileTableSubPage;
    if (IsIndexedKind(t->tableKind))
        return kIndexedTableSubPage;
    if (IsServerKind(t->tableKind))
        return kServerTableSubPage;
    if (t->tableKind == kDriverKindGroupware)
        return 0;
    return HasPageOptions(t) ? kOptionsTableSubPage : 0;
}

// Options A-C live in the database page's record whichever page shows them.
ADatabasePageState *OptionsState(ADatabasePageState *state) { return state->kind0 ? state->kind0 : state; }

// Each table's entry with its descriptor, the entry's kind set from it.
template <class F> void ForEachEntry(ADatabasePageState *s, F f) {
    for (uint16_t t = 1; t <= s->entryCount; ++t) {
        const ATableDescriptor *d = JoinGetTable(Join(), t);
        if (!d)
            continue;
        ADatabaseTableEntry *e = &s->entries[t - 1];
        e->tableKind = d->tableKind;
        f(e, d);
    }
}

// What the password page and the sub-pages read of a table.
void ReadTableState(ADatabaseTableEntry *e, const ATableDescriptor *d) {
    e->sourceReadOnly = (d->accessWord & kSourceReadOnlyBit) ? kSourceReadOnly : 0;
    e->readOnly = ReadOnlyNow(d) ? 1 : 0;
}

void ReadTablePasswords(ADatabaseTableEntry *e, const ATableDescriptor *d) {
    for (auto [kind, block, on] :
         {std::tuple{1, e->secondary, &e->secondaryOn}, std::tuple{2, e->primary, &e->primaryOn}}) {
        uint8_t read[kPasswordBlock] = {};
        const bool set =
            d->handle && XGetPassword(d->handle, DrvArg(kind), reinterpret_cast<DrvArg>(read)) == 0 && read[0];
        std::memset(block, 0, kPasswordBlock);
        block[0] = set ? kPasswordKnownSet : 0;
        *on = set ? 1 : 0;
    }
}

// The handler of check box 191: the secondary password only goes with a
// primary one.
void PrimaryPasswordClicked(ADatabasePageState *state) {
    HWND pane = state->pane;
    ADatabaseTableEntry *e = CurrentEntry(state);
    if (!pane || !e)
        return;
    if (!CheckPasswordEdit(state)) {
        Check(pane, kPrimaryPasswordCheck, false);
        return;
    }
    e->primaryOn =
        Checked(pane, kPrimaryPasswordCheck) && (EditHoldsText(pane, kPrimaryPasswordEdit) || e->primary[0] != 0);
    Check(pane, kSecondaryPasswordCheck, e->primaryOn && EditHoldsText(pane, kSecondaryPasswordEdit));
    const bool secondary = e->primaryOn && !e->sourceReadOnly;
    Enable(pane, kSecondaryPasswordCheck, secondary);
    Enable(pane, kSecondaryPasswordEdit, secondary);
}

void OtherPasswordClicked(ADatabasePageState *state, int check) {
    if (state->pane && !CheckPasswordEdit(state))
        Check(state->pane, check, false);
}

void ShowPassword(HWND pane, int edit, const uint8_t *block) {
    const bool set = block[0] != 0 && block[0] != kPasswordCleared;
    SetDlgItemTextA(pane, edit, set ? kPasswordPlaceholder : "");
    SendMessageA(GetDlgItem(pane, edit), EM_SETMODIFY, 0, 0);
}

void ApplyPage(ADatabasePageState *state, HWND control);

// External index files are offered under the English languages only; false
// when memory ran out.
bool ReadIndexFiles(HWND subPage, ADatabaseTableEntry *e, const ATableDescriptor *d) {
    const std::string language = LanguageCode() ? LanguageCode() : "";
    if (lstrcmpiA(language.c_str(), "ENU") != 0 && lstrcmpiA(language.c_str(), "ENG") != 0) {
        e->indexFiles.clear();
        if (HWND label = GetDlgItem(subPage, kIndexFilesLabel)) {
            ShowWindow(label, SW_HIDE);
            EnableWindow(label, FALSE);
        }
        return true;
    }
    uint8_t sizeBytes[4] = {};
    if (!d->handle || XGetExtIdx(d->handle, reinterpret_cast<DrvArg>(sizeBytes), 0, 0) != 0)
        return true;
    const uint32_t size = uint32_t(sizeBytes[0]) | uint32_t(sizeBytes[1]) << 8 | uint32_t(sizeBytes[2]) << 16 |
                          uint32_t(sizeBytes[3]) << 24;
    try {
        std::string block(size + 2, '\0');
        if (XGetExtIdx(d->handle, 0, 0, reinterpret_cast<DrvArg>(block.data())) != 0)
            return true;
        // Up to the empty name that ends the sequence, and that one.
        size_t end = 0;
        while (end < block.size() && block[end])
            end += std::strlen(block.c_str() + end) + 1;
        e->indexFiles = end ? block.substr(0, end + 1) : std::string();
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

} // namespace

// ---- page objects

ADatabasePrefsPage::ADatabasePrefsPage(uint16_t templateId, HWND parentWindow, PreferencesState *runState,
                                       ADatabasePageState *record, int32_t flag)
    : APrefsPage(templateId, DatabasePageProc, parentWindow, runState), pageState(record), passwordFlag(flag) {
    if (record && !record->pageObject)
        record->pageObject = this;
}

ADatabasePrefsPage::~ADatabasePrefsPage() {
    if (pageState && pageState->pageObject == this)
        pageState->pageObject = nullptr;
    state = nullptr;
}

BOOL ADatabasePrefsPage::OnInitDialog() {
    if (!PreferencesDocumentOpen() || !pageState) {
        EnableWindow(window, FALSE);
        return FALSE;
    }
    return BOOL(DatabasePageMessage(this, window, WM_INITDIALOG, 0, LPARAM(pageState)));
}

void ADatabasePrefsPage::OnOK() {
    if (PreferencesDocumentOpen() && pageState && pageState->pageWindow == window)
        DatabasePageMessage(this, window, WM_COMMAND, IDOK, 0);
}

HWND CreateDatabasePrefsPage(ADatabasePrefsPage **object, HWND parent, PreferencesState *state, uint16_t templateId,
                             ADatabasePageState *pageState, int32_t passwordFlag) {
    auto *page = new ADatabasePrefsPage(templateId, parent, state, pageState, passwordFlag);
    if (!page->CreateModeless(templateId, DatabasePageProc, parent)) {
        delete page;
        return HWND();
    }
    if (passwordFlag)
        if (HWND frame = AppState().mainFrame; frame && GetPropA(frame, kPrivsActiveProperty))
            Enable(page->window, kPrivilegesButton, false);
    if (object)
        *object = page;
    return page->window;
}

// ---- the message handlers

INT_PTR DatabasePageMessage(ADatabasePrefsPage *page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!page)
        return 0;
    return page->passwordFlag ? PasswordPageProc(window, message, wParam, lParam)
                              : DatabasePageHandler(window, message, wParam, lParam);
}

namespace {

ADatabasePageState *InitialState(HWND window, LPARAM lParam) {
    auto *state = reinterpret_cast<ADatabasePageState *>(lParam);
    return state ? state : StateOfWindow(window);
}

// The page's record could not be made: the low-memory message, and the
// page ends.
INT_PTR EndPageOutOfMemory(HWND window) {
    HandleEmergencyMessages(3);
    if (BaseDialog *object = DialogObjectOfWindow(window))
        object->EndDialog(0);
    else
        EndDialog(window, 0);
    return 0;
}

// What every page does alike: commands go to the command handler, and a
// page's (not a sub-page's) destruction releases its entries and the
// passwords they hold. False for WM_INITDIALOG, which each page makes its own.
bool HandledAlike(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ADatabasePageState *s = message == WM_INITDIALOG ? nullptr : StateOfWindow(window);
    if (message == WM_COMMAND)
        OnDatabasePageCommand(s, LOWORD(wParam), HWND::FromValue(uint32_t(lParam)), HIWORD(wParam));
    else if (message == WM_DESTROY && s && s->pageWindow == window)
        FreeDatabasePageEntries(s);
    return message != WM_INITDIALOG;
}

// The join's tables into list 101, the first one shown.
INT_PTR ShowFirstTable(HWND page, ADatabasePageState *s) {
    FillTableList(page);
    s->currentTable = SelectedTable(page);
    RefreshDatabasePage(s);
    return 1;
}

} // namespace

INT_PTR PasswordPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandledAlike(window, message, wParam, lParam))
        return 0;
    ADatabasePageState *s = InitialState(window, lParam);
    if (!s)
        return EndPageOutOfMemory(window);
    s->pageWindow = window;
    s->pane = window;
    if (!AllocateEntries(s))
        return EndPageOutOfMemory(window);
    JoinDocumentPart *document = JoinDocument(Join());
    std::memset(s->documentPassword, 0, kPasswordBlock);
    s->documentPassword[0] = document && document->password.IsSet() ? kPasswordKnownSet : 0;
    if (HasControl(window, kDocumentPasswordEdit)) {
        Enable(window, kDocumentPasswordEdit, true);
        Enable(window, kDocumentPasswordCheck, true);
        Check(window, kDocumentPasswordCheck, s->documentPassword[0] != 0);
        ShowPassword(window, kDocumentPasswordEdit, s->documentPassword);
        SendDlgItemMessageA(window, kDocumentPasswordEdit, EM_SETSEL, 0, -1);
    }
    ForEachEntry(s, [](ADatabaseTableEntry *e, const ATableDescriptor *d) {
        if (IsFileKind(e->tableKind) || IsIndexedKind(e->tableKind)) {
            ReadTableState(e, d);
            ReadTablePasswords(e, d);
        }
    });
    for (int edit : {kSecondaryPasswordEdit, kPrimaryPasswordEdit})
        SendDlgItemMessageA(window, edit, EM_LIMITTEXT, kPasswordChars, 0);
    return ShowFirstTable(window, s);
}

INT_PTR DatabasePageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandledAlike(window, message, wParam, lParam))
        return 0;
    ADatabasePageState *s = InitialState(window, lParam);
    if (!s)
        return EndPageOutOfMemory(window);
    if (!s->pageWindow) {
        s->pageWindow = window;
        if (!AllocateEntries(s))
            return EndPageOutOfMemory(window);
        if (s->pageKind == kPageKindDatabase) {
            s->optionA = ReadIniIntInSection(kOptionsSection, kOptionAKey, 0);
            s->optionB = ReadIniIntInSection(kOptionsSection, kOptionBKey, 0);
            s->optionC = ReadIniIntInSection(kOptionsSection, kOptionCKey, 0);
            s->optionD = ReadIniInt(kOptionDKey, 0);
        }
        const bool subPages = s->pageKind == kPageKindDatabase;
        ForEachEntry(s, [subPages](ADatabaseTableEntry *e, const ATableDescriptor *d) {
            e->subPageTemplate = subPages ? SubPageTemplateFor(d) : 0;
        });
        if (Join() && AppState().currentViewData)
            return ShowFirstTable(window, s);
        // Without a view there is no table to show.
        Enable(window, kTableList, false);
        RefreshDatabasePage(s);
        return 1;
    }
    // A table's sub-page: the table's details.
    ADatabaseTableEntry *e = CurrentEntry(s);
    const ATableDescriptor *d = e ? JoinGetTable(Join(), s->currentTable) : nullptr;
    if (d && IsFileKind(e->tableKind) && HasControl(window, kIndexFileList) && !ReadIndexFiles(window, e, d))
        return EndPageOutOfMemory(window);
    if (d && (IsFileKind(e->tableKind) || IsIndexedKind(e->tableKind))) {
        ReadTableState(e, d);
        e->oem = IsTableProperty9On(d) ? 1 : 0;
    }
    return 1;
}

void InitDatabasePageStates(PreferencesState *state) {
    ADatabasePageState *pages = state->databasePages;
    for (int kind = 0; kind < 3; ++kind) {
        pages[kind] = ADatabasePageState{};
        pages[kind].pageKind = kind;
        pages[kind].kind0 = &pages[kPageKindDatabase];
        pages[kind].kind1 = &pages[kPageKindPasswords];
        pages[kind].kind2 = &pages[kPageKindIndexes];
    }
}

void AddDatabasePage(APreferencesDialog *dialog, int kind) {
    static constexpr uint16_t kTemplates[] = {kDatabasePageTemplate, kPasswordPageTemplate, kIndexPageTemplate};
    static constexpr int kTabs[] = {kTabDatabase, kTabPasswords, kTabIndexes};
    PreferencesState *state = dialog->state;
    ADatabasePrefsPage *page = nullptr;
    if (CreateDatabasePrefsPage(&page, dialog->window, state, kTemplates[kind], &state->databasePages[kind],
                                kind == kPageKindPasswords ? 1 : 0))
        dialog->AddPage(page, DatabasePageProc, kTabs[kind]);
}

bool CheckPasswordField() {
    PreferencesState *state = CurrentPreferences();
    ADatabasePageState *passwords = state ? &state->databasePages[kPageKindPasswords] : nullptr;
    return !passwords || !passwords->pageWindow || CheckPasswordEdit(passwords) != 0;
}

// The index editor sits on the sub-page of a table with secondary indexes:
// the question looks at the database page shown.
bool ConfirmIndexName() {
    PreferencesState *state = CurrentPreferences();
    if (!state)
        return true;
    for (ADatabasePageState &page : state->databasePages) {
        if (!page.pageWindow || !IsWindowVisible(page.pageWindow) || !page.pane)
            continue;
        HWND combo = GetDlgItem(page.pane, kIndexNameCombo);
        if (!combo)
            continue;
        char name[kIndexNameChars + 1] = {};
        GetWindowTextA(combo, name, sizeof name);
        if (name[0] && SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)) < 0 &&
            ShowMessageById(kMsgIndexNameNotMade, MB_YESNO | MB_ICONQUESTION) == IDNO)
            return false;
    }
    return true;
}

// ---- the procedure

INT_PTR CALLBACK DatabasePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *page = static_cast<ADatabasePrefsPage *>(DialogObjectOfWindow(window));
    if (message == WM_DESTROY && page && PreferencesDocumentOpen())
        DatabasePageMessage(page, window, message, wParam, lParam);
    if (message == WM_COMMAND && page && page->pageState) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        bool pass = false;
        switch (id) {
        case kTableList:
            pass = code == CBN_SELCHANGE;
            break;
        case kDocumentPasswordEdit:
        case kSecondaryPasswordEdit:
        case kPrimaryPasswordEdit:
            pass = code == EN_SETFOCUS || code == EN_KILLFOCUS || code == EN_CHANGE;
            break;
        case kIndexFileList:
            pass = code == LBN_SELCHANGE || code == LBN_DBLCLK;
            break;
        case kIndexNameCombo:
            pass = code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
            break;
        case kTableFieldList:
            pass = code == LBN_DBLCLK;
            break;
        case kAddIndexField:
        case kRemoveIndexField:
        case kClearIndexFields:
        case kCreateIndex:
        case kDeleteIndex:
        case kAddIndexFiles:
        case kRemoveIndexFile:
        case kOemRadio:
        case kAnsiRadio:
        case kCompactButton:
        case kDocumentPasswordCheck:
        case kPrimaryPasswordCheck:
        case kSecondaryPasswordCheck:
            pass = code == BN_CLICKED;
            break;
        case kPrivilegesButton:
            if (code == BN_CLICKED) {
                HWND dialog = GetParent(window);
                EnableWindow(dialog, FALSE);
                SendMessageA(AppState().mainFrame, WM_COMMAND, kPrivilegesCommand, 0);
                EnableWindow(dialog, TRUE);
                SetFocus(GetDlgItem(window, kPrivilegesButton));
                return 1;
            }
            break;
        case kSaveAsDefault:
            if (code == BN_CLICKED) {
                // Settings of these pages belong to the document: the handler
                // has nothing to save, and a page without one hears nothing.
                if (PreferencesDocumentOpen())
                    DatabasePageMessage(page, window, message, wParam, lParam);
                return 1;
            }
            break;
        default:
            break;
        }
        if (pass) {
            DatabasePageMessage(page, window, message, wParam, lParam);
            if (id == kCompactButton)
                if (PreferencesState *prefs = CurrentPreferences())
                    prefs->changed = 1;
            return 1;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

// ---- commands

void OnDatabasePageCommand(ADatabasePageState *state, int id, HWND control, int notification) {
    if (!state)
        return;
    HWND pane = state->pane;
    ADatabaseTableEntry *e = CurrentEntry(state);
    switch (id) {
    case IDOK:
        if (notification == 0)
            ApplyPage(state, control);
        return;
    case kTableList:
        if (StoreTableControls(state) == 0)
            RefreshDatabasePage(state);
        return;
    case kDocumentPasswordEdit:
    case kSecondaryPasswordEdit:
    case kPrimaryPasswordEdit: {
        HWND page = id == kDocumentPasswordEdit ? state->pageWindow : pane;
        const int check = id == kDocumentPasswordEdit  ? kDocumentPasswordCheck
                          : id == kPrimaryPasswordEdit ? kPrimaryPasswordCheck
                                                       : kSecondaryPasswordCheck;
        if (notification == EN_CHANGE) {
            Check(page, check, EditHoldsText(page, id));
        } else if (notification == EN_KILLFOCUS) {
            HWND focus = GetFocus();
            HWND active = GetActiveWindow();
            const bool ours = active == pane || active == state->pageWindow ||
                              (state->pageWindow && active == GetParent(state->pageWindow));
            if (focus == GetDlgItem(page, id) || !ours)
                return;
            if (focus && (GetDlgCtrlID(focus) == IDOK || GetDlgCtrlID(focus) == IDCANCEL))
                return;
            if (CheckPasswordEdit(state)) {
                if (check == kPrimaryPasswordCheck)
                    PrimaryPasswordClicked(state);
                else
                    OtherPasswordClicked(state, check);
            }
        }
        return;
    }
    case kDocumentPasswordCheck:
    case kSecondaryPasswordCheck:
        OtherPasswordClicked(state, id);
        return;
    case kPrimaryPasswordCheck:
        PrimaryPasswordClicked(state);
        return;
    case kOemRadio:
    case kAnsiRadio:
        if (e && pane)
            e->oem = Checked(pane, kOemRadio) ? 1 : 0;
        return;
    case kAddIndexFiles:
    case kRemoveIndexFile:
    case kIndexFileList:
        IndexFileCommand(state, id, notification);
        return;
    case kIndexNameCombo:
    case kTableFieldList:
    case kAddIndexField:
    case kRemoveIndexField:
    case kClearIndexFields:
    case kCreateIndex:
    case kDeleteIndex:
        SecondaryIndexCommand(state, id, notification);
        return;
    case kCompactButton:
        if (e && pane) {
            e->compactRequested = 1;
            SendMessageA(pane, WM_NEXTDLGCTL, 0, 0);
            Enable(pane, kCompactButton, false);
        }
        return;
    default:
        return;
    }
}

HWND CreateTableSubPage(uint16_t templateId, ADatabasePageState *state, ADatabasePrefsPage **object) {
    if (!templateId || !state || !state->pageWindow)
        return HWND();
    return CreateDatabasePrefsPage(object, state->pageWindow, CurrentPreferences(), templateId, state, 0);
}

void EnsureTableSubPage(ADatabasePageState *state, int index) {
    if (!state || !state->entries || index < 0 || index >= state->entryCount || !state->pageWindow)
        return;
    ADatabaseTableEntry *e = &state->entries[index];
    if (!e->subPageTemplate || e->subPage || e->subPageObject)
        return;
    const uint16_t saved = state->currentTable;
    state->currentTable = uint16_t(index + 1);
    e->subPage = CreateTableSubPage(uint16_t(e->subPageTemplate), state, &e->subPageObject);
    if (!e->subPage) {
        state->currentTable = saved;
        return;
    }
    RECT list{};
    GetWindowRect(GetDlgItem(state->pageWindow, kTableList), &list);
    MapWindowPoints(HWND(), state->pageWindow, reinterpret_cast<POINT *>(&list), 2);
    SetWindowPos(e->subPage, HWND(), 0, list.bottom + kSubPageGap, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    state->currentTable = saved;
}

void RefreshDatabasePage(ADatabasePageState *state) {
    if (!state || !state->pageWindow)
        return;
    state->currentTable = SelectedTable(state->pageWindow);
    if (state->pane != state->pageWindow) {
        if (state->pane)
            ShowWindow(state->pane, SW_HIDE);
        EnsureTableSubPage(state, int(state->currentTable) - 1);
        ADatabaseTableEntry *e = CurrentEntry(state);
        state->pane = e ? e->subPage : HWND();
        if (state->pane)
            ShowWindow(state->pane, SW_SHOW);
    }
    HWND pane = state->pane;
    ADatabaseTableEntry *e = CurrentEntry(state);
    const ATableDescriptor *d = e ? JoinGetTable(Join(), state->currentTable) : nullptr;
    if (!pane || !e || !d)
        return;
    const bool fixed = e->sourceReadOnly != 0;
    if (IsFileKind(e->tableKind)) {
        if (HasControl(pane, kIndexFileList)) {
            FillIndexFileList(pane, e->indexFiles);
            EnableIndexFileControls(state, DriverCan(d, kSlotSetExtIdx) && !fixed);
        }
        if (HasControl(pane, kCompactButton))
            Enable(pane, kCompactButton, CanCompact(d) && !e->compactRequested && !fixed);
    } else if (IsIndexedKind(e->tableKind)) {
        if (HasControl(pane, kOptionDOn) && HasControl(pane, kOptionDOff)) {
            ADatabasePageState *settings = state->kind0 ? state->kind0 : state;
            Check(pane, kOptionDOn, settings->optionD != 0);
            Check(pane, kOptionDOff, settings->optionD == 0);
        }
        FillSecondaryIndexEditor(state);
    } else {
        for (int edit : {kSecondaryPasswordEdit, kPrimaryPasswordEdit})
            if (HasControl(pane, edit)) {
                SetDlgItemTextA(pane, edit, "");
                Enable(pane, edit, false);
            }
        for (int check : {kSecondaryPasswordCheck, kPrimaryPasswordCheck})
            if (HasControl(pane, check)) {
                Check(pane, check, false);
                Enable(pane, check, false);
            }
        // The options mean nothing to a driver that does not take them.
        const ADatabasePageState *options = OptionsState(state);
        const bool takes = HasPageOptions(d);
        for (auto [id, value] : {std::pair{kOptionACheck, options->optionA}, std::pair{kOptionBCheck, options->optionB},
                                 std::pair{kOptionCCheck, options->optionC}})
            if (HasControl(pane, id)) {
                Enable(pane, id, takes);
                if (takes)
                    Check(pane, id, value != 0);
            }
        return;
    }
    if (HasControl(pane, kReadOnlyCheck)) {
        Enable(pane, kReadOnlyCheck, !fixed);
        Check(pane, kReadOnlyCheck, e->readOnly != 0);
    }
    if (HasControl(pane, kOemRadio)) {
        const bool free = !fixed && !CharacterSetFixed(d);
        Enable(pane, kOemRadio, free);
        Enable(pane, kAnsiRadio, free);
        Check(pane, kOemRadio, e->oem != 0);
        Check(pane, kAnsiRadio, e->oem == 0);
    }
    const bool passwords = !fixed && HasTablePasswords(d);
    if (HasControl(pane, kSecondaryPasswordEdit)) {
        Enable(pane, kSecondaryPasswordEdit, passwords);
        Enable(pane, kSecondaryPasswordCheck, passwords);
        ShowPassword(pane, kSecondaryPasswordEdit, e->secondary);
        Check(pane, kSecondaryPasswordCheck, e->secondaryOn != 0);
        OtherPasswordClicked(state, kSecondaryPasswordCheck);
    }
    if (HasControl(pane, kPrimaryPasswordEdit)) {
        Enable(pane, kPrimaryPasswordEdit, passwords);
        Enable(pane, kPrimaryPasswordCheck, passwords);
        ShowPassword(pane, kPrimaryPasswordEdit, e->primary);
        Check(pane, kPrimaryPasswordCheck, e->primaryOn != 0);
        PrimaryPasswordClicked(state);
        if (!passwords) {
            Enable(pane, kSecondaryPasswordEdit, false);
            Enable(pane, kSecondaryPasswordCheck, false);
        }
    }
}

int StoreTableControls(ADatabasePageState *state) {
    HWND pane = state ? state->pane : HWND();
    ADatabaseTableEntry *e = CurrentEntry(state);
    if (!pane || !e)
        return 0;
    if (IsFileKind(e->tableKind)) {
        if (HasControl(pane, kIndexFileList) && ReadIndexFileList(pane, &e->indexFiles) != 0) {
            HandleEmergencyMessages(3);
            return -1;
        }
    } else if (IsIndexedKind(e->tableKind)) {
        if (HasControl(pane, kOptionDOn)) {
            ADatabasePageState *settings = state->kind0 ? state->kind0 : state;
            settings->optionD = Checked(pane, kOptionDOn) ? 1 : 0;
        }
    } else {
        ADatabasePageState *options = OptionsState(state);
        if (HasPageOptions(JoinGetTable(Join(), state->currentTable))) {
            for (auto [id, value] :
                 {std::pair{kOptionACheck, &options->optionA}, std::pair{kOptionBCheck, &options->optionB},
                  std::pair{kOptionCCheck, &options->optionC}})
                if (HasControl(pane, id))
                    *value = Checked(pane, id) ? 1 : 0;
        }
        return 0;
    }
    if (HasControl(pane, kSecondaryPasswordCheck)) {
        e->secondaryOn = Checked(pane, kSecondaryPasswordCheck) ? 1 : 0;
        if (e->secondaryOn && !EditHoldsText(pane, kSecondaryPasswordEdit)) {
            std::memset(e->secondary, 0, kPasswordBlock);
            e->secondary[0] = kPasswordCleared;
        }
    }
    if (HasControl(pane, kPrimaryPasswordCheck))
        e->primaryOn = Checked(pane, kPrimaryPasswordCheck) ? 1 : 0;
    if (HasControl(pane, kReadOnlyCheck))
        e->readOnly = Checked(pane, kReadOnlyCheck) ? 1 : 0;
    if (HasControl(pane, kOemRadio))
        e->oem = Checked(pane, kOemRadio) ? 1 : 0;
    return 0;
}

int CheckPasswordEdit(ADatabasePageState *state) {
    ADatabasePageState *s = state && state->kind1 ? state->kind1 : state;
    if (!s || s->pageKind != kPageKindPasswords || !s->pane || !IsWindow(s->pane))
        return 1;
    HWND pane = s->pane;
    auto modified = [&](int edit, int check) {
        return HasControl(pane, edit) && SendDlgItemMessageA(pane, edit, EM_GETMODIFY, 0, 0) && Checked(pane, check);
    };
    ADatabaseTableEntry *e = CurrentEntry(s);
    int edit = 0;
    uint8_t *target = nullptr;
    bool *typed = nullptr;
    if (e && modified(kPrimaryPasswordEdit, kPrimaryPasswordCheck)) {
        edit = kPrimaryPasswordEdit;
        target = e->primary;
        typed = &e->primaryTyped;
    } else if (e && modified(kSecondaryPasswordEdit, kSecondaryPasswordCheck)) {
        edit = kSecondaryPasswordEdit;
        target = e->secondary;
        typed = &e->secondaryTyped;
    } else if (modified(kDocumentPasswordEdit, kDocumentPasswordCheck)) {
        edit = kDocumentPasswordEdit;
        target = s->documentPassword;
        typed = &s->documentPasswordTyped;
    }
    if (!edit)
        return 1;
    HWND control = GetDlgItem(pane, edit);
    char text[kPasswordChars + 1] = {};
    GetWindowTextA(control, text, sizeof text);
    auto confirm = DialogHooksTable().confirmTablePassword;
    if (!confirm || !confirm(text)) {
        ShowPassword(pane, edit, target);
        SendMessageA(control, EM_SETSEL, 0, -1);
        PostMessageA(pane, WM_NEXTDLGCTL, WPARAM(control.Value()), 1);
        std::memset(text, 0, sizeof text);
        return 0;
    }
    if (text[0]) {
        uint8_t block[kPasswordBlock] = {};
        if (!EncodePassword(text, block)) {
            std::memset(text, 0, sizeof text);
            SendMessageA(control, EM_SETSEL, 0, -1);
            PostMessageA(pane, WM_NEXTDLGCTL, WPARAM(control.Value()), 1);
            HandleEmergencyMessages(3);
            return 0;
        }
        std::memcpy(target, block, kPasswordBlock);
        std::memset(block, 0, sizeof block);
        if (typed)
            *typed = true;
    }
    std::memset(text, 0, sizeof text);
    SendMessageA(control, EM_SETMODIFY, 0, 0);
    return 1;
}

void FreeDatabasePageEntries(ADatabasePageState *state) {
    if (!state || !state->pageWindow || !state->entries) {
        if (state)
            state->pageWindow = HWND();
        return;
    }
    state->pageWindow = HWND();
    for (uint16_t i = 0; i < state->entryCount; ++i) {
        ADatabaseTableEntry &e = state->entries[i];
        if (e.subPage && IsWindow(e.subPage))
            DestroyWindow(e.subPage);
        delete e.subPageObject;
        e.subPage = HWND();
        e.subPageObject = nullptr;
        std::memset(e.primary, 0, kPasswordBlock);
        std::memset(e.secondary, 0, kPasswordBlock);
    }
    delete[] state->entries;
    state->entries = nullptr;
    state->entryCount = 0;
    state->pane = HWND();
    std::memset(state->documentPassword, 0, kPasswordBlock);
}

// ---- apply

namespace {

// The new character set of the table: the field names are read again (the
// driver gives them in the other character set).
void ApplyCharacterSet(AJoin *join, ATableDescriptor *d, int32_t oem) {
    if (XSetTableProperty(d->handle, kCharacterSetProperty, oem) != 0)
        return;
    int32_t count = 0;
    FieldDescriptor *fields = nullptr;
    if (XFieldList(d->handle, &count, &fields) == 0 && fields) {
        for (int32_t i = 0; i < count && i < d->fieldCount; ++i)
            std::snprintf(d->fields[i].desc.name, sizeof d->fields[i].desc.name, "%s", fields[i].name);
    }
    if (HWND view = AppState().activeViewWindow)
        InvalidateRect(view, nullptr, TRUE);
    RequestCommandStates();
    join->structureChanged = 1;
}

// Sends a table password of a kind (2 primary, 1 secondary) to the driver
// when one that was there is cleared or a new one was typed; a password the
// user left as it was is never sent back, and a table that had none is not
// asked to clear it. Failures of either kind are reported.
void SendTablePassword(ATableDescriptor *d, int kind, uint8_t *block, bool clear, bool typed) {
    const bool had = block[0] != 0;
    if (clear)
        std::memset(block, 0, kPasswordBlock);
    if (!(clear && had) && !(typed && !clear))
        return;
    const int32_t rc = XSetPassword(d->handle, DrvArg(kind), reinterpret_cast<DrvArg>(block), 0);
    if (rc == kBadPasswordStatus)
        ShowMessageById(kMsgTablePasswordRefused, MB_ICONSTOP, d->name);
    else if (rc != 0)
        ShowMessageById(kMsgPasswordFailed, MB_ICONSTOP);
}

void ApplyPasswords(HWND page, ATableDescriptor *d, ADatabaseTableEntry *e) {
    WaitCursorOn();
    if (HasControl(page, kPrimaryPasswordEdit))
        SendTablePassword(d, 2, e->primary, !e->primaryOn, e->primaryTyped);
    if (HasControl(page, kSecondaryPasswordEdit))
        SendTablePassword(d, 1, e->secondary, !e->secondaryOn || !e->primaryOn || e->secondary[0] == kPasswordCleared,
                          e->secondaryTyped);
    WaitCursorOff();
}

void ApplyPage(ADatabasePageState *state, HWND control) {
    AJoin *join = Join();
    if (!state || !state->pane || !state->pageWindow || !join)
        return;
    if (StoreTableControls(state) != 0)
        return;
    RefreshDatabasePage(state);
    const HWND remembered = state->pane;
    HWND page = state->pageWindow;
    for (uint16_t t = 1; t <= join->tableCount && t <= state->entryCount; ++t) {
        ATableDescriptor *d = JoinGetTable(join, t);
        if (!d)
            continue;
        ADatabaseTableEntry *e = &state->entries[t - 1];
        const int base = AliasBase(d);
        const bool alias = base != 0 && base != t;
        if (state->pageKind != kPageKindPasswords) {
            EnsureTableSubPage(state, t - 1);
            state->pane = e->subPage;
        }
        HWND pane = state->pane;
        const bool fixed = e->sourceReadOnly != 0 || !d->handle;
        if (!alias && IsFileKind(e->tableKind) && HasControl(pane, kCompactButton) && !fixed && e->compactRequested) {
            HCURSOR cursor = SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
            const int32_t rc = XCompactTable(d->handle);
            SetCursor(cursor);
            if (rc != 0) {
                DbErrorRecord record;
                record.code = rc;
                record.messageId = kMsgCompactFailed;
                record.join = join;
                record.tableId = t;
                record.tableName = d->name;
                ReportDbError(&record);
            }
            int32_t count = -1;
            d->recordCount = XRecordCount(d->handle, &count, 1) == 0 ? count : -1;
            e->compactRequested = 0;
        }
        if (!alias && IsFileKind(e->tableKind) && HasControl(pane, kIndexFileList) && !fixed) {
            const char *names = e->indexFiles.empty() ? nullptr : e->indexFiles.c_str();
            if (const int32_t rc = XSetExtIdx(d->handle, reinterpret_cast<DrvArg>(names)); rc != 0) {
                DbErrorRecord record;
                record.code = rc;
                record.join = join;
                record.tableId = t;
                record.tableName = d->name;
                ReportDbError(&record);
            }
        }
        if (!alias && (IsFileKind(e->tableKind) || IsIndexedKind(e->tableKind))) {
            if (HasControl(pane, kOemRadio) && !fixed && e->oem != (IsTableProperty9On(d) ? 1 : 0))
                ApplyCharacterSet(join, d, e->oem);
            if (HasControl(pane, kReadOnlyCheck) && !fixed) {
                for (uint16_t j = 1; j <= join->tableCount && j <= state->entryCount; ++j) {
                    ATableDescriptor *other = JoinGetTable(join, j);
                    if (!other || (j != t && AliasBase(other) != t) || state->entries[j - 1].sourceReadOnly)
                        continue;
                    if (ReadOnlyNow(other) != (e->readOnly != 0)) {
                        RequestCommandStates();
                        join->structureChanged = 1;
                        SetDocumentReadOnly(other, e->readOnly != 0);
                    }
                }
            }
            if (!fixed)
                ApplyPasswords(page, d, e);
        } else if (!alias && !(d->accessWord & kSourceReadOnlyBit) && HasPageOptions(d)) {
            const bool readOnly = OptionsState(state)->optionA != 0;
            if (ReadOnlyNow(d) != readOnly) {
                RequestCommandStates();
                join->structureChanged = 1;
                SetDocumentReadOnly(d, readOnly);
            }
        }
        if (e->subPage && state->pageKind != kPageKindPasswords) {
            if (state->pane == e->subPage)
                state->pane = HWND();
            DestroyWindow(e->subPage);
            delete e->subPageObject;
            e->subPage = HWND();
            e->subPageObject = nullptr;
        }
    }
    state->pane = remembered && IsWindow(remembered) ? remembered : HWND();
    if (state->pageKind == kPageKindDatabase) {
        WriteIniIntInSection(kOptionsSection, kOptionAKey, state->optionA);
        WriteIniIntInSection(kOptionsSection, kOptionBKey, state->optionB);
        WriteIniIntInSection(kOptionsSection, kOptionCKey, state->optionC);
        if (ReadIniInt(kOptionDKey, 0) != state->optionD) {
            ShowMessageById(kMsgOptionDChanged, MB_ICONSTOP);
            WriteIniInt(kOptionDKey, state->optionD);
        }
    }
    if (state->pageKind == kPageKindPasswords && HasControl(page, kDocumentPasswordEdit)) {
        if (!Checked(page, kDocumentPasswordCheck)) {
            if (state->documentPassword[0])
                SetJoinPassword(join, 0, nullptr);
            std::memset(state->documentPassword, 0, kPasswordBlock);
        } else if (state->documentPasswordTyped) {
            SetJoinPassword(join, state->documentPassword[0],
                            reinterpret_cast<const char *>(state->documentPassword + 1));
        }
    }
    if (control)
        EndDialog(page, 1);
}

} // namespace
