// The another-style dialog: the current chart's look shown in a preview and,
// on OK, the file it is to be saved under as a style file, chosen in the
// system's file dialog.
#include <algorithm>
#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/host/chart_defaults.h"
#include "chart/host/dialogs.h"
#include "chart/core/engine.h"
#include "chart/host/paint.h"
#include "chart/host/preview.h"
#include "chart/props/prop_dispatch.h"
#include "chart/stream/chart_stream.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kFilterString = 332, kOpenTitleString = 381;

HBITMAP style_preview{};

void DropPreview() {
    if (style_preview)
        DeleteObject(style_preview);
    style_preview = HBITMAP();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The style file path split after its last separator; both empty when the
// path is empty.
void SplitStylePath(const char *path, char *directory, char *name) {
    directory[0] = name[0] = 0;
    const char *cut = nullptr;
    for (const char *p = path; *p; ++p)
        if (IsSeparator(*p))
            cut = p + 1;
    if (!cut) {
        std::strcpy(name, path);
        return;
    }
    std::memcpy(directory, path, size_t(cut - path));
    directory[cut - path] = 0;
    std::strcpy(name, cut);
}

// The preview: the chart's style drawn at the frame's size in the default
// instance's style file, with the chart's host-colours flag.
void DrawPreview(HWND dialog, ChtInstance *chart) {
    HWND frame = GetDlgItem(dialog, CHT_DLG_PREVIEW);
    if (!frame)
        return;
    RECT box = {};
    GetWindowRect(frame, &box);
    const ChtInstance *defaults = chModule().default_instance;
    DropPreview();
    style_preview = chRenderPreview(
        uintptr_t(chModule().language_library), int16_t(box.right - box.left), int16_t(box.bottom - box.top),
        chart->variant, defaults ? defaults->style_settings.file_path : nullptr, chart->style_settings.host_colours);
    chShowPreviewBitmap(dialog, style_preview);
}

void CloseStyleDialog(HWND dialog, ChtInstance *chart, INT_PTR result) {
    DropPreview();
    chart->style_settings.dialog_subtype &= uint16_t(~CHT_STYLE_DIALOG_BUSY);
    chart->dialog_window = 0;
    EndDialog(dialog, result);
}

// OK: the file dialog in save mode over the style file's directory; a name
// chosen becomes the chart's style file (the default extension added to a
// name without a full stop).
bool ChooseStyleFile(HWND dialog, ChtInstance *chart) {
    char directory[CHT_STYLE_PATH_BYTES] = "", name[CHT_STYLE_PATH_BYTES] = "";
    SplitStylePath(chart->style_settings.file_path, directory, name);
    chart->dialogs.file_dialog_open = 1;
    const bool chosen = chRunStyleFileDialog(dialog, directory, name, 1) != 0;
    chart->dialogs.file_dialog_open = 0;
    if (!chosen)
        return false;
    char path[CHT_STYLE_PATH_BYTES] = "", extension[16] = "";
    std::strcpy(path, directory);
    if (path[0] && !IsSeparator(path[std::strlen(path) - 1]))
        std::strcat(path, "\\");
    if (!std::strchr(name, '.'))
        chLoadResString(CHT_STR_STYLE_EXTENSION, extension, sizeof extension);
    if (std::strlen(path) + std::strlen(name) + std::strlen(extension) + 1 > sizeof path)
        return false;
    std::strcat(path, name);
    std::strcat(path, extension);
    std::memcpy(chart->style_settings.file_path, path, sizeof path);
    return true;
}

} // namespace

