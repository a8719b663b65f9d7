// The label layout dialog (see labellayout.h).
#include "kestrane/assist/labellayout.h"

#include <string>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/measure.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kLabelLeftStart = 3200; // the label rectangle starts this far right of the margin
constexpr UINT kPagePlacing = SWP_NOSIZE | SWP_SHOWWINDOW;
constexpr ObjectResult kLabelFrameFlag = 0x0001;

ALabelLayoutDialog *LayoutDialogOf(HWND window) {
    auto *object = reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA));
    return dynamic_cast<ALabelLayoutDialog *>(object);
}

INT_PTR CALLBACK LabelLayoutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgLabelPageCommand)
        return 0;
    if (message != WM_COMMAND)
        return DefaultDialogProc(window, message, wParam, lParam);
    ALabelLayoutDialog *d = LayoutDialogOf(window);
    if (!d || HIWORD(wParam) != 0)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        if (d->Validate())
            d->EndDialog(IDOK);
        return 1;
    case IDCANCEL:
        d->EndDialog(IDCANCEL);
        return 1;
    case kHelpButtonId:
        SendHelpCommand();
        return 1;
    default:
        return 0;
    }
}

// A length of the view in thousandths of an inch, as the page shows it.
std::string LengthText(int32_t docUnits) {
    const int32_t thousandths = MulDiv(DocUnitsToPixels(docUnits), 1000, 1440);
    char text[64] = {};
    FormatMeasureValue(AMeasure{kUnitThousandthInch, thousandths}, kUnitThousandthInch, text, sizeof text);
    return text;
}

PanelContainer *RootOf(ViewData *view) { return static_cast<PanelContainer *>(view->rootContainer); }

// The view's body object: the back-most object standing in the free space
// of the body (on a label view, the frame drawn around every label).
DesignObject *BodyObjectOf(ViewData *view) {
    ObjectTableDescriptor *table = view->objectTable;
    PanelContainer *root = RootOf(view);
    if (!table || !root)
        return nullptr;
    uint16_t seen = 0;
    for (uint16_t i = table->firstObject; i != 0 && i < table->records.size() && seen <= kMaxObjectsPerPage; ++seen) {
        DesignObject &o = table->records[i];
        if (o.proc && o.area.code == kAreaContainerBody && o.area.container == root)
            return &o;
        i = o.nextObject;
    }
    return nullptr;
}

// A label frame (a rounded rectangle marked with flag 1) takes the new
// label cell.
void FitLabelFrame(ViewData *view, RECT *cell) {
    DesignObject *frame = BodyObjectOf(view);
    if (!frame || SendObjectMessage(frame, ObjMsgGetKind, 0, 0) != ObjRoundRect)
        return;
    if (SendObjectMessage(frame, ObjMsgFlags, kMsgQuery, 0) & kLabelFrameFlag)
        SendObjectMessage(frame, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(cell));
}

} // namespace

ALabelLayoutDialog::ALabelLayoutDialog(ViewData *v, HWND parentWindow)
    : ASuperDialog(IDD_LABEL_LAYOUT, LabelLayoutDialogProc, parentWindow), view(v) {}

ALabelLayoutDialog::~ALabelLayoutDialog() {
    if (labelPage) {
        labelPage->DestroyWindow();
        delete labelPage;
    }
}

BOOL ALabelLayoutDialog::OnInitDialog() {
    labelPage = new ALabelDimensionsPage(window, IDD_LABEL_PAGE);
    HWND page = labelPage->window;
    if (!page || !view)
        return TRUE;
    labelPage->parent = window;
    labelPage->setup.unit = kUnitThousandthInch;

    auto length = [&](int id, int32_t docUnits) { SetDlgItemTextA(page, id, LengthText(docUnits).c_str()); };
    length(IDC_LABEL_WIDTH, view->labelWidth);
    length(IDC_LABEL_HEIGHT, view->labelHeight);
    // The margins are where the body starts on the page (as the page set-up
    // places it).
    length(IDC_LABEL_TOP_MARGIN, view->bodyRect.top - view->pageRect.top);
    length(IDC_LABEL_LEFT_MARGIN, view->bodyRect.left - view->pageRect.left);
    length(IDC_LABEL_GAP_ACROSS, view->labelGapX);
    length(IDC_LABEL_GAP_DOWN, view->labelGapY);
    const int32_t rowStep = view->labelHeight + view->labelGapY;
    const int32_t down = rowStep > 0 ? (view->bodyRect.bottom - view->bodyRect.top) / rowStep : 0;
    SetDlgItemInt(page, IDC_LABEL_DOWN, UINT(down > 0 ? down : 0), FALSE);
    SetDlgItemInt(page, IDC_LABEL_ACROSS, UINT(view->columnLines) + 1, FALSE);
    const bool across = view->viewFlags & kLabelFillAcross;
    CheckDlgButton(page, IDC_LABEL_ACROSS_FIRST, across ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_LABEL_DOWN_FIRST, across ? BST_UNCHECKED : BST_CHECKED);
    ShowWindow(GetDlgItem(page, IDC_LABEL_ORDER_PICTURE), across ? SW_SHOW : SW_HIDE);
    CheckDlgButton(page, IDC_LABEL_CONTINUOUS, (view->viewFlags & kLabelContinuous) ? BST_CHECKED : BST_UNCHECKED);
    HWND continuous = GetDlgItem(page, IDC_LABEL_CONTINUOUS);
    SendMessageA(page, kMsgLabelPageCommand, IDC_LABEL_CONTINUOUS, LPARAM(continuous.Value() & 0xFFFF));

    RECT place{};
    HWND frame = GetDlgItem(window, IDC_LABEL_PAGE_PLACE);
    GetWindowRect(frame, &place);
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&place), 2);
    SetWindowPos(page, HWND(), place.left, place.top, 0, 0, kPagePlacing);
    return TRUE;
}

