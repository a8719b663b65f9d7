// The label sheet page (see labelpage.h).
#include "kestrane/assist/labelpage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/page_setup.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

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
    if (message == WM_PAINT) {
        if (ALabelDimensionsPage *page = LabelPageOf(window)) {
            PAINTSTRUCT ps{};
            HDC dc = BeginPaint(window, &ps);
            if (dc)
                page->Paint(dc, ps.rcPaint);
            EndPaint(window, &ps);
            return 1;
        }
    }
    if (message == WM_COMMAND || message == kMsgLabelPageCommand) {
        if (ALabelDimensionsPage *page = LabelPageOf(window))
            if (page->HandleCommand(LOWORD(wParam), HIWORD(wParam))) {
                if (page->owner)
                    page->owner->OnControlNotify(LOWORD(wParam), HIWORD(wParam));
                return 1;
            }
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

constexpr int kStoredNameRoom = 255; // a stored label's name is read through 254 characters
constexpr LPARAM kStoredLabelBit = 0x10000;
constexpr int kArrangementStyle = 0x4000000B;
constexpr COLORREF kSheetDoesNotFit = RGB(255, 0, 0);
// The preview's scale: dialog base units over these.
constexpr int32_t kPreviewScaleX = 37, kPreviewScaleY = 74;

// The suggested name of stored label n (text 768 with n).
std::string StoredLabelName(int32_t n) {
    const std::string pattern = LoadTextString(IDS_SECTION_LABEL);
    char name[128] = {};
    MsgArg arg(n);
    FormatMessageText(pattern.c_str(), &arg, 1, name, sizeof name);
    return name;
}

// The entry of the stored labels' box whose name begins with text (in any
// case); CB_ERR for none. An empty text names no entry: it would otherwise
// find the first one, and Replace or Delete would act on a label the user
// did not name.
LRESULT FindStoredLabel(HWND box, const std::string &text) {
    if (text.empty())
        return CB_ERR;
    return SendMessageA(box, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
}

std::string WindowText(HWND window, int room) {
    std::string text(size_t(room), '\0');
    GetWindowTextA(window, text.data(), room);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The rectangle of a page control in the page's client coordinates.
RECT ControlRect(HWND page, int id) {
    RECT r{};
    HWND control = GetDlgItem(page, id);
    if (!control)
        return r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND(), page, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

std::string MeasureText(int32_t value, uint16_t from, uint16_t to) {
    char text[64] = {};
    FormatMeasureValue(AMeasure{from, value}, to, text, sizeof text);
    return text;
}

} // namespace

int FillStoredLabelList(HWND combo) {
    const int32_t count = ReadIniInt(IDK_LABEL_COUNT, 0);
    int added = 0;
    for (int32_t n = 1; n <= count; ++n) {
        char name[80] = {};
        if (ReadStoredLabelName(n, name, sizeof name) <= 0)
            continue;
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (at >= 0) {
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(n) | kStoredLabelBit);
            ++added;
        }
    }
    return added;
}

int32_t NextFreeLabelNumber() {
    const int32_t count = ReadIniInt(IDK_LABEL_COUNT, 0);
    for (int32_t n = 1; n <= count; ++n) {
        StoredLabel label{};
        if (!ReadStoredLabel(n, &label) || label.width == 0)
            return n;
    }
    return std::max<int32_t>(count, 0) + 1;
}

ALabelDimensionsPage::ALabelDimensionsPage(HWND parentWindow, uint16_t templateId)
    : ASubDialog(templateId, LabelPageProc, parentWindow) {
    setup.paperCode = kLabelUserPaper;
    if (HMODULE module = AppState().languageModule)
        sheetPicture_ = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_LABEL_SHEET));
    CreateModeless(templateId, LabelPageProc, parentWindow);
}

ALabelDimensionsPage::ALabelDimensionsPage(AAssistantDialog *ownerDialog, uint16_t templateId)
    : ASubDialog(templateId, LabelPageProc, BaseDialog::GetHwnd(ownerDialog)), owner(ownerDialog) {
    setup.paperCode = kLabelUserPaper;
    if (HMODULE module = AppState().languageModule)
        sheetPicture_ = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_LABEL_SHEET));
    CreateModeless(templateId, LabelPageProc, BaseDialog::GetHwnd(ownerDialog));
}