int32_t chRunStyleFileDialog(HWND dialog, char *directory, char *name, int32_t save) {
    char title[256] = "";
    if (!save && !chLoadResString(kOpenTitleString, title, sizeof title))
        return 0;
    char filter[256] = "";
    if (!chLoadResString(kFilterString, filter, sizeof filter) || !filter[0])
        return 0;
    const char separator = filter[std::strlen(filter) - 1];
    for (char *p = filter; *p; ++p)
        if (*p == separator)
            *p = 0;
    char file[CHT_STYLE_PATH_BYTES] = "", file_title[CHT_STYLE_PATH_BYTES] = "";
    if (!save)
        std::strcpy(file, "X");
    OPENFILENAMEA record = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = dialog;
    record.lpstrFilter = filter;
    record.nFilterIndex = 1;
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    record.lpstrFileTitle = file_title;
    record.nMaxFileTitle = sizeof file_title;
    record.lpstrInitialDir = directory;
    record.lpstrTitle = save ? nullptr : title;
    record.Flags = save ? OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT : 0;
    const BOOL answer = save ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    const size_t offset = std::min<size_t>(record.nFileOffset, std::strlen(file));
    std::strcpy(name, file + offset);
    std::memcpy(directory, file, offset);
    directory[offset] = 0;
    return answer;
}

bool chChooseStyleFile(ChtInstance *chart, char *directory, char *name) {
    chart->dialogs.file_dialog_open = 1;
    const bool chosen = chRunStyleFileDialog(HWND(chart->host_window), directory, name, 0) != 0;
    chart->dialogs.file_dialog_open = 0;
    return chosen;
}

KST_API INT_PTR CALLBACK ChtMakeAnotherStyleDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, CHT_DLG_MAKE_DEFAULT, BST_UNCHECKED);
        DrawPreview(dialog, chart);
        chart->style_settings.dialog_subtype |= CHT_STYLE_DIALOG_BUSY;
        chart->dialog_window = uint32_t(uintptr_t(dialog));
        return TRUE;
    case WM_CLOSE: // the palette page closed: as Cancel
        CloseStyleDialog(dialog, chart, 0);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint = {};
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
        chShowPreviewBitmap(dialog, style_preview);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK: {
            // A chart without a style file yet starts from the user's
            // defaults (the busy mark kept).
            if (!chart->style_settings.file_path[0]) {
                const uint16_t busy = chart->style_settings.dialog_subtype & CHT_STYLE_DIALOG_BUSY;
                chLoadChartDefaults(chart);
                chart->style_settings.dialog_subtype |= busy;
            }
            const bool chosen = ChooseStyleFile(dialog, chart);
            // Box 110 makes the style the default, a cancelled file dialog
            // too.
            if (IsDlgButtonChecked(dialog, CHT_DLG_MAKE_DEFAULT) == BST_CHECKED)
                chSaveChartDefaults(chart);
            CloseStyleDialog(dialog, chart, chosen ? 1 : 0);
            return TRUE;
        }
        case IDCANCEL:
            CloseStyleDialog(dialog, chart, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

int32_t chRunAnotherStyleDialog(ChtInstance *chart, HWND owner) {
    return int32_t(chRunChartDialog(chart, CHT_DIALOG_ANOTHER_STYLE, owner, &ChtMakeAnotherStyleDlgProc));
}

int32_t chMakeAnotherStyle(ChtInstance *chart) {
    int32_t status = 2;
    if (chRunAnotherStyleDialog(chart, HWND(chart->host_window)) && chart->style_settings.file_path[0]) {
        if (chSaveToFile(chart, chart->style_settings.file_path, 1) != CHT_STREAM_OK)
            status = 5;
        chPaletteNotify(chart, CHT_PROP_STYLE_FILES);
    }
    chInvalidateAndRelayout(chart, 0);
    return status;
}

// The commands' style dialogs, the host told by the caller: the
// another-style dialog over the active window, then the chart saved as the
// chosen style (true when saved).
bool chRunStyleDialog(ChtInstance *chart, int32_t dialog) {
    if (dialog != CHT_DIALOG_ANOTHER_STYLE)
        return false;
    ChtChartScope scope(chart);
    const INT_PTR chosen = DialogBoxParamA(chModule().language_library, MAKEINTRESOURCEA(CHT_DIALOG_ANOTHER_STYLE),
                                           GetActiveWindow(), &ChtMakeAnotherStyleDlgProc, 0);
    if (chosen != 1 || !chart->style_settings.file_path[0])
        return false;
    const bool saved = chSaveToFile(chart, chart->style_settings.file_path, 1) == CHT_STREAM_OK;
    chPaletteNotify(chart, CHT_PROP_STYLE_FILES);
    return saved;
}
