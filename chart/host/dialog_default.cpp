// The set-default dialog, in which the user chooses the style file and the
// subtype new charts start from, and the style list the chart dialogs share.
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/unicode.h"
#include "chart/host/chart_defaults.h"
#include "chart/host/dialogs.h"
#include "chart/host/palette_link.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kPatternString = 353;
constexpr uint32_t kExtensionChars = 255;
constexpr LONG kClipChildren = 0x06000000;

// Appends src to dst (size bytes) when all of it fits; false when not.
bool AppendWhole(char *dst, size_t size, const char *src) {
    const size_t used = std::strlen(dst), more = std::strlen(src);
    if (used + more + 1 > size)
        return false;
    std::memcpy(dst + used, src, more + 1);
    return true;
}

void CopyCut(char *dst, size_t size, const char *src) {
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = 0;
}

// A file name without its extension: cut at the last full stop unless that
// is the name's first character.
void WithoutExtension(const char *name, char *out, size_t size) {
    CopyCut(out, size, name);
    if (char *dot = std::strrchr(out, '.'); dot && dot != out)
        *dot = 0;
}

// The page block handed back to the palette and freed.
void ReleasePage() {
    uintptr_t &page = chModule().set_default_page;
    if (!page)
        return;
    chPaletteRequest(CHT_PALETTE_RELEASE_PAGE, intptr_t(page));
    GlobalFree(HGLOBAL(uint32_t(page)));
    page = 0;
}

// The dialog ended on every way out (once): the flag cleared, the page
// released, the preview dropped.
void CloseSetDefault(HWND dialog, ChtInstance *chart) {
    if (!chart->dialogs.set_default_open)
        return;
    chart->dialogs.set_default_open = 0;
    ReleasePage();
    chDeletePreview();
    chart->dialog_window = 0;
    EndDialog(dialog, 1);
}

// The palette's default-chart page opened in the dialog: made active, its
// caption the dialog's title and its size the dialog's. False when the
// palette cannot open it (the block is then released and the dialog keeps
// its own controls).
bool OpenPage(HWND dialog, ChtInstance *chart) {
    ChtModuleState &m = chModule();
    m.set_default_page = chMakeStylePageBlock(chart);
    const uintptr_t library = uintptr_t(m.language_library);
    ChtPalettePageOpen open = {CHT_PALETTE_DEFAULT_CHART_PAGE, library, library, uintptr_t(dialog), m.set_default_page,
                               &chStyleDialogPaletteCallback,  5,       1};
    const intptr_t opened = m.set_default_page ? chPaletteRequest(CHT_PALETTE_OPEN_PAGE, intptr_t(&open)) : 0;
    if (opened == 0 || opened == -1) {
        ReleasePage();
        return false;
    }
    ChtPalettePageActivate activate = {m.set_default_page, 1};
    chPaletteRequest(CHT_PALETTE_ACTIVATE_PAGE, intptr_t(&activate));
    uint16_t caption[CHT_PALETTE_PAGE_CAPTION_BYTES / 2] = {};
    ChtPalettePageInfo info = {m.set_default_page, CHT_PALETTE_PAGE_CAPTION, caption};
    chPaletteRequest(CHT_PALETTE_PAGE_INFO, intptr_t(&info));
    caption[CHT_PALETTE_PAGE_CAPTION_BYTES / 2 - 1] = 0;
    char title[CHT_PALETTE_PAGE_CAPTION_BYTES] = "";
    chUniToAnsi(title, sizeof title, caption);
    SetWindowTextA(dialog, title);
    info = {m.set_default_page, CHT_PALETTE_PAGE_WIDTH, nullptr};
    const intptr_t width = chPaletteRequest(CHT_PALETTE_PAGE_INFO, intptr_t(&info));
    info = {m.set_default_page, CHT_PALETTE_PAGE_HEIGHT, nullptr};
    const intptr_t height = chPaletteRequest(CHT_PALETTE_PAGE_INFO, intptr_t(&info));
    if (width > 0 && height > 0)
        SetWindowPos(dialog, HWND(), 0, 0, int(width + 10), int(height + 30), SWP_NOMOVE | SWP_NOZORDER);
    return true;
}

void ClipChildren(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SetWindowLongA(child, GWL_STYLE, GetWindowLongA(child, GWL_STYLE) | kClipChildren);
        UpdateWindow(child);
    }
}

void RecordStyleDirectory() {
    char directory[CHT_STYLE_PATH_BYTES] = "";
    if (chReadChartDefaults(nullptr, directory, sizeof directory, nullptr, 0) != 0 || !directory[0])
        chWriteChartSetting(CHT_STYLE_DIRECTORY_VALUE, chModule().style_directory);
}

} // namespace

