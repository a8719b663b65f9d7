// The option dialogs of drivers that the file dialogs' Configure button
// runs for the type chosen.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Template 32719 and its check boxes.
constexpr uint16_t kDbaseOptionsDialog = 32719;
enum : int { kDbaseStoredName = 103, kDbaseOption = 104, kDbaseNoPassword = 105 };
// The settings it keeps (key string ids; 327 is the program's character
// set, "OEM" or not).
enum : int32_t { kSettingCharacterSet = 327, kSettingDbaseStoredName = 328, kSettingDbaseNoPassword = 8213 };

// The options of the dBASE drivers (type codes 1 and 7): whether the
// stored user name is used (setting 328), and with it, where the program
// allows it (the app-state connection flag), the character set (checked:
// Windows characters, else "OEM") and logging in without a password
// (8213). Stored on OK; 1 on OK, 0 on Cancel.
int32_t RunDbaseOptionsDialog(int32_t driverIndex);
// The options of the type-2 driver: no such driver here; answers OK with
// nothing changed.
int32_t RunType2OptionsDialog(int32_t driverIndex);
// Whether the driver has an option dialog here (type codes 1, 2 and 7).
bool DriverHasOptionsDialog(uint32_t typeCode);

// The login dialogs of a later subsystem that Configure runs in place of
// the options dialogs above, each followed by the driver's login; a null
// entry leaves the dialog above.
struct DriverLoginHooks {
    int32_t (*login)(int32_t driverIndex);          // template 32719
    int32_t (*versionedLogin)(int32_t driverIndex); // template 32720
};
DriverLoginHooks &DriverLoginHooksTable();

INT_PTR CALLBACK DbaseOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
