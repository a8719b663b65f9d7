// The phone dialer (see dialer.h).
#include "kestrane/macro/model/dialer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/settings.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int kDialerModule = 6;
constexpr uintptr_t kLoadFailed = 2;
constexpr int32_t kMsgEntryMissing = 33356;
constexpr UINT kStyleEntryMissing = 16;
constexpr int kEmergencyLowMemory = 3;
constexpr int32_t kKeyDialerSettings = 8297;
constexpr UINT kMsgCommandRelay = 1058;
constexpr WPARAM kHelpCommand = 2007;
constexpr size_t kSettingsSize = 64;
constexpr size_t kDisplayRoom = kDialNumberMax + 1;
constexpr uint32_t kOpenDevice = 0xFFFFFFFFu, kOpenVersion = 0x10000, kOpenTimeout = 11000;

using ResetFn = int32_t (*)(int32_t, int32_t);
using PageFn = int32_t (*)(uint8_t *, HWND);
using FormatFn = int32_t (*)(char *, const char *);
using OpenLineFn = int32_t (*)(uint32_t *, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using MakeCallFn = int32_t (*)(uint32_t, int32_t, int32_t, uint32_t *, int32_t, int32_t);
using DialFn = int32_t (*)(uint32_t, const char *);
using DropFn = int32_t (*)(uint32_t, int32_t, int32_t, int32_t, int32_t);
using CloseLineFn = int32_t (*)(uint32_t);

// The entries in slot order, with their ordinals.
constexpr uint16_t kOrdinals[9] = {12, 10, 11, 13, 5, 7, 8, 9, 6};
enum Slot { kReset, kTakeSettings, kFillSettings, kFormat, kOpenLine, kMakeCall, kDial, kDrop, kCloseLine };

struct DialerState {
    uintptr_t module = 0; // 0 not tried, kLoadFailed, else the module handle's value
    void **entries = nullptr;
    bool unusable = false;
    uint8_t settings[kSettingsSize] = {};
    bool settingsRead = false;
};
DialerState &Dialer() {
    static DialerState state;
    return state;
}

template <class F> F Entry(Slot slot) { return reinterpret_cast<F>(Dialer().entries[slot]); }

// The settings block as the program keeps it: hexadecimal text.
void ReadSettingsBlock() {
    DialerState &d = Dialer();
    if (d.settingsRead)
        return;
    d.settingsRead = true;
    char text[kSettingsSize * 2 + 1] = "";
    if (ReadIniString(kKeyDialerSettings, "", text, sizeof text) != int(kSettingsSize * 2))
        return;
    for (size_t i = 0; i < kSettingsSize; ++i) {
        unsigned value = 0;
        if (std::sscanf(text + 2 * i, "%2x", &value) != 1)
            return;
        d.settings[i] = uint8_t(value);
    }
}

void WriteSettingsBlock() {
    char text[kSettingsSize * 2 + 1] = "";
    for (size_t i = 0; i < kSettingsSize; ++i)
        std::snprintf(text + 2 * i, 3, "%02X", Dialer().settings[i]);
    WriteIniString(kKeyDialerSettings, text);
}

class ADialingDialog : public AModalDialog {
  public:
    ADialingDialog(const char *shown, HWND owner) : AModalDialog(kDialingDialogTemplate, DefaultDialogProc, owner) {
        std::snprintf(text, sizeof text, "%s", shown);
    }
    BOOL OnInitDialog() override {
        AModalDialog::OnInitDialog();
        SetDlgItemTextA(window, kDialingNumberControl, text);
        return TRUE;
    }
    char text[kDisplayRoom] = {};
};

class ADialNumberDialog : public AModalDialog {
  public:
    explicit ADialNumberDialog(HWND owner) : AModalDialog(kDialNumberDialogTemplate, Procedure, owner) {}
    BOOL OnInitDialog() override {
        AModalDialog::OnInitDialog();
        SendDlgItemMessageA(window, kDialNumberEdit, EM_LIMITTEXT, kDialNumberMax, 0);
        return TRUE;
    }
    void OnOK() override {
        char buffer[kDisplayRoom] = "";
        GetDlgItemTextA(window, kDialNumberEdit, buffer, sizeof buffer);
        number = buffer;
        EndDialog(IDOK);
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && LOWORD(wParam) == kDialNumberHelp && HIWORD(wParam) == 0) {
            if (HWND frame = AppState().mainFrame)
                SendMessageA(frame, kMsgCommandRelay, kHelpCommand,
                             LPARAM(GetDlgItem(frame, int(kHelpCommand)).Value()));
            return 1;
        }
        return DefaultDialogProc(window, message, wParam, lParam);
    }
    std::string number;
};

} // namespace

