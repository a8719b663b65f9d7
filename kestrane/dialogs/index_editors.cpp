// The index editors of the database pages.
#include "kestrane/dialogs/index_editors.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/paths_dialog.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace {

// The leading "..\" (or "../") of a name.
bool StartsWithParent(const std::string &name) {
    return name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsPathSeparator(name[2]);
}

void RefusePath(const std::string &path) { ShowMessageById(kMsgIndexPathRefused, MB_ICONSTOP, path.c_str()); }

// The directory above base ("" when base is a root).
std::string ParentOf(const std::string &base) {
    const size_t cut = base.find_last_of("\\/");
    if (cut == std::string::npos || cut + 1 == base.size())
        return "";
    if (cut == 0)
        return base.substr(0, 1);
    if (base[cut - 1] == ':')
        return base.substr(0, cut + 1);
    return base.substr(0, cut);
}

void SelectIndexFile(HWND list, int index) { SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0); }

bool HasSelection(HWND list) { return SendMessageA(list, LB_GETCURSEL, 0, 0) >= 0; }

// Deletes the selected item of a list box and selects the one now at its
// place, or the one before: the items left, -1 when none was selected.
LRESULT DeleteSelectedItem(HWND list) {
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return -1;
    SendMessageA(list, LB_DELETESTRING, WPARAM(selected), 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, WPARAM(selected < count ? selected : count - 1), 0);
    return count;
}

void AddIndexFiles(ADatabasePageState *state) {
    HWND pane = state->pane;
    HWND list = GetDlgItem(pane, kIndexFileList);
    if (!list)
        return;
    char result[kIndexPathRoom] = {};
    IndexFileRequest request;
    request.filter = LoadTextString(kIndexFileFilterText);
    request.defaultExtension = LoadTextString(kIndexFileExtensionText);
    if (!ChooseIndexFiles(result, request))
        return;
    std::vector<std::string> paths;
    if (!ComposeIndexFilePaths(result, &paths))
        return;
    LRESULT last = -1;
    for (const std::string &path : paths)
        last = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(path.c_str()));
    if (last >= 0)
        SelectIndexFile(list, int(last));
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), HasSelection(list));
}

void RemoveIndexFile(ADatabasePageState *state) {
    HWND pane = state->pane;
    if (DeleteSelectedItem(GetDlgItem(pane, kIndexFileList)) != 0)
        return;
    SendMessageA(pane, WM_NEXTDLGCTL, 0, 0);
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), FALSE);
}

} // namespace

namespace {

using FileDialogHook = UINT_PTR(CALLBACK *)(HWND, UINT, WPARAM, LPARAM);

// The data-source dialogs' hook each open index-file dialog keeps, by the
// dialog's window.
std::map<uint32_t, FileDialogHook> &KeptFileDialogHooks() {
    static std::map<uint32_t, FileDialogHook> hooks;
    return hooks;
}

} // namespace

UINT_PTR CALLBACK IndexFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto &kept = KeptFileDialogHooks();
    if (message == WM_INITDIALOG) {
        const FileDialogHook hook = DialogHooksTable().dataSourceFileHook;
        kept[dialog.Value()] = hook;
        return hook ? hook(dialog, message, wParam, lParam) : 0;
    }
    // Whatever was chosen is the caller's to check.
    if (message == RegisterWindowMessageA("commdlg_FileNameOK"))
        return 0;
    const auto at = kept.find(dialog.Value());
    const FileDialogHook hook = at == kept.end() ? nullptr : at->second;
    const UINT_PTR result = hook ? hook(dialog, message, wParam, lParam) : 0;
    if (message == WM_NCDESTROY && at != kept.end())
        kept.erase(at);
    return result;
}

