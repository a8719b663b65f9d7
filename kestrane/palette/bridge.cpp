// The palette bridge: binding, registration, show, refresh, hide, release
// and the connection object.
#include "kestrane/palette/bridge.h"

#include "kestrane/palette/callback.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kGeneralSection = "General";
constexpr const char *kStopHideKey = "TempStopQuickpaneHide";
constexpr uint32_t kRegistrationFlags = 4;
constexpr uint32_t kRegisterIconBarOption = 2;
constexpr uint32_t kColourFlags = 1 | 4;
constexpr uint32_t kChartColourFlags = 4;
constexpr uint8_t kAttributeIconBarOption = 1;
constexpr uint8_t kAttributeActiveClient = 2;

void TellConnection(APropertiesPaletteBase *connection) {
    if (PaletteBridgeServices().connectionChanged)
        PaletteBridgeServices().connectionChanged(connection);
}

void SendColours(const int32_t *colours, uintptr_t palette, uint32_t flags) {
    zvuir21::ColourSetRecord set{palette, 0, colours, flags};
    PaletteCommand(zvuir21::kTakeColours, reinterpret_cast<intptr_t>(&set));
}

} // namespace

PaletteBridge &Bridge() {
    static PaletteBridge bridge;
    return bridge;
}

PaletteBridgeHooks &PaletteBridgeServices() {
    static PaletteBridgeHooks hooks{};
    return hooks;
}

int GetPaletteEntry(uint16_t ordinal, PaletteComponentEntryFn *out) {
    if (out)
        *out = nullptr;
    PaletteBridge &b = Bridge();
    if (!b.module)
        return 0;
    auto entry = reinterpret_cast<PaletteComponentEntryFn>(GetHelperProc(b.module, ordinal));
    if (out)
        *out = entry;
    return entry ? 1 : 0;
}

APropertiesPalette::APropertiesPalette() { GetPaletteEntry(zvuir21::kEntryOrdinal, &entry_); }

int32_t APropertiesPalette::Release() {
    if (--count_ > 0)
        return count_;
    delete this;
    return 0;
}

intptr_t APropertiesPalette::Command(uint32_t code, intptr_t argument) {
    PaletteBridge &b = Bridge();
    if (!entry_ || !b.module)
        return -1;
    if (ContextIsChart()) {
        switch (code) {
        case zvuir21::kShow:
            b.paletteWindow = HWND();
            b.shown = 0;
            if (b.paletteId == -1)
                return 0;
            b.paletteWindow = HWND::FromValue(uint32_t(entry_(zvuir21::kShow, argument)));
            b.shown = b.paletteWindow ? 1 : 0;
            return 1;
        case zvuir21::kHide:
            entry_(zvuir21::kHide, argument);
            b.paletteWindow = HWND();
            b.shown = 0;
            return 1;
        case zvuir21::kEnd:
            b.chartCallback = nullptr;
            b.chartUserValue = 0;
            SendColours(b.programColours, 0, kColourFlags);
            return 1;
        case zvuir21::kRegister: {
            const auto *record = reinterpret_cast<const zvuir21::Registration *>(argument);
            if (record && record->userValue != kProgramUserValue) {
                if (!b.chartCallback) {
                    b.chartCallback = record->callback;
                    b.chartUserValue = record->userValue;
                    SendColours(b.paletteColours, 0, kChartColourFlags);
                }
                return 1;
            }
            break;
        }
        default:
            break;
        }
    }
    if (!b.clientActive && b.clientId != -1) {
        zvuir21::ClientAttribute a{b.clientId, kAttributeActiveClient, b.clientId};
        entry_(zvuir21::kClientAttribute, reinterpret_cast<intptr_t>(&a));
    }
    return entry_(code, argument);
}

intptr_t PaletteCommand(uint32_t code, intptr_t argument) {
    PaletteBridge &b = Bridge();
    return b.connection ? b.connection->Command(code, argument) : -1;
}

int BindPropertiesPalette() {
    PaletteBridge &b = Bridge();
    if (b.module)
        return 1;
    if (!b.callback)
        b.callback = PaletteCallback;
    // A missing module is reported once; later binds fail quietly.
    if (!b.bindFailed)
        b.module = LoadHelperDll(kPaletteModuleIndex);
    if (b.module) {
        b.connection = new APropertiesPalette;
        b.connection->AddRef();
        GetPaletteEntry(zvuir21::kEntryOrdinal, &b.entry);
        TellConnection(b.connection);
        return 1;
    }
    b.bindFailed = true;
    ReleasePropertiesPalette();
    return 0;
}

