// The sound-scheme dialog "OS2SOUND": the user gives each book sound event
// (listed by its label) a wave file, tries it and stops it.
//
// The sound folder is kept unquoted; a stored path with a blank is put in
// double quotes as a whole when it is written.
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "book/common/common.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdApply = 100, kIdEvents = 102, kIdTest = 104, kIdStop = 105, kIdBrowse = 106, kIdFiles = 107,
              kIdOwnerEvents = 313;
constexpr UINT kStrNoSound = 27335, kStrFilter = 27336, kStrBrowseTitle = 27331;
constexpr uint32_t kPathSize = 260;
constexpr uint32_t kStopActive = 2;
constexpr char kLabelsKey[] = "AppEvents\\EventLabels\\";
constexpr char kWavePattern[] = "*.wav";

// The folder whose wave files the dialog lists, ending with a separator.
std::string &SoundFolder() {
    static std::string folder;
    return folder;
}

std::string Unquoted(std::string path) {
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    return path;
}

size_t LastSeparator(const std::string &path) { return path.find_last_of("\\/"); }

int SelectedEvent(HWND dialog) {
    const LRESULT sel = SendDlgItemMessageA(dialog, kIdEvents, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return -1;
    return static_cast<int>(SendDlgItemMessageA(dialog, kIdEvents, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

std::string SelectedFile(HWND dialog) {
    HWND combo = GetDlgItem(dialog, kIdFiles);
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel < 0)
        return std::string();
    char text[kPathSize] = "";
    if (SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) >= static_cast<LRESULT>(sizeof text))
        return std::string();
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

// Fills the file list for the event's sound file: its folder's wave files
// with it chosen, or the current folder's with the first chosen.
void FillFiles(HWND dialog, int event, bool chooseFirst) {
    HWND combo = GetDlgItem(dialog, kIdFiles);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(BookLoadText(kStrNoSound).c_str()));
    const std::string file = event >= 0 ? Unquoted(BookSoundFile(static_cast<uint32_t>(event))) : std::string();
    const size_t cut = LastSeparator(file);
    if (!file.empty() && cut != std::string::npos) {
        SoundFolder() = file.substr(0, cut + 1);
        const std::string pattern = SoundFolder() + kWavePattern;
        SendMessageA(combo, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(pattern.c_str()));
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(file.substr(cut + 1).c_str()));
        return;
    }
    char current[kPathSize] = "";
    GetCurrentDirectoryA(sizeof current, current);
    SoundFolder() = std::string(current) + "\\";
    SendMessageA(combo, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(kWavePattern));
    if (chooseFirst)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void WriteSound(HWND dialog) {
    const int event = SelectedEvent(dialog);
    if (event < 0)
        return;
    const std::string text = SelectedFile(dialog);
    std::string value;
    if (!text.empty() && text != BookLoadText(kStrNoSound)) {
        value = SoundFolder() + text;
        if (value.find(' ') != std::string::npos)
            value = "\"" + value + "\"";
    }
    BookWriteProfileString(GetParent(dialog), BookSoundSchemeKey(static_cast<uint32_t>(event)).c_str(), "",
                           value.c_str(), PL_STORE_USER);
}

void Browse(HWND dialog) {
    char file[kPathSize] = "";
    if (!DialogBrowseFile(dialog, kStrFilter, kStrBrowseTitle, file, sizeof file))
        return;
    const std::string path = file;
    const size_t cut = LastSeparator(path);
    SoundFolder() = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    HWND combo = GetDlgItem(dialog, kIdFiles);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(BookLoadText(kStrNoSound).c_str()));
    const std::string pattern = SoundFolder() + kWavePattern;
    SendMessageA(combo, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(pattern.c_str()));
    const LRESULT there =
        SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    if (there >= 0)
        SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(there), 0);
    const LRESULT added = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(added), 0);
}

bool InitDialog(HWND dialog) {
    char language[8] = "";
    if (!PlGetLanguageCode(language, sizeof language))
        return false;
    CharUpperA(language);
    HWND list = GetDlgItem(dialog, kIdEvents);
    for (uint32_t event = 0; event < BOOK_SOUND_EVENTS; ++event) {
        const std::string key = std::string(kLabelsKey) + language + "\\" + BookSoundEventName(event);
        char label[kPathSize] = "";
        BookGetProfileString(key.c_str(), "", "", label, sizeof label, PL_STORE_USER);
        if (!label[0]) // an event without a label is not offered
            continue;
        const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(event));
    }
    LRESULT chosen = SendDlgItemMessageA(GetParent(dialog), kIdOwnerEvents, LB_GETCURSEL, 0, 0);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(chosen < 0 ? 0 : chosen), 0);
    FillFiles(dialog, SelectedEvent(dialog), true);
    return true;
}

} // namespace

INT_PTR CALLBACK OS2Sound_MessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    HWND owner = GetParent(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!InitDialog(dialog))
            EndDialog(dialog, -1);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kIdEvents:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                FillFiles(dialog, SelectedEvent(dialog), false);
            break;
        case kIdApply:
            WriteSound(dialog);
            break;
        case IDOK:
            WriteSound(dialog);
            EndDialog(dialog, IDOK);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        case kIdTest:
            if (g.mciPlayFile)
                g.mciPlayFile(dialog, (SoundFolder() + SelectedFile(dialog)).c_str(), 0);
            break;
        case kIdStop:
            if (g.mciPlayFile)
                g.mciPlayFile(dialog, nullptr, kStopActive);
            break;
        case kIdBrowse:
            Browse(dialog);
            break;
        default:
            break;
        }
        break;
    case WM_ENTERIDLE:
        if (owner)
            SendMessageA(owner, WM_ENTERIDLE, 0, 0);
        break;
    default:
        break;
    }
    DialogAfterMessage(dialog, owner, message, wParam);
    return 0;
}
