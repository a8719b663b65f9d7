// Spell checking of the current view's text.
#include "kestrane/services/spell_check.h"
#include "kestrane/services/spell_ui.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "kestrane/dialogs/help.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/textscan_dialog.h"
#include "kestrane/dialogs/worksheet_scan.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/kernel/file.h"
#include "platform/kernel/registry.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

using namespace spell_ui;

constexpr int kSpellModule = 3;
constexpr int kLowMemoryMessage = 3;
constexpr int32_t kSettingLanguage = 427;
constexpr int32_t kSettingOptions = 424;
constexpr int32_t kDefaultLanguageText = 563;
constexpr int32_t kTextRepeated = 8650;
constexpr int32_t kTextNotFound = 8651;
constexpr int32_t kTextSeeking = 8652;
constexpr int32_t kTextNoSuggestions = 8653;
constexpr int32_t kTextSuggestions = 8654;
constexpr int32_t kRangeCaptionFirst = 8655;
constexpr const char *kRegistryKey = "Software\\Zorva\\Components\\Spell\\4.0";
constexpr const char *kUserFilesValue = "UserDictionaryFiles";
constexpr const char *kMultiUserValue = "Multi User Path";
constexpr const char *kDefaultUserFile = "zvsuser1.udc";

// Start dialog controls.
enum : uint16_t {
    kStartRangeFirst = 101,
    kStartRangeLast = 104,
    kStartLanguage = 105,
    kStartUser = 106,
    kStartOptions = 107,
    kStartOption = 108
};

const uint16_t kOlderLanguages[32] = {1033, 1033, 2057,   1036,   3084,   1040, 3082,   1031, 1043, 1044, 1053,
                                      1030, 2070, 1035,   0x8409, 2055,   1032, 1046,   3081, 1045, 1049, 1027,
                                      2068, 3091, 0x8809, 1029,   0x8419, 4105, 0x8C09, 1038, 1027, 1033};

bool IsSeparator(unsigned char c) { return (c >= 0x01 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F) || c == 0x7F; }
bool IsTrailingPunctuation(unsigned char c) { return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F); }
bool EndsWord(unsigned char c) { return c <= 0x20 || c == 0x7F; }

void SetText(HWND dialog, int id, int32_t stringId) {
    SetDlgItemTextA(dialog, id, stringId ? LoadTextString(stringId).c_str() : "");
}

SpellCheckState *&DialogState() {
    static SpellCheckState *state = nullptr;
    return state;
}

// Skips a field reference "<<...>>" at text[*at] (which is "<<").
void SkipFieldReference(const char *text, int32_t length, int32_t *at) {
    const char *close = nullptr;
    for (int32_t i = *at + 2; i + 1 < length; ++i)
        if (text[i] == '>' && text[i + 1] == '>') {
            close = text + i;
            break;
        }
    *at = close ? int32_t(close - text) + 2 : length;
}

bool IsFieldReference(const char *text, int32_t length, int32_t at) {
    return at + 1 < length && text[at] == '<' && text[at + 1] == '<';
}

// Clears the check dialog for the next word.
void ResetCheckDialog(SpellCheckState *s) {
    s->options &= uint16_t(~kSpellWordShown);
    HWND d = s->dialog;
    if (!d)
        return;
    for (int id : {kSpellKindText, kSpellWordText, kSpellStateText, kSpellStateText2, kSpellReplacementEdit})
        SetDlgItemTextA(d, id, "");
    SendDlgItemMessageA(d, kSpellSuggestionList, LB_RESETCONTENT, 0, 0);
    for (int id : {kSpellSkip, kSpellSuggestionList, kSpellReplacementEdit, kSpellReplaceAll, kSpellSkipAll, kSpellAdd,
                   kSpellReplace})
        Enable(d, id, false);
}

void Pump(SpellCheckState *s) {
    if (s->dialog && !PumpDialogMessages(s->dialog))
        s->pressed = kSpellCancel;
}

