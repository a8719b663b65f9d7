// The two login dialogs of database drivers and the list of recently used
// connections, all kept in the program's settings.
//
// No password is ever stored or written anywhere: the dialogs ask only
// whether one is used, and the login passes the user name where the
// drivers expect a password word when none is used.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Template 32719 (stored name, option, no password) and 32720 (user name,
// version radios, directory).
constexpr uint16_t kDriverLoginDialog = 32719;
constexpr uint16_t kVersionedLoginDialog = 32720;
enum : int { kLoginStoredName = 103, kLoginOption = 104, kLoginNoPassword = 105 };
enum : int { kVersionedUser = 104, kVersionedFirst = 105, kVersionedSecond = 106, kVersionedDirectory = 108 };

// Settings (key string ids) and texts.
enum : int32_t {
    kSettingLoginOption = 327,
    kSettingLoginStoredName = 328,
    kSettingLoginNoPassword = 8213,
    kSettingLoginUser = 326,
    kSettingVersionedUser = 324,
    kSettingVersionedDirectory = 325,
    kSettingDriverVersion = 9651,
    kSettingRecentFirst = 457,
    kSettingRecentLast = 462,
    kTextDefaultUser = 330,
    kTextOtherUser = 331,
    kMsgVersionedLoginFailed = 33120,
};
constexpr size_t kLoginUserSize = 10, kVersionedUserSize = 33, kVersionedDirectorySize = 261, kVersionSize = 7,
                 kRecentEntrySize = 256;

// What dialog 32719 edits.
struct DriverLoginRecord {
    int32_t option = 1;     // 327
    int32_t storedName = 1; // 328
    int32_t noPassword = 1; // 8213
};
// What dialog 32720 edits.
struct VersionedLoginRecord {
    char user[kVersionedUserSize] = {};
    char directory[kVersionedDirectorySize] = {};
    int16_t version = 2; // 1 "PDOX3+", 2 "PDOX4+"
};

// Dialog 32719, then the driver's login; always 1. On a successful login
// settings 328, 327 (0 where the program does not offer the option) and
// 8213 are stored; a failed login is silent.
int32_t RunDriverLoginDialog(int32_t driver);
// Dialog 32720, then the driver's login with the directory as source;
// always 1. A failed login goes through the database error report; a
// successful one stores 324, 325 and 9651.
int32_t RunVersionedDriverLoginDialog(int32_t driver);
// Puts "<number> <text>" at the top of the recent connections (457-462),
// moving it up when it is there already; the oldest drops off a full list.
void RememberConnection(uint32_t number, const char *text);

INT_PTR CALLBACK DriverLoginDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK VersionedLoginDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
