// The display, dialer and general pages of the preferences dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/paths_dialog.h"
#include "kestrane/dialogs/preferences.h"
#include "kestrane/dialogs/preferences_private.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/rulers.h"
#include "kestrane/winmgr/app.h"
#include "platform/kernel/file.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// Display page controls.
enum : int {
    kSystemCombo = 60,
    kUnitCombo = 61,
    kFramesCheck = 63,
    kSnapCheck = 62,
    kMarginsCheck = 35,
    kRulersCheck = 22,
    kDesignDataCheck = 21,
    kFieldListCheck = 20,
    kPromptsCheck = 31,
    kStatusBarCheck = 33,
    kIconBarsCheck = 32,
    kActionBarCheck = 34,
    kWelcomeCheck = 23,
    kBubbleHelpCheck = 36,
    kViewTabsCheck = 600,
    kNamedStylesButton = 181,
    kDefaultStyleButton = 182,
    kInsertObjectButton = 185,
};
// General page controls.
enum : int {
    kEnterAsTabCheck = 12,
    kJoinFramesCheck = 135,
    kProgressCheck = 160,
    kExclusiveCheck = 41,
    kKeepTablesCheck = 50,
    kTablePasswordCheck = 80,
    kOpenListsCheck = 450,
    kStartDirectoryEdit = 193,
    kDocumentScriptsCheck = 455, // off: no document's code runs, nothing is asked
};
// Dialer page controls.
enum : int { kPortCombo = 400, kSpeedCombo = 401, kDialEdit = 402, kToneButton = 413, kPulseButton = 414 };

// Strings: the systems, their first unit names and code strings.
constexpr int32_t kInchSystem = 280, kMetricSystem = 281, kInchUnitsFirst = 282, kMetricUnitsFirst = 287;
constexpr int32_t kMetricCodes = 292, kInchCodes = 293, kUnitCount = 5;
constexpr size_t kCodeRoom = 12;
constexpr uint16_t kUnitSystemMask = 0xF000, kUnitCodeMask = 0x0FFF, kInchSystemBit = 0x1000;

// Settings.
enum : int32_t {
    kFramesKey = 585,
    kSnapKey = 586,
    kMarginsKey = 583,
    kRulersKey = 584,
    kDesignDataKey = 587,
    kFieldListKey = 588,
    kStatusBarKey = 589,
    kIconBarsKey = 590,
    kActionBarKey = 582,
    kWelcomeKey = 581,
    kPromptsKey = 591,
    kBubbleHelpKey = 840,
    kEnterAsTabKey = 817,
    kJoinFramesKey = 32705,
    kOpenModeKey = 353,
    kTablePasswordKey = 354,
    kKeepTablesKey = 839,
    kOpenListsKey = 849,
    kStartDirectoryKey = IDK_WORK_DIRECTORY,
};
constexpr int32_t kMsgDirectoryMissing = 55690;
constexpr int kBubbleHelpAtom = 14;
constexpr uint8_t kJoinViewTabsHidden = 0x01;
constexpr uint16_t kViewFlagsFieldListModes = 0x1800, kViewFlagsDesignDataMode = 0x1000;
constexpr int32_t kShownOnScreen = 100;
constexpr int32_t kShowRulers = 5;

// The display flags that follow a check box and a setting each (the
// defaults are those a new document reads, so that the page and a new
// document agree).
struct FlagRow {
    int control;
    uint16_t bit;
    int32_t key;
    int32_t defaultValue;
};
constexpr FlagRow kFlagRows[] = {
    {kFramesCheck, kDisplaySetting585, kFramesKey, 1},
    {kSnapCheck, kDisplaySnapToGrid, kSnapKey, 0},
    {kMarginsCheck, kDisplaySetting583, kMarginsKey, 1},
    {kRulersCheck, kDisplayRulers, kRulersKey, 0},
};
// Checks backed by a setting only (the welcome check shows it inverted).
struct SettingRow {
    int control;
    int32_t key;
    int32_t defaultValue;
    bool inverted;
};
constexpr SettingRow kSettingRows[] = {
    {kStatusBarCheck, kStatusBarKey, 1, false},
    {kIconBarsCheck, kIconBarsKey, 1, false},
    {kActionBarCheck, kActionBarKey, 1, false},
    {kWelcomeCheck, kWelcomeKey, 0, true},
};

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

