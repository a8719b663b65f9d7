// The dialogs that make and edit file links ("FILELINK") and internet links
// ("INTERNETLINK") of an entry (commands 4008 and 4009, and the link menu).
//
// Editing replaces the link's record: the new record is made and linked
// first and the old one removed after it, all in one update of the book, so
// that a failure anywhere leaves the old link as it was.
#include <cstring>
#include <string>

#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "book/shell/sectdlg_private.h"
#include "book/shell/shell_private.h"
#include "platform/res/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdDescription = 100, kIdText = 101, kIdBrowse = 120;
constexpr UINT kStrBrowseTitle = 22, kStrBrowseFilter = 25;
constexpr uint32_t kErrBadName = 68, kErrDialog = 53;
constexpr uint32_t kModeFocused = 0, kModeEntry = 1;
constexpr DWORD kBadFileName = 0x3002;
constexpr size_t kTextSize = RS_PATH_SIZE;

struct LinkDialog {
    HWND dialog{}; // set when the dialog starts (the node is found by it)
    bool internet = false;
    std::string description, text;
};

std::string ItemText(HWND dialog, int id) {
    char text[kTextSize] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void CheckOk(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDOK),
                 !ItemText(dialog, kIdDescription).empty() && !ItemText(dialog, kIdText).empty());
}

void Browse(HWND dialog) {
    char title[kTextSize] = "", filter[kTextSize] = "";
    if (LoadStringA(g.hResources, kStrBrowseTitle, title, sizeof title) <= 0)
        return;
    int n = LoadStringA(g.hResources, kStrBrowseFilter, filter, sizeof filter - 1);
    for (int i = 0; i < n; ++i)
        if (filter[i] == '|')
            filter[i] = '\0';
    char path[kTextSize - 1] = "", arguments[kTextSize] = "";
    std::string typed = ItemText(dialog, kIdText);
    if (!typed.empty() && !Link_SplitFileText(typed.c_str(), static_cast<uint32_t>(typed.size() + 1), path, arguments))
        PlClearError();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = n > 0 ? filter : nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY;
    if (GetOpenFileNameA(&ofn)) {
        SetDlgItemTextA(dialog, kIdText, path);
        return;
    }
    DWORD error = CommDlgExtendedError();
    if (error == kBadFileName)
        PlReportError(kErrBadName, path);
    else if (error)
        PlReportError(kErrDialog, "GetOpenFileNameA", static_cast<uint32_t>(error));
}

using LinkDialogs = SectionDialogContexts<LinkDialog>;

INT_PTR CALLBACK LinkDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LinkDialog *node = LinkDialogs::Find(dialog);
    if (message != WM_INITDIALOG && !node)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        node = reinterpret_cast<LinkDialog *>(lParam);
        node->dialog = dialog;
        SetDlgItemTextA(dialog, kIdDescription, node->description.c_str());
        SetDlgItemTextA(dialog, kIdText, node->internet && node->text.empty() ? "http://" : node->text.c_str());
        SendDlgItemMessageA(dialog, kIdDescription, EM_LIMITTEXT, kTextSize - 1, 0);
        SendDlgItemMessageA(dialog, kIdText, EM_LIMITTEXT, kTextSize - 1, 0);
        CheckOk(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kIdDescription:
        case kIdText:
            if (HIWORD(wParam) == EN_CHANGE)
                CheckOk(dialog);
            return TRUE;
        case kIdBrowse:
            if (!node->internet)
                Browse(dialog);
            return TRUE;
        case IDOK:
            node->description = ItemText(dialog, kIdDescription);
            node->text = ItemText(dialog, kIdText);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Makes the new link record from the dialog's texts.
MEMREC *MakeRecord(MEMFILE *file, const LinkDialog &node) {
    if (node.internet)
        return RsCreateInternetLink(file, node.description.c_str(), node.text.c_str());
    char path[kTextSize], arguments[kTextSize];
    if (!Link_SplitFileText(node.text.c_str(), static_cast<uint32_t>(node.text.size() + 1), path, arguments))
        return nullptr;
    return RsCreateFileLink(file, node.description.c_str(), path, arguments[0] ? arguments : nullptr);
}

// The dialog's texts from the record being edited.
bool ReadRecord(MEMREC *record, LinkDialog *node) {
    auto text = [record](uint32_t field) {
        const char *t = static_cast<const char *>(RsGetField(record, field));
        return t ? std::string(t) : std::string();
    };
    node->description = text(node->internet ? RS_NETLINK_DESCRIPTION : RS_FILELINK_DESCRIPTION);
    if (node->internet) {
        node->text = text(RS_NETLINK_ADDRESS);
        return !node->text.empty();
    }
    std::string path = text(RS_FILELINK_PATH), arguments = text(RS_FILELINK_ARGUMENTS);
    if (path.empty())
        return false;
    node->text = arguments.empty() ? path : "\"" + path + "\" " + arguments;
    return true;
}

int32_t Run(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, bool internet) {
    HWND owner = block->hwnd;
    HWND window = BookGetBookWindow(owner);
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile)
        return PUMP_FAILED;
    auto *old = data ? reinterpret_cast<MEMREC *>(data->word3) : nullptr;
    uint32_t mode = data ? static_cast<uint32_t>(data->word4) : kModeFocused;
    MEMREC *entry = mode == kModeEntry ? reinterpret_cast<MEMREC *>(data->word5) : nullptr;
    if (mode == kModeFocused) {
        PPUMPFOCUS focus = PumpGetFocusObject(window);
        entry = focus ? focus->record : nullptr;
        if (!entry)
            return PUMP_FAILED;
    }
    LinkDialog node;
    node.internet = internet;
    if (old && !ReadRecord(old, &node))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    int32_t r = LinkDialogs::Run(owner, internet ? "INTERNETLINK" : "FILELINK", LinkDlgProc, &node);
    if (r == 0)
        return PUMP_FAILED;
    if (r == 2)
        return PUMP_HANDLED;
    if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED ||
        !RsBeginFileUpdate(inst->hFile, 0))
        return PUMP_FAILED;
    MEMREC *made = MakeRecord(inst->hFile, node);
    bool ok = made && (!entry || Link_MakeLink(window, made, entry));
    if (ok && old) {
        ok = !ShellStageFails("LinkDialog.replace") && (!entry || RsUnlinkRecords(old, entry, RS_LINK_ENTRY)) &&
             (internet ? RsDeleteInternetLink(old) : RsDeleteFileLink(old));
    }
    uint32_t code = ok ? 0 : PlGetPendingError();
    BOOL ended = RsEndFileUpdate(inst->hFile, ok ? TRUE : FALSE);
    if (made)
        RsReleaseRecord(made, 0);
    if (entry)
        Link_UpdateUIForRecord(window, entry);
    if (!ok && code && !PlIsErrorPending())
        PlReportError(code);
    if (!ok || !ended)
        return PUMP_FAILED;
    return mode == kModeFocused ? PUMP_HANDLED : PUMP_CONTINUE;
}

} // namespace

int32_t CALLBACK ShowFileLinkDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) { return Run(block, data, false); }

int32_t CALLBACK ShowInternetLinkDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return Run(block, data, true);
}