int ChooseIndexFiles(char *result, const IndexFileRequest &request) {
    std::string filter = request.filter;
    for (char &c : filter)
        if (c == '|')
            c = '\0';
    filter.push_back('\0');
    OPENFILENAMEA file{};
    file.lStructSize = sizeof file;
    file.hwndOwner = GetMessageParentWindow();
    file.hInstance = AppState().languageModule;
    file.lpstrFilter = filter.c_str();
    file.lpstrFile = result;
    file.nMaxFile = DWORD(kIndexPathRoom - 1);
    file.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    file.Flags = OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK |
                 OFN_ENABLETEMPLATE;
    file.lpfnHook = IndexFileDialogHook;
    const bool explorer = DialogHooksTable().useExplorerFileDialog && DialogHooksTable().useExplorerFileDialog();
    if (explorer)
        file.Flags |= OFN_EXPLORER | OFN_SHOWHELP;
    file.lpTemplateName = MAKEINTRESOURCEA(explorer ? kIndexFileExplorerTemplate : kIndexFileTemplate);
    if (RunOpenFileNameDialog(&file))
        return 1;
    CommDlgExtendedError();
    return 0;
}

bool ComposeIndexFilePaths(const char *result, std::vector<std::string> *paths) {
    paths->clear();
    const std::string text = result ? result : "";
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        if (!text.empty())
            paths->push_back(text);
        return true;
    }
    const std::string directory = text.substr(0, blank);
    std::vector<std::string> names;
    for (size_t at = blank; at < text.size();) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            names.push_back(text.substr(at, end - at));
        at = end;
    }
    for (std::string name : names) {
        char full[kIndexPathRoom] = {};
        LPSTR part = nullptr;
        const DWORD n = GetFullPathNameA(directory.c_str(), sizeof full, full, &part);
        if (n == 0 || n >= sizeof full) {
            RefusePath(directory + "\\" + name);
            return false;
        }
        std::string base = full;
        while (StartsWithParent(name)) {
            base = ParentOf(base);
            if (base.empty()) {
                RefusePath(text);
                return false;
            }
            name.erase(0, 3);
        }
        const DWORD attributes = GetFileAttributesA(base.c_str());
        const std::string path = base + (IsPathSeparator(base.back()) ? "" : "\\") + name;
        if (path.size() >= kIndexPathRoom || attributes == INVALID_FILE_ATTRIBUTES ||
            !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            RefusePath(path);
            return false;
        }
        paths->push_back(path);
    }
    return true;
}

void FillIndexFileList(HWND pane, const std::string &names) {
    HWND list = GetDlgItem(pane, kIndexFileList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const char *p = names.c_str(); !names.empty() && *p; p += std::strlen(p) + 1)
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(p));
    if (!names.empty())
        SelectIndexFile(list, 0);
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), !names.empty());
}

int ReadIndexFileList(HWND pane, std::string *names) {
    HWND list = GetDlgItem(pane, kIndexFileList);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    std::string block;
    try {
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
            std::string name(size_t(length > 0 ? length : 0) + 1, '\0');
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(name.data()));
            name.resize(std::strlen(name.c_str()));
            block += name;
            block.push_back('\0');
        }
        if (!block.empty())
            block.push_back('\0');
    } catch (const std::bad_alloc &) {
        return -1;
    }
    names->swap(block);
    return 0;
}

void EnableIndexFileControls(ADatabasePageState *state, bool enabled) {
    HWND pane = state ? state->pane : HWND();
    if (!pane || !GetDlgItem(pane, kAddIndexFiles))
        return;
    HWND list = GetDlgItem(pane, kIndexFileList);
    EnableWindow(list, enabled);
    EnableWindow(GetDlgItem(pane, kAddIndexFiles), enabled);
    if (enabled)
        SelectIndexFile(list, 0);
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), enabled && HasSelection(list));
}

void IndexFileCommand(ADatabasePageState *state, int id, int notification) {
    HWND pane = state ? state->pane : HWND();
    if (!pane)
        return;
    HWND list = GetDlgItem(pane, kIndexFileList);
    switch (id) {
    case kAddIndexFiles:
        AddIndexFiles(state);
        break;
    case kRemoveIndexFile:
        RemoveIndexFile(state);
        break;
    case kIndexFileList:
        if (notification == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(pane, kRemoveIndexFile)))
            RemoveIndexFile(state);
        else if (notification == LBN_SELCHANGE)
            EnableWindow(GetDlgItem(pane, kRemoveIndexFile), IsWindowEnabled(list) && HasSelection(list));
        break;
    default:
        break;
    }
}

// ---- secondary indexes