// Waits for a button of the check dialog (or asks the test seam).
uint16_t WaitForButton(SpellCheckState *s, const char *word) {
    if (SpellButtonChooser chooser = SpellCheckButtonChooser()) {
        s->pressed = chooser(s, word);
        return s->pressed;
    }
    while (!s->pressed) {
        if (!s->dialog || !IsWindow(s->dialog) || !PumpDialogMessages(s->dialog)) {
            s->pressed = kSpellCancel;
            break;
        }
        if (!s->pressed)
            WaitMessage();
    }
    return s->pressed;
}

void ReadReplacement(SpellCheckState *s) {
    if (s->dialog && !SpellCheckButtonChooser())
        GetDlgItemTextA(s->dialog, kSpellReplacementEdit, s->replacement, kSpellSlotBytes);
    s->replacement[kSpellWordBytes] = 0;
}

// Replaces wordStart..wordEnd by the replacement through the scan.
void ReplaceSpellWord(SpellCheckState *s) {
    TextScanState &scan = s->scan;
    scan.replaceStart = s->wordStart;
    scan.replaceEnd = s->wordEnd;
    static_assert(sizeof scan.replacement >= kSpellSlotBytes);
    memset(scan.replacement, 0, sizeof scan.replacement);
    memcpy(scan.replacement, s->replacement, strnlen(s->replacement, kSpellWordBytes));
    ReplaceFoundText(&scan);
    if (s->engine.clearPrevious)
        s->engine.clearPrevious(s->ic, 0);
}

void ShowWord(SpellCheckState *s, const char *word, int32_t label) {
    s->options |= kSpellWordShown;
    s->scan.foundStart = s->wordStart;
    s->scan.foundEnd = s->wordEnd;
    if (!SpellCheckButtonChooser())
        ShowFoundText(&s->scan);
    HWND d = s->dialog;
    if (!d)
        return;
    SetText(d, kSpellKindText, label);
    SetDlgItemTextA(d, kSpellWordText, word);
    SetDlgItemTextA(d, kSpellReplacementEdit, word);
    SendDlgItemMessageA(d, kSpellReplacementEdit, EM_SETSEL, 0, -1);
    Enable(d, kSpellSkip, true);
    Enable(d, kSpellReplacementEdit, true);
    SendMessageA(d, DM_SETDEFID, kSpellSkip, 0);
    if (HWND edit = GetDlgItem(d, kSpellReplacementEdit))
        SetFocus(edit);
}

void HandleRepeated(SpellCheckState *s, const char *word) {
    HWND d = s->dialog;
    ShowWord(s, word, kTextRepeated);
    s->options &= uint16_t(~kSpellReplaceAllOffered);
    if (d)
        SetDlgItemTextA(d, kSpellStateText, "");
    s->pressed = 0;
    const uint16_t button = WaitForButton(s, word);
    if (!SpellCheckButtonChooser())
        EndScanObjectEdit(&s->scan);
    if (button != kSpellReplace)
        return;
    ReadReplacement(s);
    // Deleting the word also takes the blank before it.
    if (!s->replacement[0] && s->wordStart > 0 && s->scan.text[s->wordStart - 1] == ' ')
        --s->wordStart;
    ReplaceSpellWord(s);
    s->position = s->wordStart;
}

