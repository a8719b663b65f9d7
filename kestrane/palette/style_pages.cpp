// The object and options pages of the style dialog.
#include "kestrane/palette/style_pages.h"

#include <vector>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

// Line kinds of the styles by item of the line-kind combo (the combo's
// order is not the kinds' order).
constexpr int32_t kKindOfItem[kStyleLineKindItems] = {0, 2, 1, 7, 3, 4, 5, 6};
constexpr UINT kBehindPlaceholder = SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE; // 0x1B

int ItemOfKind(int32_t kind) {
    for (int i = 0; i < kStyleLineKindItems; ++i)
        if (kKindOfItem[i] == kind)
            return i;
    return -1;
}

std::vector<AStylePage *> &StylePageObjects() {
    static std::vector<AStylePage *> pages;
    return pages;
}

bool PageChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

LRESULT ComboSelection(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0); }

void SelectComboItem(HWND dialog, int id, LRESULT item) {
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(item), 0);
}

void AddComboTexts(HWND dialog, int id, int first, int count) {
    for (int i = 0; i < count; ++i)
        SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, LPARAM(LoadTextString(first + i).c_str()));
}

// The default line width of the program (setting 339, read at start-up).
uint16_t DefaultLineWidth() { return uint16_t(AppState().defaultLineWidth & 0xFFFF); }

} // namespace

void SetCheckFromThreeState(HWND dialog, int controlId, ThreeState state) {
    CheckDlgButton(dialog, controlId,
                   state == ThreeState::On    ? BST_CHECKED
                   : state == ThreeState::Off ? BST_UNCHECKED
                                              : BST_INDETERMINATE);
}

ThreeState ThreeStateFromCheck(HWND dialog, int controlId) {
    const UINT checked = IsDlgButtonChecked(dialog, controlId);
    return checked == BST_INDETERMINATE ? ThreeState::Mixed : checked == BST_CHECKED ? ThreeState::On : ThreeState::Off;
}

// ---- the page object

AStylePage::AStylePage(HWND parentWindow) : stepSlot(-1), parent(parentWindow) {
    for (int32_t &slot : colorSlots)
        slot = -1;
    StylePageObjects().push_back(this);
}

AStylePage::~AStylePage() {
    delete pageDialog; // its window goes, which releases the palette controls
    pageDialog = nullptr;
    ReleaseControls();
    auto &pages = StylePageObjects();
    for (auto it = pages.begin(); it != pages.end(); ++it)
        if (*it == this) {
            pages.erase(it);
            break;
        }
}

AStylePage *AStylePage::OfWindow(HWND window) {
    for (AStylePage *page : StylePageObjects())
        if (page->pageDialog && page->pageDialog->window == window)
            return page;
    return nullptr;
}

void AStylePage::CreatePage(uint16_t templateId, DLGPROC procedure) {
    pageDialog = new ASubDialog(templateId, procedure, parent);
    if (!pageDialog->CreateModeless(templateId, procedure, parent))
        pageDialog->window = HWND();
}

void AStylePage::ReleaseControls() {
    for (int32_t &slot : colorSlots) {
        if (slot != -1)
            DestroyPaletteColorControl(slot);
        slot = -1;
    }
    if (stepSlot != -1)
        DestroyPaletteStepControl(stepSlot);
    stepSlot = -1;
}

void AStylePage::PlaceColourControl(int index, int placeholder) {
    HWND page = Window();
    HWND holder = page ? GetDlgItem(page, placeholder) : HWND();
    if (!holder || colorSlots[index] != -1)
        return;
    ShowWindow(holder, SW_HIDE);
    EnableWindow(holder, FALSE);
    RECT r{};
    GetWindowRect(holder, &r);
    POINT at{r.left, r.top};
    ScreenToClient(page, &at);
    colorSlots[index] =
        CreatePaletteColorControl(page, uint16_t(placeholder), at.x, at.y, r.right - r.left, r.bottom - r.top);
    if (HWND made = GetPaletteColorWindow(colorSlots[index]))
        SetWindowPos(made, holder, 0, 0, 0, 0, kBehindPlaceholder);
}

void AStylePage::ShowColour(int index, uint32_t colour) {
    if (colorSlots[index] == -1)
        return;
    SetPaletteColorValue(colorSlots[index], GetNearestPaletteColorIndex(colour));
    shownColours[index] = colour;
    shownIndices[index] = GetPaletteColorByIndex(colorSlots[index]);
}