void chListStyleFiles(HWND dialog, const char *pattern, char *style) {
    SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, WM_SETREDRAW, FALSE, 0);
    char found_name[CHT_STYLE_PATH_BYTES] = "";
    bool matched = false;
    WIN32_FIND_DATAA found = {};
    HANDLE search = pattern ? FindFirstFileA(pattern, &found) : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            char name[CHT_STYLE_PATH_BYTES] = "";
            WithoutExtension(found.cFileName, name, sizeof name);
            if (style[0] && lstrcmpiA(found.cFileName, style) == 0) {
                CopyCut(found_name, sizeof found_name, name);
                matched = true;
            }
            SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, WM_SETREDRAW, TRUE, 0);
    if (matched) {
        SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_SELECTSTRING, WPARAM(-1),
                            reinterpret_cast<LPARAM>(found_name));
        return;
    }
    // No style named, or none of the files is it: the first file listed.
    SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_SETCURSEL, 0, 0);
    style[0] = 0;
    const LRESULT length = SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_GETTEXTLEN, 0, 0);
    if (length > 0 && length < CHT_STYLE_PATH_BYTES)
        SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(style));
    char extension[kExtensionChars + 1] = "";
    chLoadResString(CHT_STR_STYLE_EXTENSION, extension, sizeof extension);
    AppendWhole(style, CHT_STYLE_PATH_BYTES, extension);
}

void chFillStyleList(ChtInstance *chart, HWND dialog) {
    ChtModuleState &m = chModule();
    char pattern[CHT_STYLE_PATH_BYTES] = "";
    chLoadResString(kPatternString, pattern, sizeof pattern);
    char directory[CHT_STYLE_PATH_BYTES] = "", style[CHT_STYLE_PATH_BYTES] = "";
    if (chReadChartDefaults(nullptr, directory, sizeof directory, style, sizeof style) == 0 && directory[0]) {
        CopyCut(m.style_directory, sizeof m.style_directory, directory);
    } else {
        chModuleDirectory(m.own_module, directory, sizeof directory);
        CopyCut(m.style_directory, sizeof m.style_directory, directory);
        style[0] = 0;
    }
    chAppendBackslash(directory, sizeof directory);
    if (!AppendWhole(directory, sizeof directory, pattern))
        directory[0] = 0; // a directory too long to search lists nothing
    chListStyleFiles(dialog, directory[0] ? directory : nullptr, style);
    chAppendBackslash(m.style_directory, sizeof m.style_directory);
    char path[CHT_STYLE_PATH_BYTES] = "";
    CopyCut(path, sizeof path, m.style_directory);
    if (AppendWhole(path, sizeof path, style))
        std::memcpy(chart->style_settings.file_path, path, sizeof path);
    chDrawStylePreview(dialog, chart->variant);
}

bool chTakeChosenStyle(HWND dialog, ChtInstance *chart) {
    const LRESULT index = SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return false;
    const LRESULT length = SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length <= 0 || length >= CHT_STYLE_PATH_BYTES)
        return false;
    char name[CHT_STYLE_PATH_BYTES] = "";
    SendDlgItemMessageA(dialog, CHT_DLG_STYLE_LIST, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name));
    if (!name[0])
        return false;
    char path[CHT_STYLE_PATH_BYTES] = "", extension[kExtensionChars + 1] = "";
    CopyCut(path, sizeof path, chModule().style_directory);
    chAppendBackslash(path, sizeof path);
    chLoadResString(CHT_STR_STYLE_EXTENSION, extension, sizeof extension);
    if (!AppendWhole(path, sizeof path, name) || !AppendWhole(path, sizeof path, extension))
        return false;
    std::memcpy(chart->style_settings.file_path, path, sizeof path);
    return true;
}

KST_API INT_PTR CALLBACK ChtSetDefaultDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        chart->dialogs.set_default_open = 1;
        chLoadChartDefaults(chart);
        chart->style_settings.dialog_subtype = uint16_t(chart->variant);
        chPaletteEnsureRegistered(chart);
        chart->dialog_window = uint32_t(uintptr_t(dialog));
        // Without the palette's page the dialog's own list and preview serve.
        if (OpenPage(dialog, chart))
            ClipChildren(dialog);
        chFillStyleList(chart, dialog);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint = {};
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
        chDrawStylePreview(dialog, chart->style_settings.dialog_subtype);
        return TRUE;
    }
    case CHT_WM_STYLE_CHANGED:
        // The page changed the chart's type: that is the subtype to keep.
        chart->style_settings.dialog_subtype = uint16_t(chart->variant);
        chDrawStylePreview(dialog, chart->style_settings.dialog_subtype);
        return TRUE;
    case WM_HELP:
        NotifyHostOfRequestedHelp(0);
        return TRUE;
    case WM_CLOSE:
        CloseSetDefault(dialog, chart);
        return FALSE;
    case WM_KEYUP:
        if (wparam == VK_ESCAPE)
            CloseSetDefault(dialog, chart);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case CHT_DLG_STYLE_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE && chTakeChosenStyle(dialog, chart))
                chDrawStylePreview(dialog, chart->style_settings.dialog_subtype);
            return TRUE;
        case CHT_DLG_HELP:
            NotifyHostOfRequestedHelp(0);
            return TRUE;
        case IDOK:
            // The style file chosen and the subtype shown become the defaults;
            // the directory listed is recorded when none was, so that the
            // style's name can be found again.
            RecordStyleDirectory();
            chSaveChartDefaults(chart);
            CloseSetDefault(dialog, chart);
            return TRUE;
        case IDCANCEL:
            CloseSetDefault(dialog, chart);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

void chRunSetDefaultDialog(ChtInstance *chart) {
    chRunChartDialog(chart, CHT_DIALOG_SET_DEFAULT, GetActiveWindow(), &ChtSetDefaultDlgProc);
}