DocumentData *CurrentDocument() { return static_cast<DocumentData *>(AppState().currentDocumentData); }
AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }
ViewData *CurrentView() { return static_cast<ViewData *>(AppState().currentViewData); }
// The document column applies with document data and a join.
bool DocumentColumn() { return CurrentDocument() && CurrentJoin(); }

// The named styles are the current document's: the button is open when
// there is one and the program has the dialog.
void EnableNamedStylesButton(HWND page) {
    EnableWindow(GetDlgItem(page, kNamedStylesButton), DialogHooksTable().runNamedStyles && CurrentJoin());
}

// The named-styles dialog of a document's join; false when there is no
// join or the program has no such dialog.
bool RunNamedStylesDialog(AJoin *join) {
    if (!join || !DialogHooksTable().runNamedStyles)
        return false;
    DialogHooksTable().runNamedStyles(join);
    return true;
}

// Button 181 of a page: the current document's named styles.
bool RunNamedStylesFromPage(WPARAM wParam) {
    if (LOWORD(wParam) != kNamedStylesButton || HIWORD(wParam) != 0)
        return false;
    RunNamedStylesDialog(CurrentJoin());
    return true;
}

bool IsFieldDragListOpen() {
    DocumentData *d = CurrentDocument();
    return d && d->fieldDragList && IsWindow(d->fieldDragList);
}

PreferencesState *StateOf(HWND page) {
    BaseDialog *object = DialogObjectOfWindow(page);
    return object ? static_cast<APrefsPage *>(object)->state : CurrentPreferences();
}

// ---- measurement system and unit

int32_t SelectedSystem(HWND page) {
    HWND systems = GetDlgItem(page, kSystemCombo);
    const LRESULT index = SendMessageA(systems, CB_GETCURSEL, 0, 0);
    return index < 0 ? kMetricSystem : int32_t(SendMessageA(systems, CB_GETITEMDATA, WPARAM(index), 0));
}

std::string UnitCodes(int32_t system) {
    char codes[kCodeRoom] = {};
    const std::string text = LoadTextString(system == kMetricSystem ? kMetricCodes : kInchCodes);
    std::snprintf(codes, sizeof codes, "%s", text.c_str());
    return codes;
}

// Fills the unit combo for the selected system and selects the unit of
// that code; a code of no unit of the system selects the first unit.
void FillUnits(HWND page, int code) {
    const int32_t system = SelectedSystem(page);
    HWND units = GetDlgItem(page, kUnitCombo);
    SendMessageA(units, CB_RESETCONTENT, 0, 0);
    const int32_t first = system == kMetricSystem ? kMetricUnitsFirst : kInchUnitsFirst;
    for (int i = 0; i < kUnitCount; ++i) {
        const std::string name = LoadTextString(first + i);
        SendMessageA(units, CB_ADDSTRING, 0, LPARAM(name.c_str()));
    }
    const std::string codes = UnitCodes(system);
    size_t index = 0;
    for (size_t i = 0; i < codes.size(); ++i)
        if (static_cast<unsigned char>(codes[i]) == code) {
            index = i;
            break;
        }
    SendMessageA(units, CB_SETCURSEL, WPARAM(index), 0);
}

uint16_t ReadUnitWord(HWND page) {
    const int32_t system = SelectedSystem(page);
    const LRESULT index = SendMessageA(GetDlgItem(page, kUnitCombo), CB_GETCURSEL, 0, 0);
    const std::string codes = UnitCodes(system);
    const unsigned code =
        index >= 0 && size_t(index) < codes.size() ? static_cast<unsigned char>(codes[size_t(index)]) : 0;
    return uint16_t((system == kInchSystem ? kInchSystemBit : 0) | (code & kUnitCodeMask));
}

void InitUnits(HWND page, uint16_t unit) {
    HWND systems = GetDlgItem(page, kSystemCombo);
    for (int32_t id : {kInchSystem, kMetricSystem}) {
        const std::string name = LoadTextString(id);
        const LRESULT index = SendMessageA(systems, CB_ADDSTRING, 0, LPARAM(name.c_str()));
        SendMessageA(systems, CB_SETITEMDATA, WPARAM(index), LPARAM(id));
    }
    const std::string chosen = LoadTextString((unit & kUnitSystemMask) ? kInchSystem : kMetricSystem);
    SendMessageA(systems, CB_SELECTSTRING, WPARAM(-1), LPARAM(chosen.c_str()));
    FillUnits(page, unit & kUnitCodeMask);
}

} // namespace