void CreatePropertiesPalette() {
    PaletteBridge &b = Bridge();
    if (!BindPropertiesPalette() || b.paletteId != -1)
        return;
    zvuir21::Registration record{};
    record.owner = AppState().mainFrame.Value();
    record.callback = b.callback;
    record.userValue = kProgramUserValue;
    record.languageCode = ProgramLanguageCode();
    record.flags = kRegistrationFlags;
    if (PaletteBridgeServices().iconBarOption && PaletteBridgeServices().iconBarOption() != 0)
        record.flags |= kRegisterIconBarOption;
    b.paletteId = int32_t(PaletteCommand(zvuir21::kRegister, reinterpret_cast<intptr_t>(&record)));
    if (b.paletteId == -1)
        return;
    b.clientId = record.clientId;
    b.clientActive = 1;
    intptr_t words[4] = {};
    PaletteCommand(zvuir21::kOwnColours, reinterpret_cast<intptr_t>(words));
    if (const auto *set = reinterpret_cast<const int32_t *>(words[2]))
        for (int i = 0; i < kPaletteColourCount; ++i)
            b.paletteColours[i] = set[i];
    SendColours(b.programColours, GetPaletteColorPalette().Value(), kColourFlags);
}

void PaletteIconBarOptionChanged(int32_t option) {
    PaletteBridge &b = Bridge();
    if (b.paletteId == -1 || b.clientId == -1)
        return;
    zvuir21::ClientAttribute a{b.clientId, kAttributeIconBarOption, option};
    PaletteCommand(zvuir21::kClientAttribute, reinterpret_cast<intptr_t>(&a));
}

void ShowPropertiesPalette() {
    PaletteBridge &b = Bridge();
    CreatePropertiesPalette();
    b.paletteWindow = HWND();
    b.shown = 0;
    if (b.paletteId == -1)
        return;
    b.paletteWindow = HWND::FromValue(uint32_t(PaletteCommand(zvuir21::kShow, 0)));
    b.shown = b.paletteWindow ? 1 : 0;
    if (b.shown)
        RefreshPropertiesPalette();
}

void RefreshPropertiesPalette() {
    PaletteBridge &b = Bridge();
    if (b.shown == 0 || b.paletteId == -1) {
        // The handlers still follow the selection.
        PropertyRequest request;
        request.id = kPanelSetProperty;
        request.status = kRequestPanelQuery;
        RequestContext context{&request, 0};
        DispatchPropertyGet(&context);
        return;
    }
    if (b.shown < 0)
        return;
    b.shown = 1;
    if (b.paletteWindow && IsWindow(b.paletteWindow)) {
        MSG msg{};
        if (PeekMessageA(&msg, b.paletteWindow, zvuir21::kDeferredRefreshMessage, zvuir21::kDeferredRefreshMessage,
                         PM_REMOVE))
            SendMessageA(b.paletteWindow, msg.message, msg.wParam, msg.lParam);
    }
    PaletteCommand(zvuir21::kRefresh, 0);
}

void HidePropertiesPalette() {
    PaletteBridge &b = Bridge();
    if (ReadSettingIntNamed(kGeneralSection, kStopHideKey, 0) != 0 && !b.paletteWindow)
        return;
    b.chartInPlaceActive = false;
    PaletteCommand(zvuir21::kHide, 0);
    b.paletteWindow = HWND();
    b.shown = 0;
}

void ReleasePropertiesPalette() {
    PaletteBridge &b = Bridge();
    FreePaletteState();
    HidePropertiesPalette();
    if (b.paletteId != -1)
        PaletteCommand(zvuir21::kEnd, 0);
    if (b.connection) {
        TellConnection(nullptr);
        b.connection->Release();
    }
    b.connection = nullptr;
    b.entry = nullptr;
    if (b.module)
        FreeLibrary(b.module);
    b.module = HMODULE();
    b.paletteId = -1;
    b.clientId = -1;
    b.clientActive = 0;
    b.paletteWindow = HWND();
    b.shown = 0;
    b.callback = nullptr;
    b.chartCallback = nullptr;
    b.chartUserValue = 0;
    b.context = PaletteContext{};
}

HWND HeldPaletteWindow() {
    HWND w = Bridge().paletteWindow;
    return w && IsWindow(w) ? w : HWND();
}

bool PropertiesPaletteShown() { return Bridge().shown != 0 && HeldPaletteWindow(); }
