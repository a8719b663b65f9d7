// The program's login to a database server: the connect dialog the
// connection code runs (JoinHooks().connectDialog) when a server connection
// has no stored login that works. The dialog asks for the data source, the
// user name and the password (a password field, its text never shown); the
// login is tried with them and the dialog comes back, after the failure is
// reported, until a login succeeds or the user cancels. The typed password
// is wiped as soon as the login was tried; it is never logged.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zvsqry01/connect.h"

// The dialog and its controls.
enum : int32_t {
    kServerLoginDialog = 32727,
    kServerLoginSource = 101,
    kServerLoginUser = 102,
    kServerLoginPassword = 103,
};

// What the dialog shows first and reads back at OK.
struct ServerLoginData {
    char source[261];
    char user[33];
    char password[32];
};

// Runs the dialog over data; true at OK (data filled), false at Cancel
// (nothing typed is kept).
bool AskServerLogin(ServerLoginData *data);

// The connect dialog for driver (an index into the program's driver
// table), started from record's source and user (record may be null): the
// connected record, or null when the user cancelled.
ConnectionRecord *RunServerLoginDialog(ConnectionRecord *record, int32_t driver);

INT_PTR CALLBACK ServerLoginDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
