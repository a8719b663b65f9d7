// Error reports (error_report.h).
#include "chart/core/error_report.h"

#include "chart/core/engine.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t kTextBytes = 256;
constexpr uint32_t kMessageStyle = 48; // exclamation icon, OK button

void LoadText(uint32_t id, char *out) {
    out[0] = 0;
    chLoadResString(id, out, kTextBytes);
}

} // namespace

uint32_t chReportText(int32_t code) {
    switch (code) {
    case CHT_REPORT_TOO_MANY_SERIES:
        return 189;
    case CHT_REPORT_OPERATION:
        return 191;
    case CHT_REPORT_TOO_MANY_SPOKES:
        return 333;
    case CHT_REPORT_NO_PICTURE:
        return 334;
    default:
        return 0;
    }
}

int32_t chReportError(ChtInstance *chart, int32_t code) {
    const uint32_t text_id = chReportText(code);
    if (!chart || text_id == 0)
        return code;
    const uint32_t window = chHostWindow(chart);
    if (!window) {
        chSetPendingError(chart, code);
        return code;
    }
    char text[kTextBytes], title[kTextBytes];
    LoadText(text_id, text);
    LoadText(CHT_STR_REPORT_TITLE, title);
    return MessageBoxA(GetParent(HWND(window)), text, title, kMessageStyle);
}

void chSetPendingError(ChtInstance *chart, int32_t code) {
    if (chart)
        chart->pending_error = uint16_t(code);
}

void chClearPendingError(ChtInstance *chart) { chSetPendingError(chart, 0); }

void chReportPendingError(ChtInstance *chart) {
    if (!chart || chart->pending_error == 0)
        return;
    // Cleared first: without a host window the report keeps it again.
    const int32_t code = chart->pending_error;
    chClearPendingError(chart);
    chReportError(chart, code);
}