ALabelDimensionsPage::~ALabelDimensionsPage() {
    if (setup.printerSettings)
        GlobalFree(setup.printerSettings);
    if (sheetPicture_)
        DeleteObject(sheetPicture_);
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
    placedFields = 0;
    viewName.clear();
    GetPrinterDevMode(&setup.printerSettings);
    SetDlgItemInt(window, IDC_LABEL_ACROSS, UINT(setup.columnSetting) + 1, FALSE);
    const bool across = setup.viewFlags & kLabelFillAcross;
    CheckDlgButton(window, IDC_LABEL_ACROSS_FIRST, across ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, IDC_LABEL_DOWN_FIRST, across ? BST_UNCHECKED : BST_CHECKED);

    HWND stored = GetDlgItem(window, IDC_LABEL_STORED);
    SendMessageA(stored, CB_RESETCONTENT, 0, 0);
    FillStoredLabelList(stored);
    nextLabelNumber = NextFreeLabelNumber();
    SetWindowTextA(stored, StoredLabelName(nextLabelNumber).c_str());
    UpdateStoredLabelButtons();

    if (RegisterTransBitmapClass() &&
        arrangement_.CreateTransBitmap(window, ControlRect(window, IDC_LABEL_ORDER_PICTURE), 0)) {
        SetWindowLongA(arrangement_.Window(), GWL_STYLE, kArrangementStyle);
        ShowArrangement(across);
    }
    return TRUE;
}

void ALabelDimensionsPage::ShowArrangement(bool acrossFirst) {
    arrangement_.Invalidate(true);
    arrangement_.SetBitmap(acrossFirst ? IDB_LABEL_ACROSS_FIRST : IDB_LABEL_DOWN_FIRST);
}

void ALabelDimensionsPage::InvalidateControl(int id) {
    const RECT r = ControlRect(window, id);
    InvalidateRect(window, &r, TRUE);
}

void ALabelDimensionsPage::UpdateStoredLabelButtons() {
    HWND stored = GetDlgItem(window, IDC_LABEL_STORED);
    const std::string text = WindowText(stored, kStoredNameRoom);
    const LRESULT found = FindStoredLabel(stored, text);
    if (found == CB_ERR && text.empty())
        return;
    EnableWindow(GetDlgItem(window, IDC_LABEL_STORE_ADD), found == CB_ERR);
    EnableWindow(GetDlgItem(window, IDC_LABEL_STORE_REPLACE), found != CB_ERR);
    EnableWindow(GetDlgItem(window, IDC_LABEL_STORE_DELETE), found != CB_ERR);
}

void ALabelDimensionsPage::SaveStoredLabel(int number) {
    HWND stored = GetDlgItem(window, IDC_LABEL_STORED);
    const std::string name = WindowText(stored, kStoredNameRoom);
    const LabelSetup &s = setup;
    const StoredLabel label{int32_t(s.continuous), s.labelWidth, s.labelHeight, int32_t(s.across), int32_t(s.down),
                            s.topMargin,           s.leftMargin, s.gapAcross,   s.gapDown,         s.unit};
    WriteStoredLabel(number, name.c_str(), label);
    if (ReadIniInt(IDK_LABEL_COUNT, 0) < number)
        WriteIniInt(IDK_LABEL_COUNT, number);
    const LRESULT at = SendMessageA(stored, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at >= 0)
        SendMessageA(stored, CB_SETITEMDATA, WPARAM(at), LPARAM(number) | kStoredLabelBit);
    SetWindowTextA(stored, name.c_str());
    nextLabelNumber = NextFreeLabelNumber();
    UpdateStoredLabelButtons();
    SetFocus(GetDlgItem(window, IDC_LABEL_STORE_REPLACE));
}

int ALabelDimensionsPage::TakeNamedStoredLabel(std::string *name) {
    HWND stored = GetDlgItem(window, IDC_LABEL_STORED);
    *name = WindowText(stored, kStoredNameRoom);
    const LRESULT found = FindStoredLabel(stored, *name);
    if (found == CB_ERR)
        return 0;
    const int number = int(SendMessageA(stored, CB_GETITEMDATA, WPARAM(found), 0) & 0xFFFF);
    SendMessageA(stored, CB_DELETESTRING, WPARAM(found), 0);
    return number;
}

void ALabelDimensionsPage::ReplaceStoredLabel() {
    std::string name;
    const int number = TakeNamedStoredLabel(&name);
    if (!number)
        return;
    SetWindowTextA(GetDlgItem(window, IDC_LABEL_STORED), name.c_str());
    SaveStoredLabel(number);
}

void ALabelDimensionsPage::DeleteStoredLabel() {
    std::string name;
    const int number = TakeNamedStoredLabel(&name);
    if (!number)
        return;
    RemoveStoredLabel(number);
    UpdateStoredLabelButtons();
    SetFocus(GetDlgItem(window, IDC_LABEL_STORE_ADD));
}

