// The palette's shared services.
#include "kestrane/palette/services.h"

#include <initializer_list>

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kCommonPage = 32501;
constexpr int16_t kControlDown = 0x1000;
constexpr uint8_t kAttributeOption = 1;

bool AmongCodes(int32_t code, std::initializer_list<int32_t> codes) {
    for (int32_t c : codes)
        if (c == code)
            return true;
    return false;
}

} // namespace

int EnsureAnswerBuffer(uint32_t size, RequestContext *context) {
    PropertyRequest *r = context ? context->request : nullptr;
    if (!r)
        return 0;
    if (r->value == 0 || r->size < size) {
        r->status = r->value == 0 ? kRequestNoBuffer : kRequestSmallBuffer;
        r->size = uint16_t(size > 0xFFFF ? 0xFFFF : size);
        return 0;
    }
    return 1;
}

PanelContainer *GetAreaContainer(ViewData *view, const AreaRef *area) {
    if (!view || !area)
        return nullptr;
    if (area->code >= 1 && area->code <= 4)
        return view->areaContainers ? &view->areaContainers[area->code - 1] : nullptr;
    return area->container;
}

SelectionSnapshot *RestoreTabOrderSnapshot() {
    PaletteState *s = PaletteStateBlock();
    SelectionSnapshot *snap = s ? s->snapshot : nullptr;
    if (!snap)
        return nullptr;
    if (ObjectTableDescriptor *table = CurrentObjectTable()) {
        table->tabFirst = snap->tabFirst;
        table->tabLast = snap->tabLast;
        for (const SnapshotTabEntry &e : snap->entries) {
            if (DesignObject *o = ObjectAt(e.object)) {
                o->prevTab = e.prevTab;
                o->nextTab = e.nextTab;
            }
        }
    }
    snap->mark = 0;
    return snap;
}

int32_t GetPanelSetCode() {
    PropertyRequest r;
    r.id = kPanelSetProperty;
    r.status = kRequestPanelQuery;
    RequestContext c{&r, 0};
    DispatchPropertyGet(&c);
    return int32_t(r.value);
}

uint32_t GetCommonPageId() {
    const int32_t code = GetPanelSetCode();
    return AmongCodes(code, {10, 12, 15, 16, 38, 60, 62, 63, 64, 71, 101, 104, 105, 110, 111}) ? 0 : kCommonPage;
}

uint32_t GetObjectPageId() {
    const int32_t code = GetPanelSetCode();
    if (AmongCodes(code, {11, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 35, 37, 39, 40, 70, 72}))
        return 32308;
    if (AmongCodes(code, {20, 21, 34}))
        return 32309;
    if (AmongCodes(code, {38, 71}))
        return 32307;
    return 0;
}

LRESULT FilterPaletteKeyMessage(MSG *message) {
    const bool control = (GetKeyState(VK_CONTROL) & kControlDown) != 0;
    if (!message || !GetApplication()->IsPaletteTakingKeys())
        return 0;
    HWND palette = HeldPaletteWindow();
    if (!palette)
        return 0;
    if (message->message < WM_KEYDOWN || message->message > WM_CHAR)
        return IsDialogMessageA(palette, message);
    const WPARAM key = message->wParam;
    if (key == VK_TAB && !control)
        return 0;
    const bool clipboardKey = key == 'C' || key == 'V' || key == 'X' || key == 'c' || key == 'v' || key == 'x';
    if (clipboardKey) {
        if (control)
            return IsDialogMessageA(palette, message);
        return SendMessageA(palette, message->message, message->wParam, message->lParam);
    }
    const LRESULT result = SendMessageA(palette, message->message, message->wParam, message->lParam);
    return result ? result : IsDialogMessageA(palette, message);
}

intptr_t SetPaletteBarOption(int on) {
    const int32_t client = Bridge().clientId == -1 ? 0 : Bridge().clientId;
    zvuir21::ClientAttribute a{client, kAttributeOption, on ? 1 : 0};
    return PaletteCommand(zvuir21::kClientAttribute, reinterpret_cast<intptr_t>(&a));
}

intptr_t RefreshPaletteComponent() { return PaletteCommand(zvuir21::kRefresh, 0); }

void OpenPalettePage(uint32_t command) {
    Bridge().pageToOpen = command == kCommonPageCommand ? GetCommonPageId() : GetObjectPageId();
    ShowPropertiesPalette();
    SyncPropertiesPalette(1);
}

bool PalettePageEnabled(uint32_t command) {
    return (command == kCommonPageCommand ? GetCommonPageId() : GetObjectPageId()) != 0;
}

bool PaletteShown() { return Bridge().shown > 0 && HeldPaletteWindow(); }

void TogglePropertiesPalette() {
    if (PaletteShown()) {
        HidePropertiesPalette();
        return;
    }
    HWND frame = AppState().mainFrame;
    SendMessageA(frame, kFramePaletteMessage, WPARAM(kFramePaletteCommand),
                 LPARAM(GetDlgItem(frame, kFramePaletteCommand).Value()));
}
