// The helpers the book's own modal dialogs share.
#include "book/shell/dialogkit.h"

#include <string>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "book/common/common.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr DWORD kBrowseFlags = 0x180C; // hide read-only, keep the directory, path and file must exist
constexpr uint32_t kErrBrowseFailed = 53;

} // namespace

bool DialogAnswerHelp(HWND dialog, UINT message, LPARAM lParam, uint32_t file, INT_PTR topic) {
    if (message == 0 || message != g.helpMessage)
        return false;
    if (auto *request = reinterpret_cast<BookHelpRequest *>(lParam))
        *request = BookHelpRequest{g.hResources, file, 0};
    SetWindowLongA(dialog, DWL_MSGRESULT, topic);
    return true;
}

void DialogAfterMessage(HWND dialog, HWND owner, UINT message, WPARAM wParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    if (PlIsErrorPending())
        PlShowPendingError(IsWindow(dialog) ? dialog : owner);
}

bool DialogBrowseFile(HWND owner, UINT filterId, UINT titleId, char *file, uint32_t size) {
    std::string filter = BookLoadText(filterId);
    const std::string title = BookLoadText(titleId);
    if (!filter.empty()) {
        const char separator = filter.back();
        for (char &c : filter)
            if (c == separator)
                c = '\0';
    }
    filter.push_back('\0');
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = owner;
    open.lpstrFilter = filter.c_str();
    open.nFilterIndex = 1;
    open.lpstrFile = file;
    open.nMaxFile = size;
    open.lpstrTitle = title.c_str();
    open.Flags = kBrowseFlags;
    if (GetOpenFileNameA(&open))
        return true;
    if (DWORD error = CommDlgExtendedError())
        PlReportError(kErrBrowseFailed, static_cast<uint32_t>(error));
    return false;
}
