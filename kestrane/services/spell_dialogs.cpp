// The spell check's options, language and user-dictionary dialogs.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/services/spell_check.h"
#include "kestrane/services/spell_ui.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

using namespace spell_ui;

constexpr int kTypedWordBytes = 256;

enum : uint16_t {
    kOptionFirst = 101,
    kOptionLast = 104,
    kLanguageCombo = 102,
    kUserWordEdit = 102,
    kUserWordList = 103,
    kUserAdd = 104,
    kUserDelete = 105,
    kHelpButton = 11
};

struct LanguageName {
    uint16_t id;
    uint8_t n;
};
const LanguageName kLanguageNames[] = {
    {1027, 2},   {1029, 3},   {1030, 4},   {1031, 26},  {1032, 31},  {1033, 8},    {1034, 42},   {1035, 20},
    {1036, 21},  {1038, 32},  {1040, 33},  {1043, 5},   {1044, 35},  {1045, 37},   {1046, 39},   {1049, 40},
    {1053, 58},  {2055, 27},  {2057, 9},   {2058, 43},  {2060, 22},  {2064, 34},   {2067, 6},    {2068, 36},
    {2070, 38},  {3079, 28},  {3081, 10},  {3082, 44},  {3084, 23},  {3091, 7},    {4103, 29},   {4105, 11},
    {4106, 45},  {4108, 24},  {5127, 30},  {5129, 12},  {5130, 46},  {5132, 25},   {6153, 13},   {6154, 47},
    {7177, 14},  {7178, 48},  {8201, 15},  {8202, 49},  {9225, 16},  {9226, 50},   {10250, 51},  {11274, 52},
    {12298, 53}, {13322, 54}, {14346, 55}, {15370, 56}, {16394, 57}, {0x8409, 17}, {0x8419, 41}, {0x8809, 18},
    {0x8C09, 19}};

// Help and the help-context query of the three dialogs; TRUE when taken.
bool TakeHelp(HWND d, UINT message, WPARAM wParam, int32_t templateId) {
    if (message == kHelpContextQuery) {
        SetWindowLongPtrA(d, DWLP_MSGRESULT, templateId);
        return true;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kHelpButton) {
        SendHelp();
        return true;
    }
    return false;
}

struct OptionsRun {
    SpellCheckState *state;
    uint16_t before;
};