uint16_t DefaultUnitWord() { return InitialViewGrid(); }

uint16_t DefaultOpenOptions() {
    uint16_t word = (ReadIniInt(kOpenModeKey, kOpenShared) & 3) == kOpenExclusive ? kOpenExclusive : kOpenShared;
    if (ReadIniInt(kKeepTablesKey, 1))
        word |= kOpenKeepTables;
    if (ReadIniInt(kTablePasswordKey, 0))
        word |= kOpenNoTablePassword;
    return word;
}

// ---- display page

ADisplayPrefsPage::ADisplayPrefsPage(HWND parentWindow, PreferencesState *runState)
    : APrefsPage(kDisplayPageTemplate, DisplayPageProc, parentWindow, runState) {}

BOOL ADisplayPrefsPage::OnInitDialog() { return InitDisplayPrefsPage(this); }

BOOL InitDisplayPrefsPage(ADisplayPrefsPage *object) {
    HWND page = object->window;
    PreferencesState *state = object->state;
    int32_t &initialDesignData = object->initialDesignData;
    int32_t &initialDragList = object->initialDragList;
    // The view tabs are the document's: shown checked while its bit is clear.
    AJoin *join = CurrentJoin();
    if (DocumentColumn()) {
        Check(page, kViewTabsCheck, !(join->optionByte & kJoinViewTabsHidden));
    } else {
        EnableWindow(GetDlgItem(page, kViewTabsCheck), FALSE);
        ShowWindow(GetDlgItem(page, kViewTabsCheck), SW_HIDE);
    }
    PreferencesRequest *request = state ? state->request : nullptr;
    InitUnits(page, request ? request->measurementUnit : DefaultUnitWord());
    if (DocumentColumn()) {
        const uint16_t flags = CurrentDocument()->displayFlags;
        for (const FlagRow &row : kFlagRows)
            Check(page, row.control, (flags & row.bit) != 0);
        initialDesignData = (flags & kDisplayDesignWithoutData) ? 0 : 1;
        initialDragList = IsFieldDragListOpen() ? 1 : 0;
    } else {
        for (const FlagRow &row : kFlagRows)
            Check(page, row.control, ReadIniInt(row.key, row.defaultValue) != 0);
        initialDesignData = ReadIniInt(kDesignDataKey, 1) != 0;
        initialDragList = ReadIniInt(kFieldListKey, 0) != 0;
    }
    Check(page, kDesignDataCheck, initialDesignData != 0);
    Check(page, kFieldListCheck, initialDragList != 0);
    Check(page, kPromptsCheck, GetCommandPromptSwitch() != 0);
    for (const SettingRow &row : kSettingRows) {
        const bool on = ReadIniInt(row.key, row.defaultValue) != 0;
        Check(page, row.control, row.inverted ? !on : on);
    }
    Check(page, kBubbleHelpCheck, ReadIniInt(kBubbleHelpKey, 1) != 0);
    EnableNamedStylesButton(page);
    EnableWindow(GetDlgItem(page, kDefaultStyleButton), DialogHooksTable().runDefaultStyle && CurrentJoin());
    // The insert-object dialog is not part of the program yet.
    EnableWindow(GetDlgItem(page, kInsertObjectButton), FALSE);
    return TRUE;
}

void ADisplayPrefsPage::OnOK() { ApplyDisplayPrefsPage(window, false); }

