// The host told of the engine's dialogs, the common way a dialog is run, and
// the chart-type dialog a new chart opens with.
#include "chart/host/dialogs.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/host/chart_defaults.h"
#include "chart/props/object_text_props.h"
#include "chart/props/own_props.h"
#include "platform/kernel/registry.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kAttrOwnerWindow = 0xF00C;

// A host attribute request record {id, size, value}.
struct HostAttribute {
    uint32_t id;
    uint32_t size;
    intptr_t value;
};

// The host's colour scheme offered in box 108: checked when the host has
// one (its block handed back), hidden when not.
void OfferHostColours(HWND dialog, ChtInstance *chart) {
    uint8_t *block = nullptr;
    if (chCallHost(chart, CHT_HOST_COLOR_BLOCK, reinterpret_cast<intptr_t>(&block), 0)) {
        if (block)
            chCallHost(chart, CHT_HOST_RELEASE_COLORS, reinterpret_cast<intptr_t>(block), 0);
        CheckDlgButton(dialog, CHT_DLG_HOST_COLOURS, BST_CHECKED);
        chart->style_settings.host_colours = 1;
    } else {
        ShowWindow(GetDlgItem(dialog, CHT_DLG_HOST_COLOURS), SW_HIDE);
        chart->style_settings.host_colours = 0;
    }
}

void CloseTypeDialog(HWND dialog, ChtInstance *chart, INT_PTR result) {
    chDeletePreview();
    chart->dialogs.type_open = 0;
    chart->dialog_window = 0;
    EndDialog(dialog, result);
}

} // namespace

KST_API intptr_t NotifyHostOfDialogBoxState(int32_t open) {
    ChtInstance *chart = chCurrentChart();
    return chart ? chCallHost(chart, open ? CHT_HOST_DIALOG_OPENING : CHT_HOST_DIALOG_CLOSED, 0, 0) : 0;
}

KST_API intptr_t NotifyHostOfRequestedHelp(int32_t) {
    ChtInstance *chart = chCurrentChart();
    return chart ? chCallHost(chart, CHT_HOST_HELP, 0, 0) : 0;
}

INT_PTR chRunChartDialog(ChtInstance *chart, uint16_t template_id, HWND owner, DLGPROC procedure) {
    ChtChartScope scope(chart);
    NotifyHostOfDialogBoxState(1);
    const INT_PTR result =
        DialogBoxParamA(chModule().language_library, MAKEINTRESOURCEA(template_id), owner, procedure, 0);
    NotifyHostOfDialogBoxState(0);
    return result;
}

KST_API INT_PTR CALLBACK ChtTypeDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        chart->dialogs.type_open = 1;
        // The user's defaults: the style file, and the subtype made the chart's.
        chLoadChartDefaults(chart);
        chFillStyleList(chart, dialog);
        ShowWindow(GetDlgItem(dialog, CHT_DLG_TYPE_HIDDEN), SW_HIDE);
        chart->dialog_window = uint32_t(uintptr_t(dialog));
        OfferHostColours(dialog, chart);
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    case WM_HELP:
        NotifyHostOfRequestedHelp(0);
        return TRUE;
    case CHT_WM_STYLE_CHANGED:
        chDrawStylePreview(dialog, chart->variant);
        return TRUE;
    case WM_PAINT: {
        // Validated through a paint of its own, so that the frame's pending
        // repaint goes too; the preview is drawn after it.
        PAINTSTRUCT paint = {};
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
        chDrawStylePreview(dialog, chart->variant);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case CHT_DLG_HELP:
            NotifyHostOfRequestedHelp(0);
            return TRUE;
        case CHT_DLG_STYLE_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE) {
                chTakeChosenStyle(dialog, chart);
                chDrawStylePreview(dialog, chart->variant);
            }
            return TRUE;
        case CHT_DLG_HOST_COLOURS:
            chart->style_settings.host_colours = IsDlgButtonChecked(dialog, CHT_DLG_HOST_COLOURS) == BST_CHECKED;
            chDrawStylePreview(dialog, chart->variant);
            return TRUE;
        case IDOK:
            chart->style_settings.host_colours = IsDlgButtonChecked(dialog, CHT_DLG_HOST_COLOURS) == BST_CHECKED;
            if (chart->style_settings.host_colours)
                chApplyHostColours(chart);
            CloseTypeDialog(dialog, chart, 1);
            return TRUE;
        case IDCANCEL:
            CloseTypeDialog(dialog, chart, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool chRunChartTypeDialog(ChtInstance *chart) {
    HWND owner = HWND(chart->host_window);
    if (!owner) {
        HostAttribute attribute = {kAttrOwnerWindow, sizeof(uint32_t), 0};
        if (chCallHost(chart, CHT_HOST_ATTRIBUTE, reinterpret_cast<intptr_t>(&attribute), 0))
            owner = HWND(uint32_t(attribute.value));
        else
            owner = GetActiveWindow();
    }
    return chRunChartDialog(chart, CHT_DIALOG_CHART_TYPE, owner, &ChtTypeDlgProc) == 1;
}