bool ALabelLayoutDialog::Validate() {
    if (!labelPage || !labelPage->window || !view)
        return false;
    labelPage->Exchange(1);
    LabelSetup &s = labelPage->setup;
    // The view keeps its main table whatever the page's list shows.
    const PanelContainer *root = RootOf(view);
    s.mainTable = root ? root->tableNumber : s.mainTable;
    s.columnSetting = uint16_t(s.columnSetting - 1);
    if (!ValidateLabelLayout(labelPage, 0))
        return false;
    s.across = uint16_t(s.across - 1);
    s.columnSetting = s.across;
    return true;
}

uint32_t ALabelLayoutDialog::Apply() {
    if (!labelPage || !view)
        return 0;
    LabelSetup &s = labelPage->setup;
    uint32_t change = 0;
    if (PanelContainer *root = RootOf(view); root && s.mainTable != root->tableNumber) {
        change |= kLabelChangedTable;
        root->tableNumber = s.mainTable;
    }
    if (s.columnSetting != view->columnLines) {
        change |= kLabelChangedColumns;
        view->columnLines = s.columnSetting;
    }
    // The view takes over the page's printer settings; without any it keeps
    // its own.
    if (s.printerSettings && s.printerSettings != view->printerSetup) {
        if (view->printerSetup)
            GlobalFree(view->printerSetup);
        view->printerSetup = s.printerSettings;
        s.printerSettings = HGLOBAL();
    }
    change |= kLabelChangedSetup;
    const uint16_t order = s.viewFlags & kLabelFillAcross;
    if ((view->viewFlags & kLabelFillAcross) != order) {
        change |= kLabelChangedOrder;
        view->viewFlags = uint16_t((view->viewFlags & ~kLabelFillAcross) | order);
    }
    const uint16_t unit = uint16_t(s.unit);
    if (s.continuous == 1) {
        view->viewFlags |= kLabelContinuous;
        RECT r{};
        r.top = MeasureToDocUnits(s.topMargin, unit);
        r.left = MeasureToDocUnits(s.leftMargin, unit) + kLabelLeftStart;
        r.right = r.left + MeasureToDocUnits((s.labelWidth + s.gapAcross) * (int32_t(s.columnSetting) + 1), unit);
        r.bottom = r.top + MeasureToDocUnits((s.labelHeight + s.gapDown) * int32_t(s.down), unit);
        view->pageRect = view->printableRect = r;
    } else {
        view->viewFlags &= uint16_t(~kLabelContinuous);
    }
    LabelLayout layout{};
    layout.devMode = view->printerSetup;
    layout.columnsLess1 = s.columnSetting;
    layout.rows = s.down;
    layout.unit = s.unit;
    layout.labelWidth = s.labelWidth;
    layout.labelHeight = s.labelHeight;
    layout.paperCode = s.paperCode;
    layout.leftMargin = s.leftMargin;
    layout.topMargin = s.topMargin;
    layout.gapX = s.gapAcross;
    layout.gapY = s.gapDown;
    RECT changed{};
    SetPageLayoutFromSetup(view, &layout, &changed);
    FitLabelFrame(view, &changed);
    return change;
}

int32_t RunLabelLayoutDialog(ViewData *view) {
    if (!view)
        return 0;
    auto *dialog = new ALabelLayoutDialog(view, GetMessageParentWindow());
    int32_t applied = 0;
    if (dialog->DoModal() == IDOK) {
        dialog->Apply();
        applied = 1;
    }
    delete dialog;
    return applied;
}