namespace {

AJoin *EditorJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

ATableDescriptor *EditorTable(ADatabasePageState *state) {
    AJoin *join = EditorJoin();
    return join && state ? JoinGetTable(join, state->currentTable) : nullptr;
}

void EnableControl(HWND pane, int id, bool on) { EnableWindow(GetDlgItem(pane, id), on ? TRUE : FALSE); }

std::string IndexNameText(HWND pane) {
    char name[kIndexNameChars + 1] = {};
    GetDlgItemTextA(pane, kIndexNameCombo, name, sizeof name);
    return name;
}

// The driver's description of the named index: 0 with the 0-based field
// numbers of its parts, or the driver's status (no such index, no driver
// entry).
int32_t ReadIndexInfo(ATableDescriptor *t, const std::string &name, std::vector<uint16_t> *numbers) {
    numbers->clear();
    int32_t count = 0;
    uint8_t *fields = nullptr;
    if (!t || !t->handle)
        return -1;
    const int32_t rc = XGetSecondaryIndexInfo(t->handle, reinterpret_cast<DrvArg>(name.c_str()),
                                              reinterpret_cast<DrvArg>(&count), reinterpret_cast<DrvArg>(&fields));
    if (rc != 0 || !fields)
        return rc;
    // Pairs of 16-bit words, the field number first; the block's handle is
    // kept in the word before the data.
    for (int32_t i = 0; i < count; ++i)
        numbers->push_back(kst::LoadLE16(fields + 4 * i));
    HGLOBAL block = HGLOBAL::FromValue(kst::LoadLE32(fields - 4));
    GlobalUnlock(block);
    GlobalFree(block);
    return 0;
}

// The fields of the named index as FieldIDs (empty when it has none or
// the driver keeps no such index).
std::vector<FieldID> IndexFields(ATableDescriptor *t, TableID table, const std::string &name) {
    std::vector<uint16_t> numbers;
    std::vector<FieldID> ids;
    if (ReadIndexInfo(t, name, &numbers) == 0)
        for (uint16_t number : numbers)
            ids.push_back(FieldID(uint32_t(table) << 16 | uint32_t(number + 1)));
    return ids;
}

bool IndexExists(ATableDescriptor *t, const std::string &name) {
    std::vector<uint16_t> numbers;
    return ReadIndexInfo(t, name, &numbers) == 0;
}

// The table's secondary index names into combo 200; their number.
int FillIndexNames(HWND pane, ATableDescriptor *t) {
    HWND combo = GetDlgItem(pane, kIndexNameCombo);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int32_t count = 0;
    char *names = nullptr;
    if (!t || !t->handle ||
        XGetSecondaryIndexes(t->handle, reinterpret_cast<DrvArg>(&count), reinterpret_cast<DrvArg>(&names)) != 0 ||
        !names)
        return 0;
    int added = 0;
    const char *p = names;
    for (int32_t i = 0; i < count && *p; ++i, p += std::strlen(p) + 1, ++added)
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(p));
    dfreeGFixed(names);
    return added;
}

void IndexNameEdited(ADatabasePageState *state) {
    HWND pane = state->pane;
    HWND combo = GetDlgItem(pane, kIndexNameCombo);
    const std::string name = IndexNameText(pane);
    if (name.empty()) {
        // No entry is selected then, and Delete does nothing without one.
        EnableControl(pane, kCreateIndex, false);
        EnableControl(pane, kDeleteIndex, true);
        return;
    }
    const LRESULT found = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    if (found < 0) {
        EnableControl(pane, kCreateIndex, SendDlgItemMessageA(pane, kIndexFieldList, LB_GETCOUNT, 0, 0) > 0);
        EnableControl(pane, kDeleteIndex, false);
        return;
    }
    SendMessageA(combo, CB_SETCURSEL, WPARAM(found), 0);
    EnableControl(pane, kCreateIndex, false);
    EnableControl(pane, kDeleteIndex, true);
}

