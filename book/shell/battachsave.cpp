// The attached-file save dialog: the system's file dialog with the book's
// template 1547 (the attachment's name in control 102), which saves an
// attached file of an entry back to disk. The copy is made from inside the
// dialog, when the user confirms a name: the attachment is extracted to a
// fresh temporary file, copied to the destination (after the overwrite
// question when it exists) and the temporary file removed.
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdName = 102;
constexpr UINT kTemplate = 1547;
constexpr UINT kStrTitle = 53150, kStrSave = 53151, kStrFilter = 53152, kStrFilterMark = 53153;
constexpr uint32_t kErrFileDialog = 53;
constexpr size_t kPathSize = RS_PATH_SIZE;
constexpr char kSectionLibrary[] = "ALM32S.DLL", kConfirmOverwrite[] = "AlsConfirmOverwrite";

// What the open save dialog saves.
struct Detach {
    MEMREC *record = nullptr;
    MEMLINK *link = nullptr;
    uint32_t third = 0;
};

std::string LoadText(UINT id) {
    char text[kPathSize] = "";
    LoadStringA(g.hResources, id, text, sizeof text);
    return text;
}

bool SamePath(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

// The overwrite question of the section-types library: 1 overwrite, 0 keep
// the file, -1 the question could not be asked.
int32_t MayOverwrite(HWND window, const char *destination) {
    using Confirm = BOOL (*)(HWND, LPCSTR, int32_t *, int32_t *);
    HMODULE library = GetModuleHandleA(kSectionLibrary);
    auto confirm = library ? reinterpret_cast<Confirm>(GetProcAddress(library, kConfirmOverwrite)) : nullptr;
    int32_t declined = 0, other = 0;
    if (!confirm || !confirm(window, destination, &declined, &other))
        return -1;
    return declined || other ? 0 : 1;
}

// Copies the attachment to destination; false with the condition pending.
bool Save(HWND hook, const Detach &d, const char *destination) {
    char temporary[kPathSize] = "";
    PlBeginWait();
    bool extracted = RsGetAttachment(d.record, d.link, RS_EXTRACT_TEMPORARY, temporary) != 0;
    PlEndWait();
    if (!extracted)
        return false;
    if (SamePath(temporary, destination))
        return true; // the file is there already
    VIRTUALFILE source{}, target{};
    bool ok = RsSetFileNameText(&source, nullptr, temporary) && RsSetFileNameText(&target, nullptr, destination);
    HANDLE in = ok ? RsOpenPlatformFile(&source, RS_PF_READ) : INVALID_HANDLE_VALUE;
    ok = in != INVALID_HANDLE_VALUE;
    bool copy = ok;
    if (ok && RsPlatformFileExists(&target)) {
        int32_t answer = MayOverwrite(hook, destination);
        ok = answer >= 0;
        copy = answer > 0;
    }
    if (copy) {
        // A file made here gets the user's usual permissions, not the
        // temporary copy's private ones.
        PlBeginWait();
        ok = RsPlatformFileExists(&target) || RsCreatePlatformFile(&target);
        HANDLE out = ok ? RsOpenPlatformFile(&target, RS_PF_WRITE) : INVALID_HANDLE_VALUE;
        ok = out != INVALID_HANDLE_VALUE && PlCopyFileContents(out, destination, in, temporary, -1);
        if (out != INVALID_HANDLE_VALUE)
            ok = RsClosePlatformFile(out) && ok;
        PlEndWait();
    }
    if (in != INVALID_HANDLE_VALUE)
        RsClosePlatformFile(in);
    RsDeletePlatformFile(&source);
    RsReleaseFileName(&source);
    RsReleaseFileName(&target);
    return ok;
}

UINT_PTR CALLBACK FileDetach_DlgProc(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    static Detach *detach = nullptr; // the open dialog's (it is modal)
    switch (message) {
    case WM_INITDIALOG: {
        detach = reinterpret_cast<Detach *>(reinterpret_cast<OPENFILENAMEA *>(lParam)->lCustData);
        char name[kPathSize] = "";
        if (detach && RsGetAttachmentName(detach->link, name))
            SetDlgItemTextA(hook, kIdName, name);
        PlClearError();
        HWND dialog = GetParent(hook);
        SetWindowTextA(dialog, LoadText(kStrTitle).c_str());
        SetDlgItemTextA(dialog, IDOK, LoadText(kStrSave).c_str());
        return TRUE;
    }
    case WM_NOTIFY: {
        auto *n = reinterpret_cast<OFNOTIFYA *>(lParam);
        if (!n || n->hdr.code != CDN_FILEOK || !detach)
            return FALSE;
        if (!Save(hook, *detach, n->lpOFN->lpstrFile)) {
            PlShowPendingError(hook);
            PlClearError();
        }
        return FALSE; // the dialog closes either way: a failure was told
    }
    default:
        return FALSE;
    }
}

} // namespace

int32_t ShowAttachedFileLinkDialogBox(HWND window, MEMREC *record, MEMLINK *link, uint32_t third) {
    HWND book = BookGetBookWindow(window);
    char name[kPathSize] = "";
    if (!book || !RsGetAttachmentName(link, name) || !RsAddLinkRef(link))
        return 0;
    if (record && !RsAddRecordRef(record)) {
        RsReleaseLink(link);
        return 0;
    }
    std::string filter = LoadText(kStrFilter), mark = LoadText(kStrFilterMark);
    for (char &c : filter)
        if (!mark.empty() && c == mark[0])
            c = '\0';
    filter.push_back('\0');
    Detach detach{record, link, third};
    char title[kPathSize] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = book;
    ofn.hInstance = g.hResources;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.Flags = OFN_EXPLORER | OFN_NOVALIDATE | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    ofn.lpTemplateName = MAKEINTRESOURCEA(kTemplate);
    ofn.lpfnHook = FileDetach_DlgProc;
    ofn.lCustData = reinterpret_cast<LPARAM>(&detach);
    int32_t result = GetOpenFileNameA(&ofn) ? 1 : 0;
    if (!result)
        if (DWORD error = CommDlgExtendedError())
            PlReportError(kErrFileDialog, "GetOpenFileNameA", static_cast<uint32_t>(error));
    if (record)
        RsReleaseRecord(record, 0);
    RsReleaseLink(link);
    return result;
}