uint32_t AStylePage::ColourOf(int index) const {
    if (colorSlots[index] == -1)
        return GetPaletteColorRgb(0);
    const int32_t entry = GetPaletteColorByIndex(colorSlots[index]);
    return entry == shownIndices[index] ? shownColours[index] : GetPaletteColorRgb(entry);
}

// ---- object pages

AStyleObjectPage::AStyleObjectPage(HWND parentWindow) : AStyleObjectPage(parentWindow, kStyleObjectPageTemplate) {}

AStyleObjectPage::AStyleObjectPage(HWND parentWindow, uint16_t templateId) : AStylePage(parentWindow) {
    CreatePage(templateId, StyleObjectPageProc);
    if (HWND page = Window()) {
        AddComboTexts(page, kStyleLineKindCombo, kStyleLineKindText, kStyleLineKindItems);
        SelectComboItem(page, kStyleLineKindCombo, 0);
        AddComboTexts(page, kStyleLineWidthCombo, IDS_LINE_WIDTH_FIRST, kStyleLineWidthItems);
    }
}

AStyleFirstObjectPage::AStyleFirstObjectPage(HWND parentWindow)
    : AStyleObjectPage(parentWindow, kStyleFirstObjectPageTemplate) {}

void AStyleObjectPage::LoadFrom(const AStyleSheet &style) {
    HWND page = Window();
    if (!page)
        return;
    const AObjectStyle &shown = Shown(style);
    const int placeholders[3] = {kStyleFillPlaceholder, kStyleLinePlaceholder, kStyleShadowPlaceholder};
    const uint32_t colours[3] = {shown.fill, shown.line, shown.shadow};
    for (int i = 0; i < 3; ++i) {
        PlaceColourControl(i, placeholders[i]);
        ShowColour(i, colours[i]);
    }
    // The width shows only when the table holds it exactly: another width
    // shows no entry and is kept when stored back.
    const int item = ItemOfKind(shown.border.lineStyle);
    SelectComboItem(page, kStyleLineKindCombo, item);
    HWND widths = GetDlgItem(page, kStyleLineWidthCombo);
    if (item == 0) {
        const int32_t entry = LineWidthIndex(shown.border.width);
        const bool exact = entry < kStyleLineWidthItems && LineWidthEntry(entry) == shown.border.width;
        SelectComboItem(page, kStyleLineWidthCombo, exact ? entry : -1);
        EnableWindow(widths, TRUE);
    } else {
        SelectComboItem(page, kStyleLineWidthCombo, -1);
        EnableWindow(widths, FALSE);
    }
    for (int side = 0; side < 5; ++side)
        CheckDlgButton(page, kStyleFirstSideBox + side, (shown.sides.sides >> side) & 1 ? BST_CHECKED : BST_UNCHECKED);
    if (IsFirst()) {
        const ThreeState inverse = shown.option1 == ThreeState::On    ? ThreeState::Off
                                   : shown.option1 == ThreeState::Off ? ThreeState::On
                                                                      : ThreeState::Mixed;
        SetCheckFromThreeState(page, kStyleTransparentBox, inverse);
        if (GetDlgItem(page, kStyleSetting1Box))
            SetCheckFromThreeState(page, kStyleSetting1Box, style.options[0]);
    }
    InvalidateRect(widths, nullptr, FALSE);
}

