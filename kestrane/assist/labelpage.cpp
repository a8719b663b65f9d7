// The label sheet page (see labelpage.h).
#include "kestrane/assist/labelpage.h"

#include <algorithm>
#include <cstdlib>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr int kLabelTextRoom = 40; // an edit's text is read through 39 characters
constexpr int32_t kLabelLeftAllowance = 3200;
constexpr int32_t kLeastLabelSize = 10; // hundredths of an inch
constexpr uint16_t kLabelMetricsMask = 0xD970;
constexpr int32_t kDefaultScreenDpi = 96;

ALabelDimensionsPage *LabelPageOf(HWND window) {
    auto *object = reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA));
    return dynamic_cast<ALabelDimensionsPage *>(object);
}

INT_PTR CALLBACK LabelPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == kMsgLabelPageCommand) {
        if (ALabelDimensionsPage *page = LabelPageOf(window))
            if (page->HandleCommand(LOWORD(wParam), HIWORD(wParam)))
                return 1;
    }
    return SubDialogProc(window, message, wParam, lParam);
}

int32_t *MeasureField(LabelSetup &s, int id) {
    switch (id) {
    case IDC_LABEL_HEIGHT:
        return &s.labelHeight;
    case IDC_LABEL_WIDTH:
        return &s.labelWidth;
    case IDC_LABEL_TOP_MARGIN:
        return &s.topMargin;
    case IDC_LABEL_LEFT_MARGIN:
        return &s.leftMargin;
    case IDC_LABEL_GAP_ACROSS:
        return &s.gapAcross;
    case IDC_LABEL_GAP_DOWN:
        return &s.gapDown;
    default:
        return nullptr;
    }
}

std::string MeasureText(int32_t value, uint16_t from, uint16_t to) {
    char text[64] = {};
    FormatMeasureValue(AMeasure{from, value}, to, text, sizeof text);
    return text;
}

} // namespace

ALabelDimensionsPage::ALabelDimensionsPage(HWND parentWindow, uint16_t templateId)
    : ASubDialog(templateId, LabelPageProc, parentWindow) {
    setup.paperCode = kLabelUserPaper;
    CreateModeless(templateId, LabelPageProc, parentWindow);
}

ALabelDimensionsPage::~ALabelDimensionsPage() {
    if (setup.printerSettings)
        GlobalFree(setup.printerSettings);
}

uint16_t ALabelDimensionsPage::EditUnit() const {
    const uint16_t unit = uint16_t(setup.unit);
    return IsKnownMeasureUnit(unit) && unit != 0 ? unit : ResolveMeasureUnit(0);
}

BOOL ALabelDimensionsPage::OnInitDialog() {
    HWND tables = GetDlgItem(window, IDC_LABEL_TABLES);
    DocumentData *d = Doc();
    FillTableList(d ? d->join : nullptr, tables, 0);
    SendMessageA(tables, CB_SETCURSEL, 0, 0);

    if (setup.printerSettings)
        GlobalFree(setup.printerSettings);
    setup = LabelSetup{};
    setup.paperCode = kLabelUserPaper;
    setup.viewFlags = kLabelViewKind;
    GetPrinterDevMode(&setup.printerSettings);
    SetDlgItemInt(window, IDC_LABEL_ACROSS, UINT(setup.columnSetting) + 1, FALSE);
    const bool across = setup.viewFlags & kLabelFillAcross;
    CheckDlgButton(window, IDC_LABEL_ACROSS_FIRST, across ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, IDC_LABEL_DOWN_FIRST, across ? BST_UNCHECKED : BST_CHECKED);
    return TRUE;
}

int32_t ALabelDimensionsPage::Exchange(int32_t save) {
    if (!save)
        return 1;
    if (IsDlgButtonChecked(window, IDC_LABEL_ACROSS_FIRST) == BST_CHECKED)
        setup.viewFlags |= kLabelFillAcross;
    else
        setup.viewFlags &= uint16_t(~kLabelFillAcross);
    const int32_t table = GetSelectedItemData(GetDlgItem(window, IDC_LABEL_TABLES));
    if (table > 0)
        setup.mainTable = uint16_t(uint32_t(table) >> 16);
    return 1;
}