INT_PTR CALLBACK OptionsProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    static OptionsRun *run = nullptr;
    if (TakeHelp(d, message, wParam, kSpellOptionsTemplate))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        run = reinterpret_cast<OptionsRun *>(lParam);
        CentreOverParent(d);
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(d, kOptionFirst + i, (run->state->options & (1u << i)) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (!run)
            return FALSE;
        if (id >= kOptionFirst && id <= kOptionLast) {
            run->state->options ^= uint16_t(1u << (id - kOptionFirst));
            CheckDlgButton(d, id, (run->state->options & (1u << (id - kOptionFirst))) ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            if (id == IDCANCEL)
                run->state->options = run->before;
            EndDialog(d, id == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK LanguageProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    static SpellCheckState *s = nullptr;
    if (TakeHelp(d, message, wParam, kSpellLanguageTemplate))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<SpellCheckState *>(lParam);
        CentreOverParent(d);
        memset(s->languages, 0, sizeof s->languages);
        s->engine.queryLanguages(s->languages, s->mainDirectory);
        const int count = std::min<int>(s->languages[0], kSpellMaxLanguages);
        for (int i = 0; i < count; ++i) {
            char name[128];
            SpellLanguageName(s->languages[1 + i], name, sizeof name);
            const LRESULT at = SendDlgItemMessageA(d, kLanguageCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            if (at >= 0) {
                SendDlgItemMessageA(d, kLanguageCombo, CB_SETITEMDATA, WPARAM(at), s->languages[1 + i]);
                if (s->languages[1 + i] == s->language)
                    SendDlgItemMessageA(d, kLanguageCombo, CB_SETCURSEL, WPARAM(at), 0);
            }
        }
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK && s) {
            const LRESULT at = SendDlgItemMessageA(d, kLanguageCombo, CB_GETCURSEL, 0, 0);
            s->language = at < 0 ? 1 : uint16_t(SendDlgItemMessageA(d, kLanguageCombo, CB_GETITEMDATA, WPARAM(at), 0));
            EndDialog(d, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(d, 0);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

bool ListHolds(HWND list, const char *word) {
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(word));
    if (at < 0)
        return false;
    // The list's match ignores case; the user dictionary's does not.
    char text[kTypedWordBytes] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0) >= LRESULT(sizeof text))
        return false;
    SendMessageA(list, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
    return strcmp(text, word) == 0;
}

void CloseUserDialogDictionaries(SpellCheckState *s) {
    FreeWordList(&s->deletedWords);
    FreeWordList(&s->addedWords);
    s->engine.userDictTerm(s->ic, s->pd);
    s->engine.mainDictTerm(s->ic);
}

void AddTypedWord(HWND d, SpellCheckState *s) {
    char word[kTypedWordBytes] = {};
    GetDlgItemTextA(d, kUserWordEdit, word, sizeof word);
    HWND list = GetDlgItem(d, kUserWordList);
    if (word[0]) {
        if (!WordListRemove(s, word, kSpellDeletedWords))
            WordListAppend(s, word, kSpellAddedWords);
        word[kSpellWordBytes] = 0;
        LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(word));
        if (!ListHolds(list, word)) {
            at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
            s->options |= kSpellUserListEdited;
        }
        SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
        SetDlgItemTextA(d, kUserWordEdit, "");
        Enable(d, kUserDelete, true);
        if (HWND edit = GetDlgItem(d, kUserWordEdit))
            SetFocus(edit);
    }
    Enable(d, IDOK, true);
    SendMessageA(d, DM_SETDEFID, IDOK, 0);
    Enable(d, kUserAdd, false);
}

void DeleteSelectedWord(HWND d, SpellCheckState *s) {
    HWND list = GetDlgItem(d, kUserWordList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    char word[kTypedWordBytes] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0) >= LRESULT(sizeof word))
        return;
    SendMessageA(list, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(word));
    if (!WordListRemove(s, word, kSpellAddedWords))
        WordListAppend(s, word, kSpellDeletedWords);
    SendMessageA(list, LB_DELETESTRING, WPARAM(at), 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, WPARAM(at < count ? at : count - 1), 0);
    s->options |= kSpellUserListEdited;
    Enable(d, kUserDelete, count > 0);
    HWND edit = GetDlgItem(d, kUserWordEdit);
    if (edit)
        SetFocus(edit);
    if (edit && GetWindowTextLengthA(edit) > 0) {
        SendMessageA(edit, EM_SETSEL, 0, -1);
    } else {
        Enable(d, IDOK, true);
        SendMessageA(d, DM_SETDEFID, IDOK, 0);
        Enable(d, kUserAdd, false);
    }
}

} // namespace

void ApplyUserWordLists(SpellCheckState *s) {
    bool failed = false;
    for (SpellWordNode *n = s->deletedWords; n; n = n->next) {
        const int32_t r = s->engine.deleteUser(s->ic, s->pd, n->word, 0);
        if (r != 1) {
            if (r == 2)
                ShowMessageById(kMsgUserWord, MB_OK | MB_ICONEXCLAMATION);
            failed = true;
            break;
        }
    }
    if (failed)
        return;
    for (SpellWordNode *n = s->addedWords; n; n = n->next) {
        const int32_t r = s->engine.addUser(s->ic, s->pd, n->word, 0, 0, 0);
        if (r != 1) {
            if (r == 2)
                ShowMessageById(kMsgUserWord, MB_OK | MB_ICONEXCLAMATION);
            break;
        }
    }
}

namespace {

INT_PTR CALLBACK UserDictionaryProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    static SpellCheckState *s = nullptr;
    if (TakeHelp(d, message, wParam, kSpellUserDictTemplate))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<SpellCheckState *>(lParam);
        CentreOverParent(d);
        Enable(d, IDOK, false);
        Enable(d, kUserAdd, false);
        SendMessageA(d, DM_SETDEFID, IDCANCEL, 0);
        if (!s->engine.mainDictInit(s->ic, s->mainDirectory, s->language)) {
            ShowMessageById(kMsgMainDictionary, MB_OK | MB_ICONSTOP);
            EndDialog(d, 0);
            return TRUE;
        }
        const int32_t type = s->engine.userDictType(s->userPath);
        bool fits = type == -1 || type == 0 ||
                    (s->engine.slToLisdb ? s->engine.slToLisdb(int16_t(type)) : uint16_t(type)) == s->language;
        if (!fits || !s->engine.userDictInit(s->ic, s->pd, s->userPath, 0, s->temporaryDirectory)) {
            s->engine.mainDictTerm(s->ic);
            ShowMessageById(kMsgUserDictionary, MB_OK | MB_ICONEXCLAMATION);
            EndDialog(d, 0);
            return TRUE;
        }
        s->engine.initReadUserDict(s->ic, s->pd);
        HWND list = GetDlgItem(d, kUserWordList);
        uint16_t position = 0;
        while (s->engine.readUserDict(s->ic, s->pd, s->suggestions, &position)) {
            s->suggestions[kSpellWordBytes] = 0;
            if (ListHolds(list, s->suggestions))
                continue;
            const LRESULT r = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->suggestions));
            if (r == LB_ERR || r == LB_ERRSPACE)
                break;
        }
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        Enable(d, kUserDelete, SendMessageA(list, LB_GETCOUNT, 0, 0) > 0);
        s->options &= uint16_t(~kSpellUserListEdited);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (!s)
            return FALSE;
        if (id == kUserWordEdit && code == EN_CHANGE) {
            Enable(d, kUserAdd, true);
            SendMessageA(d, DM_SETDEFID, kUserAdd, 0);
            Enable(d, IDOK, false);
            return TRUE;
        }
        switch (id) {
        case kUserAdd:
            AddTypedWord(d, s);
            return TRUE;
        case kUserDelete:
            DeleteSelectedWord(d, s);
            return TRUE;
        case IDOK:
            ApplyUserWordLists(s);
            CloseUserDialogDictionaries(s);
            EndDialog(d, 1);
            return TRUE;
        case IDCANCEL:
            CloseUserDialogDictionaries(s);
            EndDialog(d, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

SpellWordNode **ListOf(SpellCheckState *s, SpellWordList which) {
    return which == kSpellAddedWords ? &s->addedWords : &s->deletedWords;
}

} // namespace

void SpellLanguageName(uint16_t language, char *buffer, size_t size) {
    int n = 1;
    for (const LanguageName &l : kLanguageNames)
        if (l.id == language)
            n = l.n;
    std::string name = LoadTextString(kLanguageNameBase + n);
    if (name.empty()) {
        const std::string format = LoadTextString(kLanguageNameFormat);
        snprintf(buffer, size, format.empty() ? "%d" : format.c_str(), int(language));
        return;
    }
    snprintf(buffer, size, "%s", name.c_str());
}

void WordListAppend(SpellCheckState *s, const char *word, SpellWordList which) {
    auto *node = new (std::nothrow) SpellWordNode{};
    if (!node)
        return;
    snprintf(node->word, sizeof node->word, "%.*s", kSpellWordBytes, word);
    SpellWordNode **tail = ListOf(s, which);
    while (*tail)
        tail = &(*tail)->next;
    *tail = node;
}

int WordListRemove(SpellCheckState *s, const char *word, SpellWordList which) {
    char cut[kSpellSlotBytes];
    snprintf(cut, sizeof cut, "%.*s", kSpellWordBytes, word);
    for (SpellWordNode **at = ListOf(s, which); *at; at = &(*at)->next)
        if (strcmp((*at)->word, cut) == 0) {
            SpellWordNode *gone = *at;
            *at = gone->next;
            delete gone;
            return 1;
        }
    return 0;
}

void FreeWordList(SpellWordNode **list) {
    while (*list) {
        SpellWordNode *next = (*list)->next;
        delete *list;
        *list = next;
    }
}

INT_PTR RunSpellOptionsDialog(SpellCheckState *s) {
    OptionsRun run{s, s->options};
    return RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kSpellOptionsTemplate),
                                  GetMessageParentWindow(), OptionsProc, reinterpret_cast<LPARAM>(&run));
}

INT_PTR RunLanguageDialog(SpellCheckState *s) {
    return RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kSpellLanguageTemplate),
                                  GetMessageParentWindow(), LanguageProc, reinterpret_cast<LPARAM>(s));
}

INT_PTR RunUserDictionaryDialog(SpellCheckState *s) {
    return RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kSpellUserDictTemplate),
                                  GetMessageParentWindow(), UserDictionaryProc, reinterpret_cast<LPARAM>(s));
}
