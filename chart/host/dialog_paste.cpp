// The paste-special dialog: the four paste options a paste asks for.
#include "chart/host/dialogs.h"
#include "chart/core/engine.h"
#include "chart/host/paste_data.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"

KST_API INT_PTR CALLBACK ChtPasteSpecialDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        chart->dialogs.paste_open = 1;
        CheckDlgButton(dialog, CHT_DLG_MAKE_DEFAULT, BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            uint8_t *options = chart->dialogs.paste_options;
            for (int i = 0; i < 4; ++i)
                options[i] = IsDlgButtonChecked(dialog, CHT_DLG_PASTE_BOXES[i]) == BST_CHECKED;
            // Values pasted over a chart whose series are all linked come
            // as links too.
            if (options[CHT_PASTE_OPTION_VALUES] && chAllSeriesLinked(chart))
                options[CHT_PASTE_OPTION_LINK] = 1;
            chart->dialogs.paste_open = 0;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            chart->dialogs.paste_open = 0;
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int32_t chRunPasteSpecialDialog(ChtInstance *chart) {
    return int32_t(
        chRunChartDialog(chart, CHT_DIALOG_PASTE_SPECIAL, HWND(chart->host_window), &ChtPasteSpecialDlgProc));
}