void ALabelDimensionsPage::LoadStoredLabel() {
    HWND stored = GetDlgItem(window, IDC_LABEL_STORED);
    const LRESULT chosen = SendMessageA(stored, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return;
    const int number = int(SendMessageA(stored, CB_GETITEMDATA, WPARAM(chosen), 0) & 0xFFFF);
    StoredLabel label{};
    // A label whose section is gone loads nothing.
    if (!ReadStoredLabel(number, &label))
        return;
    EnableWindow(GetDlgItem(window, IDC_LABEL_STORE_ADD), FALSE);
    EnableWindow(GetDlgItem(window, IDC_LABEL_STORE_REPLACE), TRUE);
    EnableWindow(GetDlgItem(window, IDC_LABEL_STORE_DELETE), TRUE);
    // A unit the settings hold wrongly leaves the page's unit to choose.
    const bool known = label.unit >= kUnitTenthMm && label.unit <= kUnitThousandthInch;
    setup.unit = known ? label.unit : 0;
    const uint16_t unit = EditUnit();
    const std::pair<int, int32_t> lengths[] = {
        {IDC_LABEL_WIDTH, label.width},          {IDC_LABEL_HEIGHT, label.height},
        {IDC_LABEL_TOP_MARGIN, label.topMargin}, {IDC_LABEL_LEFT_MARGIN, label.leftMargin},
        {IDC_LABEL_GAP_ACROSS, label.hGap},      {IDC_LABEL_GAP_DOWN, label.vGap},
    };
    for (const auto &[id, value] : lengths)
        SetDlgItemTextA(window, id, MeasureText(value, unit, unit).c_str());
    SetDlgItemInt(window, IDC_LABEL_ACROSS, UINT(std::max(label.across, 0)), FALSE);
    SetDlgItemInt(window, IDC_LABEL_DOWN, UINT(std::max(label.down, 0)), FALSE);
    if (label.continuous == 0 || label.continuous == 1)
        CheckDlgButton(window, IDC_LABEL_CONTINUOUS, label.continuous ? BST_CHECKED : BST_UNCHECKED);
    Continuous();
}

void ALabelDimensionsPage::PrinterSetup() {
    HGLOBAL mode = setup.printerSettings;
    int changed = 0;
    if (!RunPageSetup(&mode, &changed))
        return;
    setup.printerSettings = mode;
    if (changed) {
        HGLOBAL faces = HGLOBAL();
        CollectUsedTypefaces(0, &faces);
        SetUpPrinterDC(0);
        RelayoutAllDocuments(faces);
    }
    ValidateLabelLayout(this, 0);
}

void ALabelDimensionsPage::Paint(HDC dc, const RECT &update) {
    RECT meet{};
    const RECT preview = ControlRect(window, IDC_LABEL_PREVIEW);
    if (IntersectRect(&meet, &update, &preview))
        DrawLabelSheetPreview(dc, update);
    const RECT picture = ControlRect(window, IDC_LABEL_SHEET_PICTURE);
    if (sheetPicture_ && IntersectRect(&meet, &update, &picture)) {
        BITMAP info{};
        GetObjectA(sheetPicture_, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, sheetPicture_);
        BitBlt(dc, picture.left, picture.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

void ALabelDimensionsPage::DrawLabelSheetPreview(HDC dc, const RECT &update) {
    const RECT preview = ControlRect(window, IDC_LABEL_PREVIEW);
    HPEN red = ValidateLabelLayout(this, 1) ? HPEN() : CreatePen(PS_SOLID, 1, kSheetDoesNotFit);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
    HGDIOBJ oldPen = SelectObject(dc, red ? HGDIOBJ(red) : GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, preview.left, preview.top, preview.right, preview.bottom);

    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    SetViewportOrgEx(dc, preview.left, preview.top, nullptr);
    SetMapMode(dc, EditUnit());
    const LONG base = GetDialogBaseUnits();
    const int32_t bx = LOWORD(base), by = HIWORD(base);
    const LabelSetup &s = setup;
    for (int32_t i = 0; i < s.down; ++i) {
        for (int32_t j = 0; j < s.across; ++j) {
            const int64_t x = s.leftMargin + int64_t(j) * (s.labelWidth + s.gapAcross);
            const int64_t y = s.topMargin + int64_t(i) * (s.labelHeight + s.gapDown);
            Rectangle(dc, int(x * bx / kPreviewScaleX), int(-y * by / kPreviewScaleY),
                      int((x + s.labelWidth) * bx / kPreviewScaleX), int(-(y + s.labelHeight) * by / kPreviewScaleY));
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    RestoreDC(dc, saved);
    if (red)
        DeleteObject(red);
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
        if (code != BN_CLICKED)
            return 0;
        ShowArrangement(id == IDC_LABEL_ACROSS_FIRST);
        return 1;
    case IDC_LABEL_PRINTER:
        if (code != BN_CLICKED)
            return 0;
        PrinterSetup();
        return 1;
    case IDC_LABEL_STORE_ADD:
    case IDC_LABEL_STORE_REPLACE:
    case IDC_LABEL_STORE_DELETE:
        if (code != BN_CLICKED)
            return 0;
        if (id == IDC_LABEL_STORE_ADD)
            SaveStoredLabel(nextLabelNumber);
        else if (id == IDC_LABEL_STORE_REPLACE)
            ReplaceStoredLabel();
        else
            DeleteStoredLabel();
        return 1;
    case IDC_LABEL_STORED:
        if (code == CBN_EDITCHANGE)
            UpdateStoredLabelButtons();
        else if (code == CBN_SELCHANGE)
            LoadStoredLabel();
        else
            return 0;
        return 1;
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
    InvalidateControl(IDC_LABEL_PREVIEW);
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
    InvalidateControl(IDC_LABEL_PREVIEW);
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