void AddIndexField(ADatabasePageState *state) {
    HWND pane = state->pane;
    HWND fields = GetDlgItem(pane, kTableFieldList);
    HWND chosen = GetDlgItem(pane, kIndexFieldList);
    const LRESULT selected = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    const LRESULT count = SendMessageA(fields, LB_GETCOUNT, 0, 0);
    if (selected + 1 < count)
        SendMessageA(fields, LB_SETCURSEL, WPARAM(selected + 1), 0);
    const auto field = FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(selected), 0));
    AJoin *join = EditorJoin();
    const AFieldEntry *entry = join ? JoinGetField(join, field) : nullptr;
    if (!entry || !entry->desc.name[0])
        return;
    const char *name = entry->desc.name;
    if (SendMessageA(chosen, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)) >= 0)
        return;
    const LRESULT at = SendMessageA(chosen, LB_ADDSTRING, 0, LPARAM(name));
    SendMessageA(chosen, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
    if (!IsWindowEnabled(GetDlgItem(pane, kRemoveIndexField))) {
        SendMessageA(chosen, LB_SETCURSEL, 0, 0);
        EnableControl(pane, kRemoveIndexField, true);
        EnableControl(pane, kClearIndexFields, true);
        SendMessageA(pane, WM_COMMAND, MAKEWPARAM(kIndexNameCombo, CBN_EDITCHANGE),
                     LPARAM(GetDlgItem(pane, kIndexNameCombo).Value()));
    }
    if (!IsWindowEnabled(GetDlgItem(pane, kCreateIndex)) && GetWindowTextLengthA(GetDlgItem(pane, kIndexNameCombo)))
        EnableControl(pane, kCreateIndex, true);
}

void RemoveIndexField(HWND pane) {
    if (DeleteSelectedItem(GetDlgItem(pane, kIndexFieldList)) != 0)
        return;
    for (int id : {kRemoveIndexField, kClearIndexFields, kCreateIndex})
        EnableControl(pane, id, false);
}

// After the names were read again: the name selected with its fields, or
// an empty editor ready for a new index.
void ShowIndexOrNone(ADatabasePageState *state, const std::string &name) {
    HWND pane = state->pane;
    HWND combo = GetDlgItem(pane, kIndexNameCombo);
    const LRESULT found = name.empty() ? -1 : SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    if (found >= 0) {
        SendMessageA(combo, CB_SETCURSEL, WPARAM(found), 0);
        FillIndexFieldList(state);
        return;
    }
    SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
    SetWindowTextA(combo, "");
    SendDlgItemMessageA(pane, kIndexFieldList, LB_RESETCONTENT, 0, 0);
    EnableControl(pane, kDeleteIndex, false);
    EnableControl(pane, kCreateIndex, true);
}

void CreateIndex(ADatabasePageState *state) {
    HWND pane = state->pane;
    ATableDescriptor *t = EditorTable(state);
    const std::string name = IndexNameText(pane);
    if (!t)
        return;
    if (!name.empty() && IndexExists(t, name)) {
        MessageBeep(UINT(-1));
        return;
    }
    HWND chosen = GetDlgItem(pane, kIndexFieldList);
    const LRESULT count = SendMessageA(chosen, LB_GETCOUNT, 0, 0);
    if (count <= 0)
        return;
    std::vector<FieldID> fields;
    for (LRESULT i = 0; i < count; ++i)
        fields.push_back(FieldID(SendMessageA(chosen, LB_GETITEMDATA, WPARAM(i), 0)));
    WaitCursorOn();
    JoinKeyRecord record{};
    CreateIndexOnFields(EditorJoin(), state->currentTable, &record, fields.data(), int32_t(fields.size()),
                        name.empty() ? nullptr : name.c_str());
    if (record.key)
        exprDelS(record.key);
    WaitCursorOff();
    FillIndexNames(pane, t);
    ShowIndexOrNone(state, name);
}

void DeleteIndex(ADatabasePageState *state) {
    HWND pane = state->pane;
    HWND combo = GetDlgItem(pane, kIndexNameCombo);
    ATableDescriptor *t = EditorTable(state);
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selected < 0 || !t)
        return;
    char name[kIndexNameChars + 1] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(selected), 0) > kIndexNameChars)
        return;
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(selected), LPARAM(name));
    const std::vector<FieldID> fields = IndexFields(t, state->currentTable, name);
    if (fields.empty())
        return;
    WaitCursorOn();
    JoinKeyRecord record{};
    CreateIndexOnFields(EditorJoin(), state->currentTable, &record, fields.data(), int32_t(fields.size()), nullptr);
    // The key made without a name finds the index's handle.
    if (record.key && XIndex(t->handle, record.key, &record.indexOut, 0, 0) == 0 && record.indexOut)
        XDeleteIndex(t->handle, reinterpret_cast<void *>(uintptr_t(record.indexOut)));
    if (record.key)
        exprDelS(record.key);
    WaitCursorOff();
    SendMessageA(combo, CB_DELETESTRING, WPARAM(selected), 0);
    const LRESULT left = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    if (left > 0) {
        SendMessageA(combo, CB_SETCURSEL, WPARAM(selected < left ? selected : left - 1), 0);
        FillIndexFieldList(state);
        return;
    }
    SetWindowTextA(combo, "");
    SendDlgItemMessageA(pane, kIndexFieldList, LB_RESETCONTENT, 0, 0);
    EnableControl(pane, kCreateIndex, true);
    EnableControl(pane, kDeleteIndex, false);
}

} // namespace