void ApplyDisplayPrefsPage(HWND page, bool saveAsDefault) {
    auto *object = static_cast<ADisplayPrefsPage *>(DialogObjectOfWindow(page));
    PreferencesState *state = StateOf(page);
    const bool document = DocumentColumn();
    const bool store = saveAsDefault || !document;

    const uint16_t unit = ReadUnitWord(page);
    if (state && state->request)
        state->request->measurementUnit = unit;
    if (store)
        WriteIniInt(kUnitSetting, unit);

    const bool designData = Checked(page, kDesignDataCheck);
    const bool dragList = Checked(page, kFieldListCheck);
    if (document && !saveAsDefault) {
        DocumentData *d = CurrentDocument();
        uint16_t flags = d->displayFlags;
        for (const FlagRow &row : kFlagRows)
            flags = uint16_t(Checked(page, row.control) ? flags | row.bit : flags & ~row.bit);
        const uint16_t mode = d->modeWord;
        // In design mode (not the list layout) the rulers follow their check.
        if ((mode & (kModeDesign | kModeListLayout)) == kModeDesign) {
            d->displayFlags = uint16_t((d->displayFlags & ~kDisplayRulers) | (flags & kDisplayRulers));
            ToggleViewRulers((flags & kDisplayRulers) ? kShowRulers : 0);
        }
        const ViewData *view = CurrentView();
        const uint16_t viewFlags = view ? view->viewFlags : 0;
        const bool designLike = (mode & kModeDesign) != 0;
        const bool previewOff = (mode & kModePreview) == 0;
        const int32_t initialDrag = object ? object->initialDragList : 0;
        const int32_t initialData = object ? object->initialDesignData : 0;
        if (designLike || ((viewFlags & kViewFlagsFieldListModes) && previewOff)) {
            // The active view window is the document's frame; the view in it
            // answers the field-list command.
            if (HWND frame = AppState().activeViewWindow; int32_t(dragList) != initialDrag && frame) {
                HWND view = GetDlgItem(frame, kViewWindowId);
                PostMessageA(view ? view : frame, WM_COMMAND, MAKEWPARAM(IDM_FIELD_LIST, 1), 0);
            }
        } else if (auto update = DialogHooksTable().updateAddFieldList) {
            update(dragList ? 1 : 0);
        }
        if (designLike || ((viewFlags & kViewFlagsDesignDataMode) && previewOff)) {
            if (int32_t(designData) != initialData && AppState().mainFrame)
                PostMessageA(AppState().mainFrame, WM_COMMAND, MAKEWPARAM(IDM_VIEW_REDRAW, 1), 0);
        } else {
            flags = uint16_t(designData ? flags & ~kDisplayDesignWithoutData : flags | kDisplayDesignWithoutData);
        }
        d->displayFlags = flags;
        AJoin *join = CurrentJoin();
        join->optionByte = uint8_t(Checked(page, kViewTabsCheck) ? join->optionByte & ~kJoinViewTabsHidden
                                                                 : join->optionByte | kJoinViewTabsHidden);
        if (AppState().mainFrame)
            InvalidateRect(AppState().mainFrame, nullptr, TRUE);
    }
    if (store) {
        WriteIniInt(kMarginsKey, Checked(page, kMarginsCheck));
        WriteIniInt(kRulersKey, Checked(page, kRulersCheck));
        WriteIniInt(kDesignDataKey, designData);
        WriteIniInt(kFramesKey, Checked(page, kFramesCheck));
        WriteIniInt(kSnapKey, Checked(page, kSnapCheck));
        WriteIniInt(kFieldListKey, dragList);
        WriteIniInt(kPromptsKey, Checked(page, kPromptsCheck));
        if (document)
            if (auto save = DialogHooksTable().saveDefaultStyle)
                save();
    } else {
        WriteIniInt(kPromptsKey, Checked(page, kPromptsCheck));
    }
    // The prompts follow their check at once, with a document or without.
    SetCommandPromptSwitch(Checked(page, kPromptsCheck) ? 1 : 0);
    if (AppState().mainFrame)
        InvalidateRect(AppState().mainFrame, nullptr, TRUE);
    if (!document && !saveAsDefault) {
        if (auto shown = DialogHooksTable().showStatusBar)
            if ((shown(-1) != 0) != Checked(page, kStatusBarCheck) && AppState().mainFrame)
                PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_VIEW_STATUS_BAR, 0);
    }
    for (const SettingRow &row : kSettingRows) {
        const bool on = Checked(page, row.control);
        WriteIniInt(row.key, (row.inverted ? !on : on) ? 1 : 0);
    }
    const bool bubble = Checked(page, kBubbleHelpCheck);
    if (bubble != (ReadIniInt(kBubbleHelpKey, 1) != 0)) {
        WriteIniInt(kBubbleHelpKey, bubble);
        if (ATOM atom = PropertyAtomByValue(kBubbleHelpAtom); atom && AppState().mainFrame)
            SetPropA(AppState().mainFrame, MAKEINTATOM(atom), HANDLE::FromValue(bubble ? 1 : 0));
    }
}