int32_t LoadDialer() {
    DialerState &d = Dialer();
    if (d.module)
        return d.module != kLoadFailed && !d.unusable && d.entries ? 1 : 0;
    HMODULE module = LoadHelperDll(kDialerModule);
    if (!module) {
        d.module = kLoadFailed;
        return 0;
    }
    d.module = module.Value();
    d.entries = new (std::nothrow) void *[9]();
    if (!d.entries) {
        HandleEmergencyMessages(kEmergencyLowMemory);
        d.unusable = true;
        return 0;
    }
    for (int slot = 0; slot < 9; ++slot) {
        d.entries[slot] = reinterpret_cast<void *>(GetProcAddress(module, MAKEINTRESOURCEA(kOrdinals[slot])));
        if (!d.entries[slot]) {
            ShowMessageById(kMsgEntryMissing, kStyleEntryMissing);
            d.unusable = true;
            return 0;
        }
    }
    return 1;
}

void UnloadDialer() {
    DialerState &d = Dialer();
    delete[] d.entries;
    d.entries = nullptr;
    if (d.module && d.module != kLoadFailed)
        FreeLibrary(HMODULE::FromValue(uint32_t(d.module)));
    d.module = 0;
    d.unusable = false;
}

int32_t DialNumber(HWND owner, const DialRequest &request) {
    if (!LoadDialer())
        return 0;
    char number[kDisplayRoom] = "";
    std::snprintf(number, sizeof number, "%s", request.number ? request.number : "");
    Entry<ResetFn>(kReset)(0, 0);
    uint32_t line = 0, call = 0;
    if (Entry<OpenLineFn>(kOpenLine)(&line, int32_t(kOpenDevice), AppState().languageModule.Value(), 1, 2, 0, 0,
                                     int32_t(kOpenVersion), int32_t(kOpenTimeout)) != 1) {
        ShowMessageById(kMsgDialFailed, 0);
        return 1;
    }
    if (Entry<MakeCallFn>(kMakeCall)(line, 0, 1, &call, 1, 0) != 1) {
        Entry<CloseLineFn>(kCloseLine)(line);
        ShowMessageById(kMsgDialFailed, 0);
        return 1;
    }
    if (Entry<DialFn>(kDial)(call, number) != 1) {
        Entry<DropFn>(kDrop)(call, 0, 0, 0, 0);
        Entry<CloseLineFn>(kCloseLine)(line);
        ShowMessageById(kMsgDialFailed, 0);
        return 1;
    }
    char shown[kDisplayRoom * 2] = "";
    Entry<FormatFn>(kFormat)(shown, number);
    shown[sizeof shown - 1] = '\0';
    ADialingDialog dialog(shown, owner);
    dialog.DoModal();
    Entry<DropFn>(kDrop)(call, 0, 0, 0, 0);
    Entry<CloseLineFn>(kCloseLine)(line);
    return 1;
}

int32_t AskDialNumber(HWND owner, std::string *number) {
    ADialNumberDialog dialog(owner);
    if (dialog.DoModal() != IDOK)
        return 0;
    if (number)
        *number = dialog.number.substr(0, kDialNumberMax);
    return 1;
}

int32_t DialerPageSettings(int32_t fill, HWND page) {
    if (!LoadDialer())
        return 0;
    ReadSettingsBlock();
    if (fill)
        return Entry<PageFn>(kFillSettings)(Dialer().settings, page);
    const int32_t result = Entry<PageFn>(kTakeSettings)(Dialer().settings, page);
    WriteSettingsBlock();
    return result;
}
