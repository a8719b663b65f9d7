// The field panels' window procedure.
#include "kestrane/palette/field_panel.h"

#include <string>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/field_handlers.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/objects/containers.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kControlColourListBox = 2;
constexpr int kNamedAfterNoField = 32742; // the display name of a box without a field
constexpr UINT kListSelectionChange = 1;
constexpr uint8_t kCheckRadioGroupBits = 0x06;

AJoin *CurrentJoin() {
    DocumentData *d = Doc();
    return d ? d->join : nullptr;
}

std::string DisplayName(FieldID field) {
    char name[128] = {};
    AJoin *join = CurrentJoin();
    if (!join || JoinFieldDisplayName(join, field, name, int32_t(sizeof name), kDisplayNameBare) < 0)
        return {};
    return name;
}

std::string ObjectLabel(DesignObject *o) {
    // The length first (the answer's buffer is the caller's).
    const auto length = size_t(SendObjectMessage(o, ObjMsgLabelText, 0, 0));
    if (!length)
        return {};
    std::string label(length, '\0');
    if (!SendObjectMessage(o, ObjMsgLabelText, kMsgQuery, reinterpret_cast<uintptr_t>(label.data())))
        return {};
    label.resize(label.find('\0') == std::string::npos ? label.size() : label.find('\0'));
    return label;
}

bool ValidChoice(uint32_t field) {
    if (field == kNewVariableField)
        return true;
    const auto table = uint16_t(field >> 16), number = uint16_t(field);
    AJoin *join = CurrentJoin();
    return table >= 1 && number != 0 && join && JoinGetTable(join, table) && JoinGetField(join, field);
}

void BackToPalette() {
    if (HWND palette = Bridge().paletteWindow; palette && IsWindow(palette))
        SetFocus(palette);
    HWND frame = AppState().mainFrame;
    PostMessageA(frame, kFramePaletteMessage, WPARAM(1u << 16 | kFramePaletteCommand),
                 LPARAM(GetDlgItem(frame, kFramePaletteCommand).Value()));
}

void ListChoice(HWND panel, HWND list) {
    const int32_t data = GetSelectedItemData(list);
    if (data == -1 || !ValidChoice(uint32_t(data)))
        return;
    const PaletteContext &c = Bridge().context;
    if (c.kind == kSelectArea) {
        // A bound panel of a container takes the field as its own.
        PaletteState *s = PaletteStateBlock();
        if (s && s->selectedPanel) {
            s->selectedPanel->breakKey = data;
            RefreshViewAfterPalette(1);
            BackToPalette();
        }
        return;
    }
    if (c.kind == kSelectSeveral)
        return; // several objects take no one field
    if (c.kind == kSelectGroup) {
        const DesignObject *g = ObjectAt(c.object);
        if (!g || !(uint8_t(g->flags) & kCheckRadioGroupBits))
            return;
    }
    SendMessageA(panel, WM_COMMAND, WPARAM(kFieldPanelBindCommand), LPARAM(data));
}

} // namespace

int RebindSelectedObject(uint32_t field) {
    DesignObject *o = ObjectAt(Bridge().context.object);
    if (!o || !o->proc)
        return 0;
    const auto old = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
    if (field == 0 || field == old)
        return 0;
    const std::string label = ObjectLabel(o);
    const std::string oldName = DisplayName(old);
    const bool named = !label.empty() ? label == oldName : oldName == LoadTextString(kNamedAfterNoField);
    SendObjectMessage(o, ObjMsgFieldRef, kMsgSet, field);
    if (named) {
        const std::string name = DisplayName(field);
        SendObjectMessage(o, ObjMsgLabelText, kMsgSet, reinterpret_cast<uintptr_t>(name.c_str()));
    }
    FinishObjectPropertyChange(0);
    BackToPalette();
    return 1;
}

namespace {

constexpr uint32_t kPictureAlignStyle = 0x5001000B; // child, visible, tab stop, owner-drawn
constexpr WPARAM kShowPositions = WPARAM(-1);
WNDPROC g_pictureButtonProc = nullptr;

} // namespace

void TakePicturePanel(HWND panel, uint16_t options) {
    PaletteState *s = PaletteStateBlock();
    if (!s || !panel || !IsWindow(panel))
        return;
    s->picturePanel = panel;
    HWND button = GetDlgItem(panel, kPictureAlignControl);
    if (!button) {
        RECT client{};
        GetClientRect(panel, &client);
        button = CreateWindowExA(0, "BUTTON", "", kPictureAlignStyle, 3, 3, client.right - 6, client.bottom - 6, panel,
                                 HMENU::FromValue(uint32_t(kPictureAlignControl)), AppState().programInstance, nullptr);
        if (!button)
            return;
    }
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(button, GWLP_WNDPROC));
    if (!s->savedSecondPanelProc && own != s->secondPanelProc)
        s->savedSecondPanelProc = own;
    if (s->secondPanelProc && own != s->secondPanelProc)
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->secondPanelProc));
    g_pictureButtonProc = s->savedSecondPanelProc;
    if (!s->fieldPanelProc)
        s->fieldPanelProc = FieldPanelWindowProc;
    const auto host = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(panel, GWLP_WNDPROC));
    if (host != s->fieldPanelProc) {
        if (!s->savedFieldPanelProc)
            s->savedFieldPanelProc = host;
        SetWindowLongPtrA(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->fieldPanelProc));
    }
    SendMessageA(button, WM_COMMAND, kShowPositions, LPARAM((options >> 6) & 3) << 16 | LPARAM((options >> 4) & 3));
}

HWND PictureAlignButton() {
    PaletteState *s = PaletteStateBlock();
    if (!s || !s->picturePanel || !IsWindow(s->picturePanel))
        return HWND();
    return GetDlgItem(s->picturePanel, kPictureAlignControl);
}

WNDPROC PictureAlignButtonOwnProc() { return g_pictureButtonProc; }

LRESULT CALLBACK FieldPanelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PaletteState *s = PaletteStateBlock();
    switch (message) {
    case WM_CTLCOLOR:
        if (HIWORD(lParam) == kControlColourListBox) {
            HDC dc = HDC::FromValue(uint32_t(wParam));
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            return 0;
        }
        break;
    case WM_DRAWITEM:
        DrawOwnerDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return 0;
    case WM_MEASUREITEM:
        MeasureOwnerDrawItem(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kFieldListControl && HIWORD(wParam) == kListSelectionChange)
            ListChoice(window, GetDlgItem(window, kFieldListControl));
        else if (LOWORD(wParam) == kFieldPanelBindCommand)
            RebindSelectedObject(uint32_t(lParam));
        return 0;
    default:
        break;
    }
    if (s && s->savedFieldPanelProc)
        return CallWindowProcA(s->savedFieldPanelProc, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