int ALabelDimensionsPage::HandleCommand(int id, int code) {
    if (MeasureField(setup, id)) {
        if (code != EN_CHANGE)
            return 0;
        ReadMeasure(id);
        return 1;
    }
    switch (id) {
    case IDC_LABEL_ACROSS:
    case IDC_LABEL_DOWN:
        if (code != EN_CHANGE)
            return 0;
        ReadCount(id);
        return 1;
    case IDC_LABEL_CONTINUOUS:
        if (code != BN_CLICKED)
            return 0;
        Continuous();
        return 1;
    case IDC_LABEL_ACROSS_FIRST:
    case IDC_LABEL_DOWN_FIRST:
        // The order itself is taken when the page is collected.
        return code == BN_CLICKED ? 1 : 0;
    default:
        return 0;
    }
}

void ALabelDimensionsPage::RefuseText(int id) {
    ShowMessageById(IDS_LABEL_BAD_NUMBER, MB_ICONSTOP);
    HWND edit = GetDlgItem(window, id);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

void ALabelDimensionsPage::ReadMeasure(int id) {
    char text[kLabelTextRoom] = {};
    GetDlgItemTextA(window, id, text, sizeof text);
    int32_t *field = MeasureField(setup, id);
    if (!text[0]) {
        *field = 0;
        return;
    }
    AMeasure parsed;
    bool failed = false;
    const uint16_t unit = EditUnit();
    ParseMeasure(&parsed, text, unit, &failed);
    if (failed) {
        RefuseText(id);
        return;
    }
    if (setup.unit == 0)
        setup.unit = unit;
    *field = parsed.value;
}

void ALabelDimensionsPage::ReadCount(int id) {
    BOOL read = FALSE;
    const UINT n = GetDlgItemInt(window, id, &read, FALSE);
    if (!read || n > 0xFFFF) {
        RefuseText(id);
        return;
    }
    if (id == IDC_LABEL_ACROSS) {
        setup.across = uint16_t(n);
        setup.columnSetting = uint16_t(n);
    } else {
        setup.down = uint16_t(n);
    }
}

void ALabelDimensionsPage::Continuous() {
    HWND top = GetDlgItem(window, IDC_LABEL_TOP_MARGIN);
    if (IsDlgButtonChecked(window, IDC_LABEL_CONTINUOUS) == BST_CHECKED) {
        setup.viewFlags |= kLabelContinuous;
        setup.continuous = 1;
        const uint16_t shown = ResolveMeasureUnit(0);
        SetWindowTextA(top, MeasureText(0, shown, shown).c_str());
        setup.topMargin = 0;
        EnableWindow(top, FALSE);
    } else {
        setup.viewFlags &= uint16_t(~kLabelContinuous);
        setup.continuous = 0;
        EnableWindow(top, TRUE);
    }
}

int ValidateLabelLayout(ALabelDimensionsPage *page, int quiet) {
    if (!page)
        return 0;
    const LabelSetup &s = page->setup;
    const uint16_t unit = page->EditUnit();
    auto refuse = [&](int32_t id, int focus, auto... args) {
        if (!quiet) {
            ShowMessageById(id, MB_ICONSTOP, args...);
            if (focus)
                SetFocus(GetDlgItem(page->window, focus));
        }
        return 0;
    };

    AMeasure least{kUnitHundredthInch, kLeastLabelSize};
    const std::string leastText = MeasureText(least.value, least.unit, ResolveMeasureUnit(0));
    ConvertMeasure(&least, unit);
    if (s.labelWidth < least.value)
        return refuse(IDS_LABEL_TOO_NARROW, IDC_LABEL_WIDTH, leastText.c_str());
    if (s.labelHeight < least.value)
        return refuse(IDS_LABEL_TOO_LOW, IDC_LABEL_HEIGHT, leastText.c_str());

    auto doc = [&](int32_t v) { return MeasureToDocUnits(v, unit); };
    const int32_t width = doc(s.labelWidth), height = doc(s.labelHeight);
    const int32_t gapAcross = doc(s.gapAcross), gapDown = doc(s.gapDown);
    const bool continuous = s.continuous != 0;
    RECT sheet{}, printable{};
    if (continuous) {
        sheet.top = doc(s.topMargin);
        sheet.left = doc(s.leftMargin) + kLabelLeftAllowance;
        sheet.right = sheet.left + (int32_t(s.across) * (width + gapAcross) - gapAcross);
        sheet.bottom = sheet.top + (int32_t(s.down) * (height + gapDown) - gapDown);
        printable = sheet;
    }
    const ViewData *v = View();
    const int32_t dpiX = v && v->screenDpiX > 0 ? v->screenDpiX : kDefaultScreenDpi;
    const int32_t dpiY = v && v->screenDpiY > 0 ? v->screenDpiY : kDefaultScreenDpi;
    const uint16_t flags =
        uint16_t((continuous ? uint16_t(kLabelContinuous) : uint16_t(0)) | (s.viewFlags & kLabelMetricsMask));
    HGLOBAL settings = s.printerSettings;
    POINT dpi{}, extent{};
    ComputeViewPageMetrics(flags, &settings, dpiX, dpiY, &dpi, &sheet, &extent, &printable, settings ? 1 : 0);
    // The body keeps the larger printable margin on both sides, as a view's
    // does.
    const int32_t dx = std::max(printable.left - sheet.left, sheet.right - printable.right);
    const int32_t dy = std::max(printable.top - sheet.top, sheet.bottom - printable.bottom);
    const int32_t bodyWidth = std::max<int32_t>(0, sheet.right - sheet.left - 2 * dx);
    const int32_t bodyHeight = std::max<int32_t>(0, sheet.bottom - sheet.top - 2 * dy);

    const int32_t rows = height > 0 ? bodyHeight / height : 0;
    const int32_t columns = width > 0 ? bodyWidth / width : 0;
    const std::string widthText = MeasureText(s.labelWidth, unit, unit);
    const std::string heightText = MeasureText(s.labelHeight, unit, unit);
    if (rows == 0 || columns == 0)
        return refuse(IDS_LABEL_NONE_FIT, 0, widthText.c_str(), heightText.c_str());
    if (!continuous && s.down > rows)
        return refuse(IDS_LABEL_SHEET_DOWN, 0, int32_t(s.down), rows);
    if (!continuous && s.across > columns)
        return refuse(IDS_LABEL_SHEET_ACROSS, 0, int32_t(s.across), std::min<int32_t>(columns, kLabelMostAcross));
    // A negative gap as large as the label leaves no step between labels.
    const int32_t stepAcross = gapAcross + width, stepDown = gapDown + height;
    const int32_t columnsWithGaps = stepAcross > 0 ? std::max<int32_t>(0, gapAcross + bodyWidth) / stepAcross : 0;
    const int32_t rowsWithGaps = stepDown > 0 ? std::max<int32_t>(0, gapDown + bodyHeight) / stepDown : 0;
    if (columnsWithGaps == 0 || rowsWithGaps == 0)
        return refuse(IDS_LABEL_NONE_FIT_GAPS, 0, widthText.c_str(), heightText.c_str());
    if (s.down == 0 || s.down > rowsWithGaps)
        return refuse(IDS_LABEL_DOWN_RANGE, 0, int32_t(s.down), rowsWithGaps);
    if (s.across == 0 || s.across > columnsWithGaps)
        return refuse(IDS_LABEL_ACROSS_RANGE, 0, int32_t(s.across),
                      std::min<int32_t>(columnsWithGaps, kLabelMostAcross));
    if (s.across >= kLabelMostAcross)
        return refuse(IDS_LABEL_TOO_MANY_ACROSS, 0, int32_t(kLabelMostAcross));
    return 1;
}
