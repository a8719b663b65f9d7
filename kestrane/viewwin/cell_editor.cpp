// In-place cell editors: loading, laying out, placing, committing and
// removing the control over an edited cell.
//
// The two property atoms: the editor marker (atom 24) is 1 on every control
// an editor made, so it can be told from a form's field edit; the
// single-line marker (atom 16, read by the program's field-edit procedure
// as "Enter leaves even a multi-line control") is 1 for every editor but a
// multi-line memo cell of a record grid, where Enter starts a new line.
// Both are removed before the control goes.
#include "kestrane/viewwin/cell_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/fieldedit.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "platform/gdi/gdi.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

void SetAtomProperty(HWND w, int key, uint32_t value) {
    if (const ATOM atom = PropertyAtomByValue(key))
        SetPropA(w, MAKEINTATOM(atom), HANDLE::FromValue(value));
}
void RemoveAtomProperty(HWND w, int key) {
    if (const ATOM atom = PropertyAtomByValue(key))
        RemovePropA(w, MAKEINTATOM(atom));
}

// The height of one line of the control's font, in pixels.
int32_t LineHeightPixels(HWND control) {
    HDC dc = GetDC(control);
    if (!dc)
        return 0;
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(control, dc);
    return tm.tmHeight;
}

} // namespace

VCellEditor::VCellEditor(CellEditSite *editSite, HWND given, uint16_t editorKind)
    : window(given), kind(editorKind), site(editSite) {
    if (given)
        pending |= kEditorWindowGiven;
    // The root's steps, whatever class is being built.
    VCellEditor::LoadFormat();
    VCellEditor::FetchText();
    VCellEditor::Layout();
}

VCellEditor::~VCellEditor() {
    if (window && !OwnsWindow() && IsWindow(window))
        Hide(); // a borrowed control stays its owner's, out of sight
    DestroyOwnWindow();
    if (font)
        ReleaseCachedFont(font);
    if (textBlock)
        GlobalFree(textBlock);
}