INT_PTR CALLBACK DisplayPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (RunNamedStylesFromPage(wParam))
            return 1;
        // Button 182: the current document's Default style.
        if (LOWORD(wParam) == kDefaultStyleButton && HIWORD(wParam) == 0) {
            if (DialogHooksTable().runDefaultStyle && CurrentJoin())
                DialogHooksTable().runDefaultStyle(CurrentJoin());
            return 1;
        }
        if (LOWORD(wParam) == kSystemCombo && HIWORD(wParam) == CBN_SELCHANGE) {
            FillUnits(window, -1);
            return 1;
        }
        if (LOWORD(wParam) == kSaveAsDefault && HIWORD(wParam) == 0) {
            ApplyDisplayPrefsPage(window, true);
            return 1;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

// ---- dialer page

ADialerPrefsPage::ADialerPrefsPage(HWND parentWindow, PreferencesState *runState)
    : APrefsPage(kDialerPageTemplate, DialerPageProc, parentWindow, runState) {}

// With a document open and the dialer library at hand the library fills the
// page from its settings; otherwise the page is disabled as a whole.
BOOL ADialerPrefsPage::OnInitDialog() {
    HWND ports = GetDlgItem(window, kPortCombo);
    for (const char *port : {"COM1", "COM2", "COM3", "COM4"})
        SendMessageA(ports, CB_ADDSTRING, 0, LPARAM(port));
    HWND speeds = GetDlgItem(window, kSpeedCombo);
    for (int speed : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200}) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", speed);
        const LRESULT index = SendMessageA(speeds, CB_ADDSTRING, 0, LPARAM(text));
        SendMessageA(speeds, CB_SETITEMDATA, WPARAM(index), LPARAM(speed));
    }
    const auto settings = DialogHooksTable().dialerPageSettings;
    if (!CurrentDocument() || !settings || !settings(1, window))
        EnableWindow(window, FALSE);
    return TRUE;
}

void ADialerPrefsPage::OnOK() {
    if (const auto settings = DialogHooksTable().dialerPageSettings; CurrentDocument() && settings)
        settings(0, window);
}

INT_PTR CALLBACK DialerPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0 &&
        (LOWORD(wParam) == kToneButton || LOWORD(wParam) == kPulseButton)) {
        char text[140] = {};
        GetDlgItemTextA(window, kDialEdit, text, sizeof text);
        if (char *at = std::strstr(text, "ATD"); at && at[3]) {
            at[3] = LOWORD(wParam) == kToneButton ? 'T' : 'P';
            SetDlgItemTextA(window, kDialEdit, text);
        }
        return 1;
    }
    return SubDialogProc(window, message, wParam, lParam);
}

// ---- general page

AGeneralPrefsPage::AGeneralPrefsPage(HWND parentWindow, PreferencesState *runState)
    : APrefsPage(kGeneralPageTemplate, GeneralPageProc, parentWindow, runState) {}

BOOL AGeneralPrefsPage::OnInitDialog() {
    HWND page = window;
    EnableNamedStylesButton(page);
    char text[kPathRoom] = {};
    GetWorkDirectory(text, sizeof text);
    workDirectory = text;
    GetSecondaryDataDirectory(text, sizeof text);
    secondaryDirectory = text;
    Check(page, kOpenListsCheck, ReadIniInt(kOpenListsKey, 0) != 0);
    Check(page, kEnterAsTabCheck, ReadIniInt(kEnterAsTabKey, 0) != 0);
    Check(page, kJoinFramesCheck, ReadIniInt(kJoinFramesKey, 0) != 0);
    Check(page, kDocumentScriptsCheck, ReadIniInt(IDK_DOCUMENT_SCRIPTS, 1) != 0);
    Check(page, kProgressCheck, ReadIniInt(kSettingProgressLeft, kOffScreenPosition) != kOffScreenPosition);
    const uint16_t *options = state ? state->openOptions : nullptr;
    if (PreferencesDocumentOpen() && options) {
        Check(page, kExclusiveCheck, (*options & 3) == kOpenExclusive);
        Check(page, kKeepTablesCheck, (*options & kOpenKeepTables) != 0);
        Check(page, kTablePasswordCheck, !(*options & kOpenNoTablePassword));
    } else {
        Check(page, kExclusiveCheck, (ReadIniInt(kOpenModeKey, kOpenShared) & 3) == kOpenExclusive);
        Check(page, kKeepTablesCheck, ReadIniInt(kKeepTablesKey, 1) != 0);
        Check(page, kTablePasswordCheck, ReadIniInt(kTablePasswordKey, 0) == 0);
    }
    if (HWND edit = GetDlgItem(page, kStartDirectoryEdit)) {
        char start[kPathRoom] = {};
        if (ReadIniString(kStartDirectoryKey, "", start, sizeof start) <= 0 || !*start)
            GetCurrentDirectoryA(sizeof start, start);
        SetWindowTextA(edit, start);
    }
    return TRUE;
}