void AStyleObjectPage::StoreInto(AStyleSheet *style) {
    HWND page = Window();
    if (!page || !style)
        return;
    AObjectStyle &out = Edited(style);
    out.defined |= AObjectStyle::kFill | AObjectStyle::kLine | AObjectStyle::kShadow | AObjectStyle::kLineWidth;
    out.fill = ColourOf(0);
    out.line = ColourOf(1);
    out.shadow = ColourOf(2);
    if (!IsFirst())
        out.defined &= uint8_t(~(AObjectStyle::kText | AObjectStyle::kText2));
    const LRESULT item = ComboSelection(page, kStyleLineKindCombo);
    if (item == 0) {
        out.border.lineStyle = 0;
        const LRESULT entry = ComboSelection(page, kStyleLineWidthCombo);
        if (entry >= 0)
            out.border.width = uint16_t(LineWidthEntry(int(entry)) & 0xFFFF);
    } else if (item > 0 && item < kStyleLineKindItems) {
        out.border.lineStyle = kKindOfItem[item];
        out.border.width = DefaultLineWidth();
    }
    if (IsFirst()) {
        const ThreeState shown = ThreeStateFromCheck(page, kStyleTransparentBox);
        out.option1 = shown == ThreeState::On    ? ThreeState::Off
                      : shown == ThreeState::Off ? ThreeState::On
                                                 : ThreeState::Mixed;
    }
    out.defined |= AObjectStyle::kSides;
    uint8_t sides = out.sides.sides & uint8_t(~ABorder::kMask);
    for (int side = 0; side < 5; ++side)
        if (PageChecked(page, kStyleFirstSideBox + side))
            sides |= uint8_t(1 << side);
    out.sides.sides = sides;
    if (IsFirst() && GetDlgItem(page, kStyleSetting1Box))
        style->options[0] = ThreeStateFromCheck(page, kStyleSetting1Box);
}

void AStyleObjectPage::OnLineWidthChanged() {
    HWND page = Window();
    if (page && ComboSelection(page, kStyleLineWidthCombo) >= 0)
        SelectComboItem(page, kStyleLineKindCombo, 0);
}

void AStyleObjectPage::OnLineKindChanged() {
    HWND page = Window();
    if (!page)
        return;
    HWND widths = GetDlgItem(page, kStyleLineWidthCombo);
    if (ComboSelection(page, kStyleLineKindCombo) < 1) {
        SelectComboItem(page, kStyleLineWidthCombo, LineWidthIndex(kDefaultLineWidth));
        EnableWindow(widths, TRUE);
        return;
    }
    SelectComboItem(page, kStyleLineWidthCombo, -1);
    EnableWindow(widths, FALSE);
    bool any = false;
    for (int side = 0; side < 4; ++side)
        any = any || PageChecked(page, kStyleFirstSideBox + side);
    if (!any)
        for (int side = 0; side < 4; ++side)
            CheckDlgButton(page, kStyleFirstSideBox + side, BST_CHECKED);
}

INT_PTR CALLBACK StyleObjectPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        if (AStylePage *page = AStylePage::OfWindow(window))
            page->ReleaseControls();
    } else if (message == WM_COMMAND || message == kFramePaletteMessage) {
        auto *page = dynamic_cast<AStyleObjectPage *>(AStylePage::OfWindow(window));
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // The width list is a plain combo box here: its selection change
        // counts as the width chosen.
        if (page && id == kStyleLineWidthCombo && (code == 0 || code == CBN_SELCHANGE)) {
            page->OnLineWidthChanged();
            return 1;
        }
        if (page && id == kStyleLineKindCombo && code == CBN_SELCHANGE) {
            page->OnLineKindChanged();
            return 1;
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

// ---- options page

AStyleOptionsPage::AStyleOptionsPage(HWND parentWindow) : AStylePage(parentWindow) {
    CreatePage(kStyleOptionsPageTemplate, StyleOptionsPageProc);
}

void AStyleOptionsPage::LoadFrom(const AStyleSheet &style) {
    HWND page = Window();
    if (!page)
        return;
    const ThreeState second = style.options[1];
    CheckDlgButton(page, kStyleSetting2Off, second == ThreeState::Off ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kStyleSetting2On, second == ThreeState::On ? BST_CHECKED : BST_UNCHECKED);
    SetCheckFromThreeState(page, kStyleSetting3Box, style.options[2]);
    SetCheckFromThreeState(page, kStyleSetting4Box, style.options[3]);
}

void AStyleOptionsPage::StoreInto(AStyleSheet *style) {
    HWND page = Window();
    if (!page || !style)
        return;
    style->options[1] = PageChecked(page, kStyleSetting2Off)  ? ThreeState::Off
                        : PageChecked(page, kStyleSetting2On) ? ThreeState::On
                                                              : ThreeState::Mixed;
    style->options[2] = ThreeStateFromCheck(page, kStyleSetting3Box);
    style->options[3] = ThreeStateFromCheck(page, kStyleSetting4Box);
}

INT_PTR CALLBACK StyleOptionsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SubDialogProc(window, message, wParam, lParam);
}
