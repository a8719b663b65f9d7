// The object and options pages of the style dialog.
#include "kestrane/palette/style_pages.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/user/controls/controls.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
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

// Owner-drawn list items: their height, and their background filled (false
// when there is nothing to draw on).
constexpr UINT kListItemHeight = 16;
void MeasureListItem(MEASUREITEMSTRUCT *item) {
    if (item)
        item->itemHeight = kListItemHeight;
}
bool FillListItem(const DRAWITEMSTRUCT *item, bool *selected) {
    if (!item || !item->hDC)
        return false;
    *selected = (item->itemState & ODS_SELECTED) != 0;
    RECT r = item->rcItem;
    FillRect(item->hDC, &r, GetSysColorBrush(*selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    return true;
}

// WM_DRAWITEM of a page's picture combo: the selection field shows the
// selected entry's picture, each dropped entry its own.
void DrawPageComboPicture(HWND page, int id, DRAWITEMSTRUCT *draw);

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

std::string StyleControlText(HWND control) {
    const int length = control ? GetWindowTextLengthA(control) : 0;
    if (length <= 0)
        return std::string();
    std::string text(size_t(length) + 1, '\0');
    text.resize(size_t(std::max(GetWindowTextA(control, text.data(), length + 1), 0)));
    return text;
}

std::string TrimmedStyleText(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool RefuseLongStyleName(const std::string &name) {
    if (name.size() <= kStyleNameMax)
        return false;
    ShowMessageById(IDS_STYLE_NAME_TOO_LONG, MB_ICONEXCLAMATION);
    return true;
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

void AStylePage::CreatePage(uint16_t templateId, DLGPROC procedure, ASubDialog *dialog) {
    pageDialog = dialog ? dialog : new ASubDialog(templateId, procedure, parent);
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

AStyleObjectPageDlg::AStyleObjectPageDlg(uint16_t templateId, HWND parentWindow)
    : ASubDialog(templateId, StyleObjectPageProc, parentWindow) {}

AStyleObjectPage::AStyleObjectPage(HWND parentWindow, uint16_t templateId) : AStylePage(parentWindow) {
    auto *dialog = new AStyleObjectPageDlg(templateId, parentWindow);
    CreatePage(templateId, StyleObjectPageProc, dialog);
    if (HWND page = Window()) {
        if (HWND kinds = GetDlgItem(page, kStyleLineKindCombo); kinds && dialog->lineKinds.SubclassWindow(kinds))
            for (int i = 0; i < kStyleLineKindItems; ++i)
                dialog->lineKinds.AddItem(kStyleLineKindText + i);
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
    } else if (message == WM_DRAWITEM &&
               (wParam == WPARAM(kStyleLineKindCombo) || wParam == WPARAM(kStyleLineWidthCombo))) {
        DRAWITEMSTRUCT draw = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        const RECT &r = draw.rcItem;
        if (r.left == r.right && r.top == r.bottom)
            return 1;
        if (wParam == WPARAM(kStyleLineWidthCombo)) {
            DrawLineWidthItem(&draw);
            return 1;
        }
        DrawPageComboPicture(window, kStyleLineKindCombo, &draw);
        return 1;
    } else if (message == WM_MEASUREITEM && wParam == WPARAM(kStyleLineKindCombo)) {
        APictureComboBox::MeasurePictureItem(reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 1;
    } else if (message == WM_MEASUREITEM && wParam == WPARAM(kStyleLineWidthCombo)) {
        MeasureLineWidthItem(reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 1;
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

namespace {

// Shared by every options page; not tied to a page object.
HCURSOR g_optionsCursors[kStyleOptionsCursorCount];

void LoadOptionsCursors() {
    // The system's nearest pictures: a fourth setting (shown only when
    // printed), a third (read only), a second (the size grows).
    static const LPCSTR kNearest[kStyleOptionsCursorCount] = {IDC_NO, IDC_ARROW, IDC_SIZENS};
    for (int i = 0; i < kStyleOptionsCursorCount; ++i) {
        HCURSOR cursor = LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(kStyleOptionsCursorFirst + i));
        g_optionsCursors[i] = cursor ? cursor : LoadCursorA(HINSTANCE(), kNearest[i]);
    }
}

void PaintOptionsCursors(HWND page) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(page, &ps);
    SetMapMode(dc, MM_TEXT);
    // 29993, 29994, 29995 by the screen's width.
    static constexpr POINT kWide[kStyleOptionsCursorCount] = {{187, 120}, {187, 165}, {190, 30}};
    static constexpr POINT kNarrow[kStyleOptionsCursorCount] = {{127, 85}, {127, 125}, {130, 30}};
    const POINT *at = GetSystemMetrics(SM_CXSCREEN) > 800 ? kWide : kNarrow;
    for (int i = 0; i < kStyleOptionsCursorCount; ++i)
        if (g_optionsCursors[i])
            DrawIcon(dc, at[i].x, at[i].y, g_optionsCursors[i]);
    EndPaint(page, &ps);
}

} // namespace

HCURSOR StyleOptionsCursor(int index) {
    return index >= 0 && index < kStyleOptionsCursorCount ? g_optionsCursors[index] : HCURSOR();
}

INT_PTR CALLBACK StyleOptionsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        LoadOptionsCursors();
    } else if (message == WM_PAINT) {
        PaintOptionsCursors(window);
        return 1;
    }
    return SubDialogProc(window, message, wParam, lParam);
}

// ---- font pages

namespace {

constexpr UINT kPageCommand = 0x111; // WM_COMMAND, posted to the page
constexpr uint16_t kNoWeight = 0;    // a font style without a weight
constexpr int32_t kReliefOther = 8;  // what the fourth relief item stores
constexpr int32_t kReliefOfItem[kStyleReliefItems] = {0, 2, 1, kReliefOther};

bool TextIsString(const std::string &text, int first, int second) {
    return text == LoadTextString(first) || text == LoadTextString(second);
}

// Items of a list from a range of strings, each with its string id as data.
void AddStringRangeToList(HWND combo, int first, int count) {
    for (int id = first; id < first + count; ++id) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(LoadTextString(id).c_str()));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
    }
}

int ItemOfRelief(const AFont3D &relief) {
    if (!relief.defined)
        return -1; // left open: no item, and stored back open
    for (int i = 0; i < kStyleReliefItems - 1; ++i)
        if (kReliefOfItem[i] == relief.relief)
            return i;
    return kStyleReliefItems - 1;
}

// The label placement shown as the string id of its item.
int LabelPlaceText(const ALabelPos &label) {
    if (label.show == ThreeState::Mixed)
        return kStyleLabelPlaceText;
    if (label.show == ThreeState::Off)
        return kStyleLabelPlaceText + 1;
    switch (label.Flags() & kLabelPlaceMask) {
    case 0x00:
        return kStyleLabelPlaceText + 2;
    case 0x80:
        return kStyleLabelPlaceText + 3;
    case 0xC0:
        return kStyleLabelPlaceText + 4;
    default:
        return kStyleLabelPlaceText + 5;
    }
}

void StoreLabelPlace(int32_t text, ALabelPos *label) {
    struct Place {
        uint8_t h, v;
    };
    static constexpr Place kPlaces[4] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};
    if (text == kStyleLabelPlaceText) {
        label->show = ThreeState::Mixed;
    } else if (text == kStyleLabelPlaceText + 1) {
        label->show = ThreeState::Off;
    } else if (text >= kStyleLabelPlaceText + 2 && text < kStyleLabelPlaceText + kStyleLabelPlaceItems) {
        const Place &p = kPlaces[text - kStyleLabelPlaceText - 2];
        label->show = ThreeState::On;
        label->h = p.h;
        label->v = p.v;
    }
}

} // namespace

bool FontStyleTextIsBold(HWND combo) {
    return TextIsString(StyleControlText(combo), kStyleFontStyleText + 2, kStyleFontStyleText + 3);
}

bool FontStyleTextIsItalic(HWND combo) {
    return TextIsString(StyleControlText(combo), kStyleFontStyleText + 1, kStyleFontStyleText + 3);
}

void SetFontStyleTextWeight(HWND combo, uint16_t weight) {
    const int italic = FontStyleTextIsItalic(combo) ? 1 : 0;
    const bool bold = FontStyleTextIsBold(combo);
    if (weight == kWeightNormal && bold)
        SetWindowTextA(combo, LoadTextString(kStyleFontStyleText + italic).c_str());
    else if (weight == kWeightBold && !bold)
        SetWindowTextA(combo, LoadTextString(kStyleFontStyleText + 2 + italic).c_str());
}

void SetFontStyleTextItalic(HWND combo, bool italic) {
    const bool bold = FontStyleTextIsBold(combo);
    const bool shown = FontStyleTextIsItalic(combo);
    if (!italic && shown)
        SetWindowTextA(combo, LoadTextString(kStyleFontStyleText + (bold ? 2 : 0)).c_str());
    else if (italic && !shown)
        SetWindowTextA(combo, LoadTextString(kStyleFontStyleText + (bold ? 3 : 1)).c_str());
}

// ---- the picture combo

int APictureComboBox::AddItem(int32_t stringId) {
    const int at = AddString("");
    if (at >= 0)
        SetItemData(at, DWORD_PTR(uint32_t(stringId)));
    return at;
}

void APictureComboBox::MeasureItem(MEASUREITEMSTRUCT *item) { MeasurePictureItem(item); }

void APictureComboBox::DrawItem(DRAWITEMSTRUCT *item) {
    if (!item)
        return;
    const RECT &r = item->rcItem;
    if (r.left == r.right && r.top == r.bottom)
        return;
    DrawPageComboPicture(::GetParent(GetSafeHwnd()), ::GetDlgCtrlID(GetSafeHwnd()), item);
}

void APictureComboBox::MeasurePictureItem(MEASUREITEMSTRUCT *item) { MeasureListItem(item); }

void APictureComboBox::DrawPictureItem(const DRAWITEMSTRUCT *item) {
    bool selected = false;
    if (!FillListItem(item, &selected))
        return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    const int32_t id = int32_t(item->itemData);
    if (id <= 0)
        return;
    const std::string text = LoadTextString(id);
    SetBkMode(dc, TRANSPARENT);
    RECT t = r;
    t.left += 4;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const int kind = id - kStyleLineKindText;
    if (kind >= 0 && kind < kStyleLineKindItems) {
        // A sample of the line, then the kind's name.
        const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        static constexpr int kPens[kStyleLineKindItems] = {PS_SOLID, PS_SOLID, PS_SOLID,   PS_SOLID,
                                                           PS_DASH,  PS_DOT,   PS_DASHDOT, PS_DASHDOTDOT};
        // Lines of each kind: offset from the middle and width.
        struct Stroke {
            int offset, width;
        };
        static constexpr Stroke kStrokes[kStyleLineKindItems][3] = {
            {{0, 1}}, {{-2, 1}, {2, 1}}, {{-2, 3}, {2, 1}}, {{-3, 1}, {0, 1}, {3, 1}},
            {{0, 1}}, {{0, 1}},          {{0, 1}},          {{0, 1}}};
        const int middle = (r.top + r.bottom) / 2;
        const int right = t.left + 36;
        for (const Stroke &stroke : kStrokes[kind]) {
            if (stroke.width == 0)
                break;
            HPEN pen = CreatePen(kPens[kind], stroke.width, ink);
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, t.left, middle + stroke.offset, nullptr);
            LineTo(dc, right, middle + stroke.offset);
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        t.left = right + 6;
        SetTextColor(dc, ink);
        DrawTextA(dc, text.c_str(), int(text.size()), &t, format);
        return;
    }
    // The picture: the text with the relief it names (sunken: dark above
    // left, light below right; raised the other way round).
    const int index = id - kStyleReliefText;
    const int relief = index >= 0 && index < kStyleReliefItems ? kReliefOfItem[index] : 0;
    if (relief == 1 || relief == 2) {
        const COLORREF upper = relief == 2 ? RGB(0, 0, 0) : RGB(255, 255, 255);
        const COLORREF lower = relief == 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
        RECT shifted = t;
        OffsetRect(&shifted, -1, -1);
        SetTextColor(dc, upper);
        DrawTextA(dc, text.c_str(), int(text.size()), &shifted, format);
        shifted = t;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, lower);
        DrawTextA(dc, text.c_str(), int(text.size()), &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    } else {
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    DrawTextA(dc, text.c_str(), int(text.size()), &t, format);
}

namespace {

void DrawPageComboPicture(HWND page, int id, DRAWITEMSTRUCT *draw) {
    const LRESULT selected = ComboSelection(page, id);
    if (selected >= 0 && (draw->itemState & ODS_COMBOBOXEDIT))
        draw->itemData = ULONG_PTR(SendDlgItemMessageA(page, id, CB_GETITEMDATA, WPARAM(selected), 0));
    APictureComboBox::DrawPictureItem(draw);
}

} // namespace

void MeasureLineWidthItem(MEASUREITEMSTRUCT *item) { MeasureListItem(item); }

void DrawLineWidthItem(const DRAWITEMSTRUCT *item) {
    bool selected = false;
    if (!FillListItem(item, &selected))
        return;
    HDC dc = item->hDC;
    const RECT r = item->rcItem;
    const int index = int(item->itemID);
    if (index < 0 || index >= kStyleLineWidthItems)
        return; // no width shown
    const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const std::string text = LoadTextString(IDS_LINE_WIDTH_FIRST + index);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    RECT t = r;
    t.left += 4;
    DrawTextA(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The sample: the width in pixels of the screen (1/23040 inch a unit),
    // at least one.
    const int pixels = std::max(1, MulDiv(LineWidthEntry(index), GetDeviceCaps(dc, LOGPIXELSY), 23040));
    const int middle = (r.top + r.bottom) / 2;
    RECT line{(r.left + r.right) / 2, middle - pixels / 2, r.right - 4, middle - pixels / 2 + pixels};
    HBRUSH brush = CreateSolidBrush(ink);
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

// ---- the page dialog

AStyleFontPageDlg::AStyleFontPageDlg(HWND parentWindow)
    : ANMFontDialog(nullptr, CF_SCALABLEONLY | CF_EFFECTS | CF_SCREENFONTS, AppState().referenceDC, parentWindow) {
    choice.Flags |= CF_LIMITSIZE;
    choice.nSizeMin = 1;
    choice.nSizeMax = kMaxFontPoints;
    choice.hInstance = AppState().programInstance;
}

BOOL AStyleFontPageDlg::OnInitDialog() {
    if (HWND relief = GetDlgItem(window, kStyleReliefCombo); relief && reliefCombo.SubclassWindow(relief))
        for (int i = 0; i < kStyleReliefItems; ++i)
            reliefCombo.AddItem(kStyleReliefText + i);
    if (HWND places = GetDlgItem(window, kStyleLabelPlaceCombo))
        AddStringRangeToList(places, kStyleLabelPlaceText, kStyleLabelPlaceItems);
    return ANMFontDialog::OnInitDialog();
}

// ---- the page object

AStyleFontPage::AStyleFontPage(HWND parentWindow, int32_t part) : AStylePage(parentWindow), partCode(part) {
    if (part != kStyleFirstFontPart && part != kStyleSecondFontPart)
        return;
    const uint16_t templateId =
        part == kStyleFirstFontPart ? kStyleFirstFontPageTemplate : kStyleSecondFontPageTemplate;
    CreatePage(templateId, StyleFontPageProc, new AStyleFontPageDlg(parentWindow));
}

bool AStyleFontPage::ColourTouched(int index) const {
    return !colourOpen[index] ||
           (colorSlots[index] != -1 && GetPaletteColorByIndex(colorSlots[index]) != shownIndices[index]);
}

void AStyleFontPage::PlaceStepControl() {
    HWND page = Window();
    HWND holder = GetDlgItem(page, kStyleJustifyPlaceholder);
    if (!holder || stepSlot != -1)
        return;
    for (int i = 0; i < 3; ++i)
        CheckDlgButton(page, kStyleFirstJustifyButton + i, BST_UNCHECKED);
    for (int id = kStyleFirstJustifyButton; id <= kStyleJustifyPlaceholder; ++id) {
        ShowWindow(GetDlgItem(page, id), SW_HIDE);
        EnableWindow(GetDlgItem(page, id), FALSE);
    }
    RECT r{};
    GetWindowRect(holder, &r);
    POINT at{r.left, r.top};
    ScreenToClient(page, &at);
    stepSlot = CreatePaletteStepControl(page, uint16_t(kStyleJustifyPlaceholder), at.x, at.y, r.right - r.left,
                                        r.bottom - r.top);
    if (HWND made = GetPaletteStepWindow(stepSlot))
        SetWindowPos(made, holder, 0, 0, 0, 0, kBehindPlaceholder);
}

void AStyleFontPage::LoadFrom(const AStyleSheet &style) {
    HWND page = Window();
    if (!page)
        return;
    const AFont &font = Shown(style);
    const AObjectStyle &object = style.object1;
    colourOpen[0] = !(object.defined & AObjectStyle::kText);
    colourOpen[1] = !(object.defined & AObjectStyle::kText2);
    if (GetDlgItem(page, kStyleTextColourPlaceholder)) {
        PlaceColourControl(0, kStyleTextColourPlaceholder);
        ShowColour(0, colourOpen[0] ? 0 : object.text);
    }
    if (GetDlgItem(page, kStyleText2ColourPlaceholder)) {
        PlaceColourControl(1, kStyleText2ColourPlaceholder);
        ShowColour(1, colourOpen[1] ? 0 : object.text2);
    }
    if (partCode == kStyleSecondFontPart)
        if (HWND places = GetDlgItem(page, kStyleLabelPlaceCombo))
            SelectListItemByData(places, uint32_t(LabelPlaceText(style.label)));
    HWND face = GetDlgItem(page, kStyleFaceCombo);
    const char *faceName = GetFaceName(font.typeface);
    shownFace = font.typeface;
    shownFaceText = faceName ? faceName : "";
    SetWindowTextA(face, shownFaceText.c_str());
    char size[16] = {};
    if (font.size != -1)
        std::snprintf(size, sizeof size, "%d", int(font.size));
    SetDlgItemTextA(page, kStyleSizeCombo, size);
    PostMessageA(page, kPageCommand, MAKEWPARAM(kStyleFaceCombo, CBN_EDITUPDATE), LPARAM(face.Value()));
    SetCheckFromThreeState(page, kStyleStrikeOutBox, font.strikeOut);
    SetCheckFromThreeState(page, kStyleUnderlineBox, font.underline);
    PlaceStepControl();
    if (stepSlot != -1) {
        int32_t step = -1;
        for (uint8_t i = 0; i < 4 && step < 0; ++i)
            if (font.justify == AXJustify{true, i})
                step = i;
        SetPaletteStepValue(stepSlot, step);
    }
    SelectComboItem(page, kStyleReliefCombo, ItemOfRelief(font.relief));
    HWND styles = GetDlgItem(page, kStyleFontStyleCombo);
    if (font.style.weight == kNoWeight) {
        SendMessageA(styles, CB_SETCURSEL, WPARAM(-1), 0);
    } else {
        // Shown one attribute at a time from a text that names a style.
        if (SendMessageA(styles, CB_GETCURSEL, 0, 0) < 0)
            SetWindowTextA(styles, LoadTextString(kStyleFontStyleText).c_str());
        SetFontStyleTextItalic(styles, font.style.Italic() == ThreeState::On);
        SetFontStyleTextWeight(styles, font.style.weight);
    }
    if (GetDlgItem(page, kStyleFontFlag2Box))
        SetCheckFromThreeState(page, kStyleFontFlag2Box, object.option2);
}

void AStyleFontPage::StoreInto(AStyleSheet *style) {
    HWND page = Window();
    if (!page || !style)
        return;
    AFont &font = Edited(style);
    if (partCode == kStyleSecondFontPart) {
        if (HWND places = GetDlgItem(page, kStyleLabelPlaceCombo))
            StoreLabelPlace(GetSelectedItemData(places), &style->label);
        if (ColourTouched(1)) {
            style->object1.defined |= AObjectStyle::kText2;
            style->object1.text2 = ColourOf(1);
        }
    } else if (ColourTouched(0)) {
        style->object1.defined |= AObjectStyle::kText;
        style->object1.text = ColourOf(0);
    }
    const std::string faceText = StyleControlText(GetDlgItem(page, kStyleFaceCombo));
    font.typeface = faceText == shownFaceText ? shownFace : FindFaceName(faceText.c_str());
    const int32_t size = ParseLeadingDigits(StyleControlText(GetDlgItem(page, kStyleSizeCombo)).c_str());
    // Above the chooser's limit the largest size is kept.
    font.size = size == 0 ? -1 : std::min(size, kMaxFontPoints);
    font.strikeOut = ThreeStateFromCheck(page, kStyleStrikeOutBox);
    font.underline = ThreeStateFromCheck(page, kStyleUnderlineBox);
    const int32_t step = stepSlot != -1 ? GetPaletteStepValue(stepSlot) : -1;
    if (step >= 0 && step <= 3)
        font.justify = AXJustify{true, uint8_t(step)};
    else
        font.justify = AXJustify{};
    const LRESULT relief = ComboSelection(page, kStyleReliefCombo);
    font.relief =
        relief >= 0 && relief < kStyleReliefItems ? AFont3D(kReliefOfItem[relief], ThreeState::On) : AFont3D();
    HWND styles = GetDlgItem(page, kStyleFontStyleCombo);
    if (SendMessageA(styles, CB_GETCURSEL, 0, 0) < 0) {
        font.style = AFontStyle(ThreeState::Mixed, font.style.weight);
    } else {
        font.style = AFontStyle(FontStyleTextIsItalic(styles) ? ThreeState::On : ThreeState::Off,
                                FontStyleTextIsBold(styles) ? kWeightBold : kWeightNormal);
    }
    if (GetDlgItem(page, kStyleFontFlag2Box))
        style->object1.option2 = ThreeStateFromCheck(page, kStyleFontFlag2Box);
}

INT_PTR CALLBACK StyleFontPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        if (AStylePage *page = AStylePage::OfWindow(window))
            page->ReleaseControls();
    } else if (message == WM_DRAWITEM && wParam == WPARAM(kStyleReliefCombo)) {
        DRAWITEMSTRUCT draw = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        const RECT &r = draw.rcItem;
        if (!(r.left == r.right && r.top == r.bottom))
            DrawPageComboPicture(window, kStyleReliefCombo, &draw);
        return 1;
    } else if (message == WM_MEASUREITEM && wParam == WPARAM(kStyleReliefCombo)) {
        APictureComboBox::MeasurePictureItem(reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 1;
    }
    return ANMFontDialog::PageProc(window, message, wParam, lParam);
}