void HandleNotFound(SpellCheckState *s, const char *word) {
    const size_t n = strlen(word);
    if (!(s->options & kSpellCheckCapitals) && isupper(static_cast<unsigned char>(word[0]))) {
        bool others = false;
        for (size_t i = 1; i < n; ++i)
            others = others || isupper(static_cast<unsigned char>(word[i]));
        if (!others)
            return;
    }
    if (!(s->options & kSpellCheckDigits) && std::any_of(word, word + n, [](char c) { return c >= '0' && c <= '9'; }))
        return;
    HWND d = s->dialog;
    ShowWord(s, word, kTextNotFound);
    if (d) {
        Enable(d, kSpellSkipAll, true);
        Enable(d, kSpellAdd, true);
        SetText(d, kSpellStateText, kTextSeeking);
    }
    s->pressed = 0;
    Pump(s);
    memset(s->suggestions, 0, sizeof s->suggestions);
    int32_t count = s->engine.newCorrect(s->ic, word, 0, s->suggestions, kSpellMaxSuggestions,
                                         (s->options & kSpellThorough) ? 3 : 2);
    count = std::clamp(count, int32_t(0), int32_t(kSpellMaxSuggestions));
    if (d) {
        if (count == 0) {
            SetText(d, kSpellStateText, kTextNoSuggestions);
        } else if (!s->pressed) {
            SetText(d, kSpellStateText, kTextSuggestions);
            Enable(d, kSpellSuggestionList, true);
            for (int i = 1; i <= count; ++i) {
                char *slot = s->suggestions + size_t(i) * kSpellSlotBytes;
                slot[kSpellWordBytes] = 0;
                SendDlgItemMessageA(d, kSpellSuggestionList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(slot));
            }
        }
    }
    const uint16_t button = WaitForButton(s, word);
    if (!SpellCheckButtonChooser())
        EndScanObjectEdit(&s->scan);
    switch (button) {
    case kSpellSkipAll:
        s->engine.newSkipAll(s->ic, s->temporaryDirectory, word, 0);
        break;
    case kSpellAdd: {
        const int32_t r = s->engine.addUser(s->ic, s->pd, word, 0, 0, 0);
        if (r == 1)
            s->userDictionaryChanged = 1;
        else if (r == 2)
            ShowMessageById(kMsgUserWord, MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    case kSpellReplace:
    case kSpellReplaceAll:
        ReadReplacement(s);
        if (button == kSpellReplaceAll)
            s->engine.newReplaceAll(s->ic, s->temporaryDirectory, word, 0, s->replacement);
        ReplaceSpellWord(s);
        s->position = s->wordStart;
        break;
    default:
        break;
    }
}

} // namespace

bool BindSpellEngine(HMODULE module, SpellEngineEntries *e) {
    bool complete = true;
    auto bind = [&](const char *name, auto *slot, bool required) {
        *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(GetHelperProc(module, name));
        if (!*slot && required)
            complete = false;
    };
    bind("ICBuffSize", &e->icBuffSize, true);
    bind("PDBuffSize", &e->pdBuffSize, true);
    bind("MainDictInit", &e->mainDictInit, true);
    bind("UserDictInit", &e->userDictInit, true);
    bind("ClearPrevious", &e->clearPrevious, true);
    bind("QuickVerify", &e->quickVerify, true);
    bind("NewCorrect", &e->newCorrect, true);
    bind("UserDictTerm", &e->userDictTerm, true);
    bind("MainDictTerm", &e->mainDictTerm, true);
    bind("UserDictChangeLang", &e->userDictChangeLang, true);
    bind("AddUser", &e->addUser, true);
    bind("DeleteUser", &e->deleteUser, true);
    bind("ClearSkipAll", &e->clearSkipAll, true);
    bind("NewSkipAll", &e->newSkipAll, true);
    bind("NewReplaceAll", &e->newReplaceAll, true);
    bind("ParseWord", &e->parseWord, true);
    bind("QueryLanguages", &e->queryLanguages, true);
    bind("UserDictType", &e->userDictType, true);
    bind("SLtoLISDB", &e->slToLisdb, false);
    bind("LISDBtoHM", &e->lisdbToHm, false);
    bind("InitReadUserDict", &e->initReadUserDict, true);
    bind("ReadUserDict", &e->readUserDict, true);
    return complete;
}

namespace {

// The user dictionary fits the check's language (or has none); opens it.
bool OpenUserDictionary(SpellCheckState *s) {
    const int32_t type = s->engine.userDictType(s->userPath);
    bool fits = type == -1 || type == 0;
    // An engine without the code translation takes its codes as identifiers.
    if (!fits)
        fits = (s->engine.slToLisdb ? s->engine.slToLisdb(int16_t(type)) : uint16_t(type)) == s->language;
    if (fits && s->engine.userDictInit(s->ic, s->pd, s->userPath, 0, s->temporaryDirectory)) {
        s->options |= kSpellUserOpen;
        return true;
    }
    ShowMessageById(kMsgUserDictionary, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CloseDictionaries(SpellCheckState *s) {
    if (s->options & kSpellUserOpen)
        s->engine.userDictTerm(s->ic, s->pd);
    if (s->options & kSpellMainOpen)
        s->engine.mainDictTerm(s->ic);
    s->options &= uint16_t(~(kSpellUserOpen | kSpellMainOpen));
}

bool RangeTwoUnavailable(const SpellCheckState *s) { return (s->scan.flags & kScanFlagEveryRecord) != 0; }
bool HasSelection(const SpellCheckState *s) { return (s->scan.flags & kScanFlagSelection) != 0; }

void ShowStartOption(HWND d, SpellCheckState *s) {
    if (s->origin != 1)
        return;
    const bool narrow = s->scan.scope == kScanScopeCurrent || s->scan.scope == kScanScopeOneObject;
    CheckDlgButton(d, kStartOption, !narrow && (s->scan.flags & kScanFlagMemoOnly) ? BST_CHECKED : BST_UNCHECKED);
    Enable(d, kStartOption, !narrow);
}

void SetUpStart(HWND d, SpellCheckState *s) {
    CentreOverParent(d);
    int32_t caption = kRangeCaptionFirst + 2;
    if (!RangeTwoUnavailable(s) && (s->origin == 1 || s->origin == 2))
        caption = kRangeCaptionFirst + s->origin - 1;
    SetText(d, kStartRangeFirst + 1, caption);
    Enable(d, kStartRangeFirst, HasSelection(s) && !(s->origin == 1 && RangeTwoUnavailable(s)));
    const bool wide = s->origin == 1 && !RangeTwoUnavailable(s);
    for (int id : {kStartRangeFirst + 2, kStartRangeFirst + 3})
        if (HWND c = GetDlgItem(d, id))
            ShowWindow(c, wide ? SW_SHOW : SW_HIDE);
    if (wide)
        Enable(d, kStartRangeLast, HasSelection(s));
    CheckDlgButton(d, kStartOption, (s->scan.flags & kScanFlagMemoOnly) ? BST_CHECKED : BST_UNCHECKED);
    Enable(d, kStartOption, true);
    if (s->origin == 2)
        if (HWND c = GetDlgItem(d, kStartOption))
            ShowWindow(c, SW_HIDE);
    ShowStartOption(d, s);
    if (s->scan.scope >= 1 && s->scan.scope <= 4)
        CheckRadioButton(d, kStartRangeFirst, kStartRangeLast, kStartRangeFirst + s->scan.scope - 1);
}

INT_PTR CALLBACK StartDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    SpellCheckState *s = DialogState();
    switch (message) {
    case WM_INITDIALOG:
        DialogState() = s = reinterpret_cast<SpellCheckState *>(lParam);
        SetUpStart(d, s);
        return TRUE;
    case kHelpContextQuery:
        SetWindowLongPtrA(d, DWLP_MSGRESULT, kSpellStartTemplate);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (!s)
            return FALSE;
        switch (id) {
        case kStartRangeFirst:
        case kStartRangeFirst + 1:
        case kStartRangeFirst + 2:
        case kStartRangeLast:
            if (id == kStartRangeFirst + 1 && RangeTwoUnavailable(s))
                break;
            s->scan.scope = uint16_t(id - kStartRangeFirst + 1);
            ShowStartOption(d, s);
            if (s->origin == 1 && id == kStartRangeFirst + 2)
                Enable(d, kStartOption, true);
            CheckRadioButton(d, kStartRangeFirst, kStartRangeLast, kStartRangeFirst + s->scan.scope - 1);
            return TRUE;
        case kStartOption:
            s->scan.flags ^= kScanFlagMemoOnly;
            CheckDlgButton(d, kStartOption, (s->scan.flags & kScanFlagMemoOnly) ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case kStartLanguage:
            RunLanguageDialog(s);
            return TRUE;
        case kStartUser:
            RunUserDictionaryDialog(s);
            return TRUE;
        case kStartOptions:
            RunSpellOptionsDialog(s);
            return TRUE;
        case IDOK:
            EndDialog(d, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(d, 0);
            return TRUE;
        case kSpellHelp:
            SendHelp();
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK CheckDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    SpellCheckState *s = DialogState();
    if (!s)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        CentreOverParent(d);
        return TRUE;
    case kHelpContextQuery:
        SetWindowLongPtrA(d, DWLP_MSGRESULT, kSpellCheckTemplate);
        return TRUE;
    case WM_CLOSE:
        s->pressed = kSpellCancel;
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == kSpellSuggestionList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            const LRESULT at = SendDlgItemMessageA(d, kSpellSuggestionList, LB_GETCURSEL, 0, 0);
            if (at != LB_ERR) {
                char text[kSpellSlotBytes * 2] = {};
                if (SendDlgItemMessageA(d, kSpellSuggestionList, LB_GETTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof text))
                    SendDlgItemMessageA(d, kSpellSuggestionList, LB_GETTEXT, WPARAM(at),
                                        reinterpret_cast<LPARAM>(text));
                SetDlgItemTextA(d, kSpellReplacementEdit, text);
                SendDlgItemMessageA(d, kSpellReplacementEdit, EM_SETSEL, 0, -1);
            }
            if (code == LBN_DBLCLK)
                s->pressed = kSpellReplace;
            return TRUE;
        }
        if (id == kSpellReplacementEdit && code == EN_CHANGE) {
            if (s->options & kSpellWordShown) {
                Enable(d, kSpellReplace, true);
                SendMessageA(d, DM_SETDEFID, kSpellReplace, 0);
                if (s->options & kSpellReplaceAllOffered)
                    Enable(d, kSpellReplaceAll, true);
            }
            return TRUE;
        }
        if (id == kSpellHelp) {
            SendHelp();
            return TRUE;
        }
        if (id == kSpellCancel || id == kSpellSkip || (id >= kSpellReplaceAll && id <= kSpellReplace)) {
            s->pressed = uint16_t(id);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK FinishedDialogProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(d, 1);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

void SaveSpellSettings(SpellCheckState *s) {
    s->options &= kSpellThorough | kSpellCheckCapitals | kSpellCheckDigits | kSpellReportRepeated;
    if (s->scan.flags & kScanFlagMemoOnly)
        s->options |= kSpellKeepScanOption;
    WriteIniInt(kSettingLanguage, s->language);
    WriteIniInt(kSettingOptions, s->options);
}

} // namespace

SpellButtonChooser &SpellCheckButtonChooser() {
    static SpellButtonChooser chooser = nullptr;
    return chooser;
}

uint16_t SpellLanguageFromSetting(int32_t stored) {
    if (stored >= 0 && stored < 32)
        return kOlderLanguages[stored];
    return uint16_t(stored);
}

void ReadSpellSettings(SpellCheckState *s) {
    char directory[kSpellPathBytes] = {};
    if (GetRgstioPath(kSpellModule, directory, sizeof directory) <= 0)
        GetProgramDirectory(directory, sizeof directory);
    directory[kSpellPathBytes - 1] = 0;
    memcpy(s->mainDirectory, directory, sizeof s->mainDirectory);
    CharLowerBuffA(s->mainDirectory, DWORD(strlen(s->mainDirectory)));

    HKEY key = HKEY();
    const bool open =
        RegOpenKeyExA(HKEY_CURRENT_USER, kRegistryKey, 0, KEY_READ | KEY_SET_VALUE, &key) == ERROR_SUCCESS;
    char name[kSpellPathBytes] = {};
    DWORD size = sizeof name - 1;
    DWORD type = 0;
    bool bare = true;
    if (!open ||
        RegQueryValueExA(key, kUserFilesValue, nullptr, &type, reinterpret_cast<BYTE *>(name), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        // A text too long for the buffer falls back to the default name too.
        strcpy(name, kDefaultUserFile);
        if (open)
            RegSetValueExA(key, kUserFilesValue, 0, REG_SZ, reinterpret_cast<const BYTE *>(name),
                           DWORD(strlen(name) + 1));
    } else {
        name[sizeof name - 1] = 0;
        if (char *semicolon = strchr(name, ';'))
            *semicolon = 0;
        bare = strchr(name, '\\') == nullptr && strchr(name, '/') == nullptr;
    }
    if (!bare) {
        snprintf(s->userPath, sizeof s->userPath, "%s", name);
    } else {
        char dir[kSpellPathBytes] = {};
        DWORD dirSize = DWORD(sizeof s->userPath - strlen(name));
        if (!open ||
            RegQueryValueExA(key, kMultiUserValue, nullptr, &type, reinterpret_cast<BYTE *>(dir), &dirSize) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            snprintf(dir, sizeof dir, "%s", s->mainDirectory);
        dir[sizeof dir - 1] = 0;
        if (char *semicolon = strchr(dir, ';'))
            *semicolon = 0;
        CharLowerBuffA(dir, DWORD(strlen(dir)));
        std::string path = dir;
        if (!path.empty() && path.back() != '\\' && path.back() != '/')
            path += '\\';
        path += name;
        if (path.size() < sizeof s->userPath)
            memcpy(s->userPath, path.c_str(), path.size() + 1);
        else
            snprintf(s->userPath, sizeof s->userPath, "%s", name);
    }
    if (open)
        RegCloseKey(key);
    const int32_t fallback = atoi(LoadTextString(kDefaultLanguageText).c_str());
    s->language = SpellLanguageFromSetting(ReadIniInt(kSettingLanguage, fallback ? fallback : 1033));
    s->options = uint16_t(ReadIniInt(kSettingOptions, 0));
}

int NextSpellWord(SpellCheckState *s, char *word) {
    const char *text = s->scan.text;
    word[0] = 0;
    if (!text)
        return 0;
    const int32_t length = int32_t(strlen(text));
    for (;;) {
        int32_t at = s->position;
        while (at < length) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (IsFieldReference(text, length, at)) {
                SkipFieldReference(text, length, &at);
                continue;
            }
            if (!IsSeparator(c))
                break;
            if ((c == '\n' || c == '\r') && s->engine.clearPrevious)
                s->engine.clearPrevious(s->ic, 0);
            ++at;
        }
        if (at >= length) {
            s->position = length;
            return 0;
        }
        s->wordStart = at;
        int n = 0;
        while (at < length && n < kSpellWordBytes) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (EndsWord(c))
                break;
            if (IsFieldReference(text, length, at)) {
                SkipFieldReference(text, length, &at);
                break;
            }
            const char *next = CharNextA(text + at);
            const int step = std::max(1, int(next - (text + at)));
            if (n + step > kSpellWordBytes)
                break;
            memcpy(word + n, text + at, size_t(step));
            n += step;
            at += step;
        }
        s->position = at;
        while (n > 1 && IsTrailingPunctuation(static_cast<unsigned char>(word[n - 1])))
            --n;
        word[n] = 0;
        if (n == 1 && IsTrailingPunctuation(static_cast<unsigned char>(word[0])))
            continue;
        s->wordEnd = s->wordStart + n;
        return 1;
    }
}

void CheckSpellWord(SpellCheckState *s, const char *word) {
    s->options |= kSpellWordShown | kSpellReplaceAllOffered;
    if (!word[0])
        return;
    int32_t result;
    if (!word[1]) {
        result = (s->options & kSpellReportRepeated) && (s->options & kSpellLastWasOneChar) && word[0] == s->lastOneChar
                     ? 2
                     : 1;
        s->lastOneChar = word[0];
        s->options |= kSpellLastWasOneChar;
    } else {
        memset(s->replacement, 0, sizeof s->replacement);
        result = s->engine.quickVerify(s->ic, word, 0, 16, s->replacement);
        s->options &= uint16_t(~kSpellLastWasOneChar);
    }
    switch (result) {
    case 4:
        s->replacement[kSpellWordBytes] = 0;
        ReplaceSpellWord(s);
        s->position = s->wordStart + int32_t(strlen(s->replacement));
        break;
    case 2:
        if (s->options & kSpellReportRepeated)
            HandleRepeated(s, word);
        break;
    case 0:
        HandleNotFound(s, word);
        break;
    default:
        break;
    }
}

int CheckTextForSpelling(void *argument) {
    auto *s = static_cast<SpellCheckState *>(argument);
    if (!s || !s->scan.text)
        return 1;
    s->position = 0;
    s->engine.clearPrevious(s->ic, 0);
    char word[kSpellSlotBytes];
    while (NextSpellWord(s, word)) {
        const TextScanState &scan = s->scan;
        const bool inSelection = scan.scope != kScanScopeCurrent || scan.selectionStart == scan.selectionEnd ||
                                 (s->wordEnd > scan.selectionStart && s->wordStart < scan.selectionEnd);
        if (inSelection)
            CheckSpellWord(s, word);
        ResetCheckDialog(s);
        Pump(s);
        if (s->pressed == kSpellCancel)
            return 0;
        if (!s->scan.text)
            return 1;
    }
    return 1;
}

int32_t RunSpellCheckInView(int32_t origin) {
    auto *s = new (std::nothrow) SpellCheckState{};
    if (!s) {
        HandleEmergencyMessages(kLowMemoryMessage);
        return 0;
    }
    s->origin = uint16_t(origin);
    ReadSpellSettings(s);
    char temp[kSpellPathBytes] = {};
    GetTempPathA(sizeof temp, temp);
    snprintf(s->temporaryDirectory, sizeof s->temporaryDirectory, "%s", temp);
    uint16_t scanFlags = kScanFlagUpdateWrapper;
    if (s->options & kSpellKeepScanOption)
        scanFlags |= kScanFlagMemoOnly;
    s->options &= uint16_t(~kSpellKeepScanOption);
    struct BoundCells {
        WorksheetScanObject cells;
        ~BoundCells() { CloseWorksheetScan(&cells); }
    } bound;
    if (origin == kScanBound && OpenWorksheetScan(&bound.cells, CurrentGridView()))
        s->scan.boundObject = &bound.cells;
    int32_t result = 0;
    bool scanning = BeginTextScan(&s->scan, origin, scanFlags) != 0;
    AModalState *modal = nullptr;
    if (scanning)
        s->module = LoadHelperDll(kSpellModule);
    if (s->module && !BindSpellEngine(s->module, &s->engine)) {
        ShowMessageById(kMsgEntryMissing, MB_OK | MB_ICONSTOP);
    } else if (s->module) {
        const int32_t icSize = s->engine.icBuffSize(), pdSize = s->engine.pdBuffSize();
        s->ic = icSize > 0 ? new (std::nothrow) char[size_t(icSize)]() : nullptr;
        s->pd = pdSize > 0 ? new (std::nothrow) char[size_t(pdSize)]() : nullptr;
        if (!s->ic || !s->pd) {
            HandleEmergencyMessages(kLowMemoryMessage);
        } else {
            DialogState() = s;
            result =
                int32_t(RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kSpellStartTemplate),
                                               GetMessageParentWindow(), StartDialogProc, reinterpret_cast<LPARAM>(s)));
            if (result > 0) {
                if (!s->engine.mainDictInit(s->ic, s->mainDirectory, s->language)) {
                    ShowMessageById(kMsgMainDictionary, MB_OK | MB_ICONSTOP);
                } else {
                    s->options |= kSpellMainOpen;
                    s->userDictionaryChanged = 0;
                    OpenUserDictionary(s);
                    modal = NewScanModalState();
                    DialogState() = s;
                    if (!SpellCheckButtonChooser())
                        s->dialog =
                            CreateDialogFromResource(AppState().languageModule, MAKEINTRESOURCEA(kSpellCheckTemplate),
                                                     GetMessageParentWindow(), CheckDialogProc, LPARAM(0));
                    if (s->dialog || SpellCheckButtonChooser()) {
                        ResetCheckDialog(s);
                        if (s->dialog)
                            ShowWindow(s->dialog, SW_SHOW);
                        Pump(s);
                        s->pressed = 0;
                        RunTextScan(&s->scan, s, CheckTextForSpelling);
                        if (HWND frame = AppState().mainFrame)
                            EnableWindow(frame, TRUE);
                        if (s->dialog && IsWindow(s->dialog))
                            DestroyWindow(s->dialog);
                        s->dialog = HWND();
                        RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kSpellFinishedTemplate),
                                               GetMessageParentWindow(), FinishedDialogProc, 0);
                    }
                }
            }
        }
    }
    DeleteScanModalState(modal);
    if (scanning)
        FinishInPlaceScan(&s->scan);
    if (s->module)
        CloseDictionaries(s);
    SaveSpellSettings(s);
    if (s->module)
        FreeLibrary(s->module);
    delete[] s->ic;
    delete[] s->pd;
    FreeWordList(&s->deletedWords);
    FreeWordList(&s->addedWords);
    DialogState() = nullptr;
    delete s;
    if (HWND frame = AppState().mainFrame)
        RedrawWindow(frame, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return result;
}