// The start directory of edit 193: an empty edit leaves the current
// directory and the setting alone; a directory that can be made current is
// stored; one that cannot (missing, not a directory, a path too long to
// read whole) is refused with a message and changes nothing.
static void ApplyStartDirectory(HWND page) {
    HWND edit = GetDlgItem(page, kStartDirectoryEdit);
    if (!edit)
        return;
    char start[kPathRoom] = {};
    const bool whole = ReadPathEditText(edit, start, sizeof start);
    if (whole && !*start)
        return;
    if (!whole || !SetCurrentDirectoryA(start)) {
        if (!whole)
            GetWindowTextA(edit, start, int(sizeof start));
        ShowMessageById(kMsgDirectoryMissing, MB_ICONSTOP, start);
        return;
    }
    WriteIniString(kStartDirectoryKey, start);
}

void AGeneralPrefsPage::OnOK() { ApplyGeneralPrefsPage(this, false); }

void CommitDirectories(AGeneralPrefsPage *page) {
    SetWorkDirectory(page->workDirectory.c_str());
    SetSecondaryDataDirectory(page->secondaryDirectory.c_str());
}

void ApplyGeneralPrefsPage(AGeneralPrefsPage *object, bool saveAsDefault) {
    HWND page = object->window;
    CommitDirectories(object);
    if (GetDlgItem(page, kOpenListsCheck))
        WriteIniInt(kOpenListsKey, Checked(page, kOpenListsCheck));
    WriteIniInt(kEnterAsTabKey, Checked(page, kEnterAsTabCheck));
    WriteIniInt(kJoinFramesKey, Checked(page, kJoinFramesCheck));
    if (GetDlgItem(page, kDocumentScriptsCheck))
        WriteIniInt(IDK_DOCUMENT_SCRIPTS, Checked(page, kDocumentScriptsCheck));
    // Off the screen unless checked; checked, a position off the screen
    // comes back to 100, 100.
    int32_t left = kOffScreenPosition, top = kOffScreenPosition;
    if (Checked(page, kProgressCheck)) {
        left = ReadIniInt(kSettingProgressLeft, kOffScreenPosition);
        top = ReadIniInt(kSettingProgressTop, kOffScreenPosition);
        left = left < 0 ? kShownOnScreen : left;
        top = top < 0 ? kShownOnScreen : top;
    }
    WriteIniInt(kSettingProgressLeft, left);
    WriteIniInt(kSettingProgressTop, top);

    const bool exclusive = Checked(page, kExclusiveCheck);
    const bool keep = Checked(page, kKeepTablesCheck);
    const bool askPassword = Checked(page, kTablePasswordCheck);
    uint16_t *options = object->state ? object->state->openOptions : nullptr;
    if (options && PreferencesDocumentOpen()) {
        *options = uint16_t((*options & ~3u) | (exclusive ? kOpenExclusive : kOpenShared));
        if (keep)
            *options |= kOpenKeepTables;
        if (!askPassword)
            *options |= kOpenNoTablePassword;
    }
    if (saveAsDefault || !PreferencesDocumentOpen()) {
        WriteIniInt(kOpenModeKey, exclusive ? kOpenExclusive : kOpenShared);
        WriteIniInt(kTablePasswordKey, askPassword ? 0 : 1);
        WriteIniInt(kKeepTablesKey, keep);
    }
    ApplyStartDirectory(page);
}

INT_PTR CALLBACK GeneralPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        if (RunNamedStylesFromPage(wParam))
            return 1;
        auto *object = static_cast<AGeneralPrefsPage *>(DialogObjectOfWindow(window));
        if (object && LOWORD(wParam) == kSaveAsDefault) {
            ApplyGeneralPrefsPage(object, true);
            return 1;
        }
        if (object && LOWORD(wParam) == kDirectoriesButton) {
            RunPathsDialog(object);
            return 1;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}
