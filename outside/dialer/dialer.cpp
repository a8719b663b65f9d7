// "DIALER": the entries of the dialer stand-in (see dialer.h).
#include "dialer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kSettingsFile = "DIALER.INI";
constexpr const char *kSection = "Dialer";
constexpr const char *kJournalKey = "Journal";
constexpr uint32_t kLineHandle = 1, kCallHandle = 1;
constexpr size_t kPathRoom = 261;

// The number as dialled: at most 79 characters, up to its end.
std::string Number(const char *number) {
    if (!number)
        return std::string();
    return std::string(number, strnlen(number, kDialerNumberMax));
}

void CopyText(uint8_t *to, size_t room, const char *text) {
    std::memset(to, 0, room);
    std::memcpy(to, text, strnlen(text, room - 1));
}

std::string BlockText(const uint8_t *from, size_t room) {
    return std::string(reinterpret_cast<const char *>(from), strnlen(reinterpret_cast<const char *>(from), room));
}

} // namespace

int32_t DialerReset(int32_t, int32_t) { return 1; }

int32_t DialerTakeSettings(uint8_t *block, HWND page) {
    if (!block || !page)
        return 0;
    char text[kDialerStringSize] = "";
    GetDlgItemTextA(page, kDialerPortControl, text, kDialerPortSize);
    CopyText(block, kDialerPortSize, text);
    HWND speeds = GetDlgItem(page, kDialerSpeedControl);
    const LRESULT at = SendMessageA(speeds, CB_GETCURSEL, 0, 0);
    const uint32_t speed = at >= 0 ? uint32_t(SendMessageA(speeds, CB_GETITEMDATA, WPARAM(at), 0)) : 0;
    kst::StoreLE32(block + kDialerSpeedOffset, speed);
    GetDlgItemTextA(page, kDialerStringControl, text, sizeof text);
    CopyText(block + kDialerStringOffset, kDialerStringSize, text);
    return 1;
}

int32_t DialerFillSettings(uint8_t *block, HWND page) {
    if (!block || !page)
        return 0;
    const std::string port = BlockText(block, kDialerPortSize);
    HWND ports = GetDlgItem(page, kDialerPortControl);
    const LRESULT at =
        port.empty() ? CB_ERR : SendMessageA(ports, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(port.c_str()));
    SendMessageA(ports, CB_SETCURSEL, WPARAM(at < 0 ? 0 : at), 0);
    const uint32_t speed = kst::LoadLE32(block + kDialerSpeedOffset);
    HWND speeds = GetDlgItem(page, kDialerSpeedControl);
    const LRESULT count = SendMessageA(speeds, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (uint32_t(SendMessageA(speeds, CB_GETITEMDATA, WPARAM(i), 0)) == speed)
            SendMessageA(speeds, CB_SETCURSEL, WPARAM(i), 0);
    SetDlgItemTextA(page, kDialerStringControl, BlockText(block + kDialerStringOffset, kDialerStringSize).c_str());
    return 1;
}

int32_t DialerFormatNumber(char *buffer, const char *number) {
    if (!buffer)
        return 0;
    const std::string shown = Number(number);
    std::memcpy(buffer, shown.c_str(), shown.size() + 1);
    return 1;
}

int32_t DialerOpenLine(uint32_t *line, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    if (!line)
        return 0;
    *line = kLineHandle;
    return 1;
}

int32_t DialerMakeCall(uint32_t line, int32_t, int32_t, uint32_t *call, int32_t, int32_t) {
    if (line != kLineHandle || !call)
        return 0;
    *call = kCallHandle;
    return 1;
}

// The number goes to the journal and nowhere else.
int32_t DialerDial(uint32_t call, const char *number) {
    if (call != kCallHandle || !number)
        return 0;
    char path[kPathRoom] = "";
    GetPrivateProfileStringA(kSection, kJournalKey, "", path, sizeof path, kSettingsFile);
    if (!path[0])
        return 1;
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    SetFilePointer(file, 0, nullptr, FILE_END);
    const std::string line = Number(number) + "\n";
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == line.size() ? 1 : 0;
}

int32_t DialerDrop(uint32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int32_t DialerCloseLine(uint32_t) { return 1; }

KST_MODULE_ORDINALS({kDialerOrdinalOpenLine, "DialerOpenLine", (void *)&DialerOpenLine},
                    {kDialerOrdinalCloseLine, "DialerCloseLine", (void *)&DialerCloseLine},
                    {kDialerOrdinalMakeCall, "DialerMakeCall", (void *)&DialerMakeCall},
                    {kDialerOrdinalDial, "DialerDial", (void *)&DialerDial},
                    {kDialerOrdinalDrop, "DialerDrop", (void *)&DialerDrop},
                    {kDialerOrdinalTakeSettings, "DialerTakeSettings", (void *)&DialerTakeSettings},
                    {kDialerOrdinalFillSettings, "DialerFillSettings", (void *)&DialerFillSettings},
                    {kDialerOrdinalReset, "DialerReset", (void *)&DialerReset},
                    {kDialerOrdinalFormatNumber, "DialerFormatNumber", (void *)&DialerFormatNumber});