void FillIndexFieldList(ADatabasePageState *state) {
    HWND pane = state ? state->pane : HWND();
    HWND combo = GetDlgItem(pane, kIndexNameCombo);
    HWND chosen = GetDlgItem(pane, kIndexFieldList);
    AJoin *join = EditorJoin();
    if (!combo || !chosen || !join)
        return;
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char name[kIndexNameChars + 1] = {};
    if (selected >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(selected), 0) <= kIndexNameChars)
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(selected), LPARAM(name));
    SendMessageA(chosen, LB_RESETCONTENT, 0, 0);
    for (FieldID field : IndexFields(EditorTable(state), state->currentTable, name)) {
        const AFieldEntry *entry = JoinGetField(join, field);
        if (!entry || !entry->desc.name[0])
            continue;
        const LRESULT at = SendMessageA(chosen, LB_ADDSTRING, 0, LPARAM(entry->desc.name));
        SendMessageA(chosen, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
    }
    SendMessageA(chosen, LB_SETCURSEL, 0, 0);
    EnableControl(pane, kDeleteIndex, true);
    EnableControl(pane, kCreateIndex, false);
}

void FillSecondaryIndexEditor(ADatabasePageState *state) {
    HWND pane = state ? state->pane : HWND();
    ATableDescriptor *t = EditorTable(state);
    if (!pane || !GetDlgItem(pane, kIndexNameCombo) || !t)
        return;
    EnableControl(pane, kCreateIndex, false);
    if (FillIndexNames(pane, t) > 0) {
        SendDlgItemMessageA(pane, kIndexNameCombo, CB_SETCURSEL, 0, 0);
        FillIndexFieldList(state);
    } else {
        EnableControl(pane, kDeleteIndex, false);
    }
    SendDlgItemMessageA(pane, kTableFieldList, LB_RESETCONTENT, 0, 0);
    FillJoinFieldList(EditorJoin(), state->currentTable, pane, kTableFieldList, kIndexableFields);
    SendDlgItemMessageA(pane, kTableFieldList, LB_SETCURSEL, 0, 0);
    const bool fields = SendDlgItemMessageA(pane, kIndexFieldList, LB_GETCOUNT, 0, 0) > 0;
    if (fields)
        SendDlgItemMessageA(pane, kIndexFieldList, LB_SETCURSEL, 0, 0);
    EnableControl(pane, kRemoveIndexField, fields);
    EnableControl(pane, kClearIndexFields, fields);
}

void SecondaryIndexCommand(ADatabasePageState *state, int id, int notification) {
    HWND pane = state ? state->pane : HWND();
    if (!pane)
        return;
    switch (id) {
    case kIndexNameCombo:
        if (notification == CBN_EDITCHANGE)
            IndexNameEdited(state);
        else if (notification == CBN_SELCHANGE)
            FillIndexFieldList(state);
        break;
    case kTableFieldList:
        if (notification == LBN_DBLCLK)
            AddIndexField(state);
        break;
    case kAddIndexField:
        AddIndexField(state);
        break;
    case kRemoveIndexField:
        RemoveIndexField(pane);
        break;
    case kClearIndexFields:
        SendDlgItemMessageA(pane, kIndexFieldList, LB_RESETCONTENT, 0, 0);
        EnableControl(pane, kRemoveIndexField, false);
        EnableControl(pane, kClearIndexFields, false);
        break;
    case kCreateIndex:
        CreateIndex(state);
        break;
    case kDeleteIndex:
        DeleteIndex(state);
        break;
    default:
        break;
    }
}