void VCellEditor::DestroyOwnWindow() {
    if (!OwnsWindow())
        return;
    HWND w = window;
    window = HWND();
    if (!IsWindow(w))
        return;
    HideCaret(w);
    RemoveAtomProperty(w, kEditorMarkerAtom);
    RemoveAtomProperty(w, kEditorSingleLineAtom);
    const HANDLE instance = RemovePropA(w, kEditorInstanceProp);
    // The control's own procedure goes back before the window goes.
    // The property holds the 32-bit procedure id GetWindowLongA answers.
    if (HANDLE super = RemovePropA(w, kEditorSuperProc))
        SetWindowLongA(w, GWL_WNDPROC, LONG(super.Value()));
    DestroyWindow(w);
    if (instance) {
        HGLOBAL block = HGLOBAL::FromValue(instance.Value());
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

void VCellEditor::LoadFormat() {
    int32_t code = 0;
    if (!site->EditSiteFormat(&style, &code))
        return;
    alignStyle = code;
    if (kind == kEditorValueListDescribed || kind == kEditorValueList) {
        if (font)
            ReleaseCachedFont(font);
        font = CreateFontFromSpec(style.font, 0);
    }
}

void VCellEditor::FetchText() {
    text.clear();
    site->EditSiteText(&text);
}

void VCellEditor::Layout() {
    RECT cell{};
    if (!site->EditSiteCellRect(&cell))
        return;
    const int32_t p = std::max(AppState().twipsPerPixel, 1);
    windowRect = RECT{cell.left + p, cell.top + p, cell.right - 2 * p, cell.bottom - 2 * p};
    HWND host = site->EditSiteWindow();
    HDC dc = host ? GetDC(host) : HDC();
    int32_t lineTwips = 0, textTwips = 0;
    if (dc) {
        SelectDrawStyle(style, kSelectFont);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        lineTwips = tm.tmHeight;
        RECT measured{cell.left + 3 * p, cell.top, cell.right - p, cell.bottom};
        const char *sample = text.empty() ? "A" : text.c_str();
        DrawTextA(dc, sample, -1, &measured, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
        textTwips = measured.bottom - measured.top;
    }
    if (lineTwips > 0 && cell.bottom - cell.top >= 2 * lineTwips)
        pending |= kEditorMultiLine;
    const int32_t spare = (cell.bottom - cell.top) - textTwips - p;
    // Into pixels of the host window.
    RECT w = windowRect;
    if (dc)
        LPtoDP(dc, reinterpret_cast<POINT *>(&w), 2);
    const RECT pane = site->EditSitePaneRect();
    RECT clipped{};
    IntersectRect(&clipped, &w, &pane);
    const int32_t linePixels = std::max(lineTwips / p, 1);
    RECT t{0, 0, w.right - w.left, w.bottom - w.top};
    const int32_t shift = alignStyle == 0 ? 2 : alignStyle == 1 ? 0 : -1;
    OffsetRect(&t, shift, std::max(spare / p, -1));
    if (alignStyle == 1)
        t.right += 1;
    if (t.bottom - t.top < linePixels + 3)
        t.bottom = t.top + linePixels + 3;
    t.top = std::min<LONG>(t.top, (w.bottom - w.top) - linePixels - 1);
    windowRect = w;
    textRect = t;
    active = !IsRectEmpty(&clipped);
    if (dc)
        ReleaseDC(host, dc);
}

bool VCellEditor::SendFormatFont() {
    if (!window)
        return false;
    if (font)
        ReleaseCachedFont(font);
    font = CreateFontFromSpec(style.font, 0);
    SendMessageA(window, WM_SETFONT, WPARAM(font.Value()), 0);
    return true;
}

void VCellEditor::ApplyFont() {
    if (!SendFormatFont())
        return;
    const uint32_t old = uint32_t(GetWindowLongA(window, GWL_STYLE));
    SetWindowLongA(window, GWL_STYLE, LONG((old & ~uint32_t(ES_CENTER | ES_RIGHT)) | uint32_t(alignStyle)));
    SendMessageA(window, kMsgFieldEditFillColour, WPARAM(style.fillColour), 0);
    SendMessageA(window, EM_SETRECT, 0, LPARAM(&textRect));
}

void VCellEditor::ApplyText() {
    if (!window)
        return;
    if (textBlock) {
        const char *p = static_cast<const char *>(GlobalLock(textBlock));
        SendMessageA(window, WM_SETTEXT, 0, LPARAM(p ? p : ""));
        GlobalUnlock(textBlock);
        return;
    }
    SendMessageA(window, WM_SETTEXT, 0, LPARAM(text.c_str()));
}

bool VCellEditor::ReadyToPlace(int32_t *answer) {
    if (!active) {
        Hide();
        *answer = 0;
        return false;
    }
    *answer = 1;
    return window != HWND();
}

RECT VCellEditor::ControlRect(HWND parent) const {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

int32_t VCellEditor::Place(int32_t force) {
    int32_t answer = 0;
    if (!ReadyToPlace(&answer))
        return answer;
    const RECT now = ControlRect(site->EditSiteWindow());
    if (force || !EqualRect(&now, &windowRect)) {
        SetWindowPos(window, HWND(), windowRect.left, windowRect.top, windowRect.right - windowRect.left,
                     windowRect.bottom - windowRect.top, SWP_NOZORDER | SWP_NOREDRAW);
        if (kind == kEditorText)
            SendMessageA(window, EM_SETRECTNP, 0, LPARAM(&textRect));
        InvalidateRect(window, nullptr, TRUE);
    }
    if (GetFocus() != window)
        SetFocus(window);
    return 1;
}

void VCellEditor::Hide() {
    if (window) {
        RECT r{};
        GetWindowRect(window, &r);
        SetWindowPos(window, HWND(), -(r.right - r.left), -(r.bottom - r.top), 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    }
    active = 0;
    if (HWND host = site->EditSiteWindow())
        SetFocus(host);
}

void VCellEditor::Move(int32_t dx, int32_t dy) {
    if (!active)
        return;
    HWND host = site->EditSiteWindow();
    HDC dc = host ? GetDC(host) : HDC();
    POINT d[2] = {{0, 0}, {dx, dy}};
    if (dc) {
        LPtoDP(dc, d, 2);
        ReleaseDC(host, dc);
    }
    OffsetRect(&windowRect, d[1].x - d[0].x, d[1].y - d[0].y);
    const RECT pane = site->EditSitePaneRect();
    RECT shown{};
    if (!IntersectRect(&shown, &windowRect, &pane)) {
        Hide();
        return;
    }
    if (window)
        SetWindowPos(window, HWND(), shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
                     SWP_NOZORDER | SWP_NOREDRAW);
}

int32_t VCellEditor::Open() {
    HWND host = site->EditSiteWindow();
    if (host)
        UpdateWindow(host);
    if (!window) {
        const HINSTANCE before = AppState().programInstance;
        window = CreateFieldEditControl(uint32_t(alignStyle) | kCellEditStyle, windowRect, host, kCellEditControlId,
                                        before, 0xAAAAAAAAu, 0);
        if (window && AppState().programInstance != before) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(uint32_t));
            if (block) {
                if (auto *p = static_cast<uint32_t *>(GlobalLock(block)))
                    *p = before.Value();
                SetPropA(window, kEditorInstanceProp, HANDLE::FromValue(block.Value()));
            }
            SendMessageA(window, EM_LIMITTEXT, 0, 0);
        }
        if (window && !GetPropA(host, kEditorNoSubclass)) {
            if (WNDPROC proc = FieldEditProcAddress()) {
                SetPropA(window, kEditorSuperProc, HANDLE::FromValue(uint32_t(GetWindowLongA(window, GWL_WNDPROC))));
                SetWindowLongPtrA(window, GWL_WNDPROC, LONG_PTR(proc));
            }
        }
    }
    if (!window)
        return 1; // the editor still answers, without a window
    if (OwnsWindow()) {
        SetAtomProperty(window, kEditorMarkerAtom, 1);
        const bool memo = (pending & kEditorMultiLine) && site->EditSiteTextBlock();
        SetAtomProperty(window, kEditorSingleLineAtom, memo ? 0 : 1);
    }
    if (textLimit)
        SendMessageA(window, EM_LIMITTEXT, textLimit, 0);
    ApplyFont();
    ApplyText();
    if (active)
        Place(1);
    else
        Hide();
    if (kind == kEditorText)
        SendMessageA(window, EM_SETSEL, 0, LPARAM(-1));
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    if (host)
        ValidateRect(host, nullptr);
    return 1;
}

int32_t VCellEditor::ReadControlText(HGLOBAL *block) {
    *block = HGLOBAL();
    if (!window)
        return 0;
    const int32_t length = int32_t(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    if (length > kEditorLongText) {
        *block = GlobalAlloc(GMEM_MOVEABLE, size_t(length) + 1);
        if (!*block)
            return 0;
        char *p = static_cast<char *>(GlobalLock(*block));
        if (p)
            SendMessageA(window, WM_GETTEXT, WPARAM(length + 1), LPARAM(p));
        GlobalUnlock(*block);
        return p ? 1 : 0;
    }
    char buffer[kEditorTextRoom] = {};
    SendMessageA(window, WM_GETTEXT, WPARAM(kEditorTextRoom), LPARAM(buffer));
    text = buffer;
    return 1;
}

int32_t VCellEditor::Commit(int32_t cancel) {
    if (cancel || !window)
        return 1;
    char buffer[kEditorTextRoom] = {};
    SendMessageA(window, WM_GETTEXT, WPARAM(kEditorTextRoom), LPARAM(buffer));
    text = buffer;
    return site->EditSiteStore(buffer);
}

void VCellEditor::OnControlNotify(uint32_t code) {
    if (kind != kEditorText || code != kEditUpdateNotify || !window)
        return;
    const int32_t lines = int32_t(SendMessageA(window, EM_GETLINECOUNT, 0, 0));
    const int32_t line = LineHeightPixels(window);
    if (line <= 0 || textRect.top < 0 || lines * line <= textRect.bottom - textRect.top)
        return;
    textRect.top = std::max<LONG>(textRect.top - line, -1);
    SendMessageA(window, EM_SETRECT, 0, LPARAM(&textRect));
}

int32_t VCellEditor::Refresh(uint16_t parts) {
    const bool given = parts != 0;
    const uint16_t what = given ? parts : pending;
    if (what & kEditorTextPending) {
        FetchText();
        ApplyText();
    }
    if (what & kEditorFormatPending) {
        LoadFormat();
        ApplyFont();
    }
    Layout();
    const int32_t placed = Place((what & (kEditorTextPending | kEditorFormatPending)) ? 1 : 0);
    if (given)
        return placed;
    pending &= uint16_t(~(kEditorMultiLine | kEditorFormatPending | kEditorTextPending));
    return placed;
}

int32_t VCellEditor::IsModified() {
    if (kind != kEditorText)
        return 1;
    return window && SendMessageA(window, EM_GETMODIFY, 0, 0) ? 1 : 0;
}

int32_t VFieldEditorBase::Commit(int32_t cancel) {
    if (textBlock) {
        GlobalFree(textBlock);
        textBlock = HGLOBAL();
    }
    if (cancel || !window)
        return 1;
    if (IsModified())
        RaiseViewScriptEvent(kScriptEventCellChanged, site->EditSiteHeading());
    HGLOBAL block{};
    if (!ReadControlText(&block))
        return 0;
    int32_t stored = 0;
    if (block) {
        // A long text goes to the cell from the block, freed either way.
        const char *p = static_cast<const char *>(GlobalLock(block));
        stored = p ? SetText(p) : 0;
        GlobalUnlock(block);
        GlobalFree(block);
    } else {
        stored = SetText(text.c_str());
    }
    return stored;
}

int32_t VFormulaEditor::Open() {
    // Ending the edit deletes this editor: what follows it uses locals.
    CellEditSite *const editSite = site;
    TableID table = 1;
    AJoin *join = editSite->EditSiteJoin(&table);
    CompiledExpressionRecord *formula = nullptr;
    if (join && !text.empty() && JoinCompileExpression(join, text.c_str(), table, 0, &formula) != 0 && formula) {
        FreeCompiledExpression(formula);
        formula = nullptr;
    }
    std::string chosen;
    const bool stored =
        RunFormulaDialogForText(editSite->EditSiteWindow(), join, &formula, &chosen) && StoreFormula(chosen.c_str());
    editSite->EditSiteEditEnded(stored ? 0 : 1);
    if (formula)
        FreeCompiledExpression(formula);
    return 1;
}

bool VListEditor::IsListBox() const {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, "ListBox") == 0;
}

bool VListEditor::IsComboBox() const {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, "ComboBox") == 0;
}

void VListEditor::ApplyFont() {
    if (!SendFormatFont())
        return;
    const int32_t line = LineHeightPixels(window);
    if (IsComboBox() && line > 0) {
        SendMessageA(window, CB_SETITEMHEIGHT, WPARAM(-1), line);
        SendMessageA(window, CB_SETITEMHEIGHT, 0, line);
    } else if (IsListBox()) {
        SendMessageA(window, LB_SETITEMHEIGHT, 0, windowRect.bottom - windowRect.top);
    }
}

void VListEditor::ApplyText() {
    if (!window)
        return;
    std::string value = text;
    if (textBlock) {
        const char *p = static_cast<const char *>(GlobalLock(textBlock));
        value = p ? p : "";
        GlobalUnlock(textBlock);
    }
    if (IsComboBox()) {
        const LRESULT at = SendMessageA(window, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(value.c_str()));
        SendMessageA(window, CB_SETCURSEL, WPARAM(at), 0);
    } else if (IsListBox()) {
        const LRESULT at = SendMessageA(window, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(value.c_str()));
        SendMessageA(window, LB_SETCURSEL, WPARAM(at), 0);
    }
    SendMessageA(window, WM_SETTEXT, 0, LPARAM(value.c_str()));
}

int32_t VListEditor::Place(int32_t force) {
    int32_t answer = 0;
    if (!ReadyToPlace(&answer))
        return answer;
    const RECT now = ControlRect(GetParent(window));
    if (force || !EqualRect(&now, &windowRect)) {
        const int32_t height = windowRect.bottom - windowRect.top;
        // A combo box's list opens tall enough for its entries (within
        // bounds), so that a short list shows every entry from the first.
        int32_t dropped = height;
        if (IsComboBox()) {
            const int32_t entries =
                std::min<int32_t>(int32_t(SendMessageA(window, CB_GETCOUNT, 0, 0)), kMostDropDownRows);
            const int32_t entry = int32_t(SendMessageA(window, CB_GETITEMHEIGHT, 0, 0));
            const int32_t field = int32_t(SendMessageA(window, CB_GETITEMHEIGHT, WPARAM(-1), 0)) + kComboFieldFrame;
            dropped = std::max(height * kDropDownRows, field + entries * entry + kComboListFrame);
        }
        SetWindowPos(window, HWND(), windowRect.left, windowRect.top, windowRect.right - windowRect.left, dropped,
                     SWP_NOZORDER);
        InvalidateRect(window, nullptr, TRUE);
    }
    if (GetFocus() != window)
        SetFocus(window);
    return 1;
}

void VListEditor::Move(int32_t dx, int32_t dy) {
    if (!window) {
        VCellEditor::Move(dx, dy);
        return;
    }
    if (IsComboBox())
        SendMessageA(window, CB_SHOWDROPDOWN, 0, 0);
    RECT old = ControlRect(GetParent(window));
    VCellEditor::Move(dx, dy);
    InflateRect(&old, kListControlMargin, kListControlMargin);
    if (HWND host = site->EditSiteWindow())
        InvalidateRect(host, &old, FALSE);
}

int32_t VListEditor::Open() {
    if (!active) {
        Hide();
        return 1;
    }
    ApplyFont();
    ApplyText();
    Place(1);
    if (window)
        SetFocus(window);
    return 1;
}

int32_t VListEditor::Commit(int32_t cancel) {
    if (!window)
        return 1;
    RECT r = ControlRect(GetParent(window));
    InflateRect(&r, kListControlMargin, kListControlMargin);
    InvalidateRect(GetParent(window), &r, FALSE);
    const bool list = IsListBox(), combo = IsComboBox();
    Hide();
    const LRESULT at = list    ? SendMessageA(window, LB_GETCURSEL, 0, 0)
                       : combo ? SendMessageA(window, CB_GETCURSEL, 0, 0)
                               : LRESULT(-1);
    if (at >= 0)
        site->EditSiteCommand(int32_t(SendMessageA(window, list ? LB_GETITEMDATA : CB_GETITEMDATA, WPARAM(at), 0)));
    if (cancel)
        return 1;
    if (!list && !combo)
        return VFieldEditorBase::Commit(0);
    // The selected entry's text, "" without a selection.
    char buffer[kEditorTextRoom] = {};
    if (at >= 0) {
        const LRESULT length = SendMessageA(window, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, WPARAM(at), 0);
        if (length >= 0 && length < kEditorTextRoom)
            SendMessageA(window, list ? LB_GETTEXT : CB_GETLBTEXT, WPARAM(at), LPARAM(buffer));
    }
    text = buffer;
    return site->EditSiteStore(buffer);
}

int32_t VDropListEditor::Place(int32_t force) {
    int32_t answer = 0;
    if (!ReadyToPlace(&answer))
        return answer;
    RECT now{};
    GetWindowRect(window, &now);
    RECT target = windowRect;
    const bool popup = (uint32_t(GetWindowLongA(window, GWL_STYLE)) & WS_POPUP) != 0;
    if (popup) {
        OffsetRect(&target, -1, 1);
        MapWindowPoints(site->EditSiteWindow(), HWND(), reinterpret_cast<POINT *>(&target), 2);
    } else {
        MapWindowPoints(HWND(), GetParent(window), reinterpret_cast<POINT *>(&now), 2);
    }
    if (force || !EqualRect(&now, &target)) {
        InvalidateRect(window, nullptr, TRUE);
        SetWindowPos(window, HWND(), target.left, target.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    EnableWindow(window, TRUE);
    if (GetFocus() != window)
        SetFocus(window);
    SetWindowPos(window, HWND(), 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return 1;
}

void VDropListEditor::Hide() {
    active = 0;
    if (window)
        ShowWindow(window, SW_HIDE);
    if (HWND host = site->EditSiteWindow())
        SetFocus(host);
}

int32_t VPopupEditor::Place(int32_t) {
    if (!active) {
        Hide();
        return 0;
    }
    if (!menu_)
        return 1;
    POINT at{windowRect.left, windowRect.bottom};
    HWND host = site->EditSiteWindow();
    ClientToScreen(host, &at);
    tracked = 1;
    TrackPopupMenu(menu_, TPM_RIGHTBUTTON, at.x, at.y, 0, host, nullptr);
    return 1;
}

int32_t VPopupEditor::Open() {
    if (!active) {
        Hide();
        return 1;
    }
    ApplyText();
    Place(1);
    return 1;
}

// ---------------------------------------------------------------------------

namespace {

bool NamesField(uint32_t field) { return field != 0 && field != 0xAAAAAAAAu; }

// Pixels of the closed control above its text line (frame and margins).
constexpr int32_t kValueListFrame = 6;

} // namespace

VValueListEditor::VValueListEditor(CellEditSite *editSite, const CellValueList &list)
    : VListEditor(editSite, HWND(), kEditorValueListDescribed), list_(list) {}

VValueListEditor::~VValueListEditor() {
    DestroyControl();
    if (list_.values)
        GlobalFree(list_.values);
}

void VValueListEditor::DestroyControl() {
    if (!window)
        return;
    RemovePropA(window, kValueListDescribed);
    RemovePropA(window, kValueListValue);
    DestroyListControl(window);
    window = HWND();
}

void VValueListEditor::ApplyFont() {
    if (window)
        SendFormatFont();
}

int32_t VValueListEditor::Open() {
    // A list of values of its own shows them all (at most eight); a list
    // fed by a field shows eight.
    rows = kValueListRows;
    if (!NamesField(list_.listFields[0]) && list_.values) {
        const auto *p = static_cast<const uint8_t *>(GlobalLock(list_.values));
        if (p && GlobalSize(list_.values) >= 2)
            rows = std::clamp<int32_t>(p[0] | p[1] << 8, 1, kValueListRows);
        GlobalUnlock(list_.values);
    }
    kind = list_.listKind == 0x0300 && !list_.findMode ? kEditorValueListDescribed : kEditorValueList;
    FieldListState templ{};
    templ.fieldId = list_.field;
    for (int i = 0; i < 4; ++i)
        templ.listFieldIds[i] = list_.listFields[i];
    templ.source = list_.record;
    if (!NamesField(list_.listFields[0]))
        templ.fixedList = list_.values;
    templ.pageRows = uint16_t(rows);
    std::snprintf(templ.currentText, sizeof templ.currentText, "%s", text.c_str());
    RECT r = windowRect;
    r.bottom = r.top + kDropDownRows * std::max<int32_t>(windowRect.bottom - windowRect.top, 1);
    const uint32_t style = kind == kEditorValueListDescribed ? kListControlDropDownList : kListControlCombo;
    window = CreateFieldListControl(style, r, site->EditSiteWindow(), kCellEditControlId, HINSTANCE(), &templ, font);
    if (!window)
        return 1;
    if (NamesField(list_.listFields[1]))
        SetPropA(window, kValueListDescribed, HANDLE::FromValue(1));
    ApplyFont();
    const uint16_t realKind = kind;
    kind = kEditorCombo;
    VListEditor::ApplyText();
    kind = realKind;
    Place(1);
    if (active) {
        ShowWindow(window, SW_SHOW);
        SetFocus(window);
    } else {
        Hide();
    }
    return 1;
}

int32_t VValueListEditor::Place(int32_t force) {
    int32_t answer = 0;
    if (!ReadyToPlace(&answer))
        return answer;
    // Over the cell's bottom line, a little wider than the cell; a control
    // taller than the line stands up by half (a drop-down list) or a
    // quarter of the difference.
    const int32_t line = std::max<int32_t>(LineHeightPixels(window), 1);
    const int32_t height = line + kValueListFrame;
    RECT r{windowRect.left - kListControlMargin, windowRect.bottom - line, windowRect.right + kListControlMargin,
           windowRect.bottom};
    r.top -= (height - line) / (kind == kEditorValueListDescribed ? 2 : 4);
    r.bottom = r.top + height;
    const RECT now = ControlRect(GetParent(window));
    if (force || now.left != r.left || now.top != r.top || now.right != r.right) {
        SetWindowPos(window, HWND(), r.left, r.top, r.right - r.left, height * kDropDownRows, SWP_NOZORDER);
        InvalidateRect(window, nullptr, TRUE);
    }
    if (GetFocus() != window)
        SetFocus(window);
    return 1;
}

int32_t VValueListEditor::IsModified() {
    HWND list = window ? GetListControlOfWindow(window) : HWND();
    return list && SendMessageA(list, kListMsgGetText, 0, 0) ? 1 : 0;
}

int32_t VValueListEditor::Commit(int32_t cancel) {
    if (textBlock) {
        GlobalFree(textBlock);
        textBlock = HGLOBAL();
    }
    if (cancel || !window) {
        DestroyControl();
        return 1;
    }
    if (IsModified()) {
        RaiseViewScriptEvent(kScriptEventCellChanged, site->EditSiteHeading());
        HWND list = GetListControlOfWindow(window);
        // The text may be of any length (a memo typed into a combo box):
        // its room comes from the length query, never less than a list
        // value's (a description converts in place).
        const LRESULT length = SendMessageA(list, kListMsgTextLength, 0, 0);
        std::vector<char> room(std::max<size_t>(length > 0 ? size_t(length) + 1 : 1, kListTextRoom), 0);
        char *chosen = room.data();
        if (!SendMessageA(list, kListMsgGetText, 0, reinterpret_cast<LPARAM>(chosen)))
            chosen[0] = 0;
        // A description chosen stands for its stored value.
        const bool described =
            GetPropA(window, kValueListDescribed) && ((kind == kEditorValueListDescribed && !list_.findMode) ||
                                                      SendMessageA(list, kListMsgGetText, kKeepEditedText, 0));
        if (described && chosen[0] && SendMessageA(list, kListMsgGetText, 0, 0))
            SendMessageA(list, kListMsgConvert, 0, reinterpret_cast<LPARAM>(chosen));
        text = chosen;
        if (!SetText(chosen))
            return 0; // refused: the list stays for another choice
    }
    DestroyControl();
    return 1;
}
