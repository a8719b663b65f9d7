// The password services the data dialogs share: the compared form of a
// typed password, and three small prompts (dialogs 32712, 32696, 32735)
// built on one dialog procedure.
//
// The document core keeps a salted hash of a password, never its text, so
// the stored form here is the text that is hashed: at most 16 characters,
// converted to the program's code page and upper-cased, which makes
// passwords compare without regard to case. Every password is stored from
// that form (EncodeTablePassword, then SetJoinPassword); a document whose
// password was hashed from the text as it was set still opens with that
// text (the readiness check tries it second). Every typed text is wiped as
// soon as it was checked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct AJoin;

// Dialogs, controls and texts.
enum : int32_t {
    kDocumentPasswordDialog = 32712,
    kTablePasswordDialog = 32696,
    kConfirmTablePasswordDialog = 32735,
    kPasswordEdit = 101,
    kRememberCheck = 105,
    kTextWrongPassword = 32943,
    kSettingRememberTablePassword = 375,
};
// Characters of a password that count.
constexpr int kPasswordMax = 16;

// The compared form of text (at most 16 characters, the program's code
// page, upper case). The caller wipes it (WipePassword) when done.
std::string EncodeTablePassword(const char *text);
// Whether encoded is the join's document password.
int MatchStoredPassword(AJoin *join, const std::string &encoded);

// Dialog 32712: on OK, 1 with the compared form of the typed text in
// encoded and, when typed is given, the text as typed; 0 on Cancel.
int PromptPasswordEncoded(std::string *encoded, std::string *typed = nullptr);
// Dialog 32696: 1 when the typed text equals expected without regard to
// case; 32943 on a mismatch and 0; 0 on Cancel.
int AskTablePassword(const char *expected);
// Dialog 32735 with its remember box (initial state from setting 375): as
// AskTablePassword; on a match the box's state through checkState and back
// into the setting.
int ConfirmTablePassword(const char *expected, int32_t *checkState);
// The document core's table-password hook: asks with dialog 32696 (after
// 32943 when the text given before was wrong) and hands the typed text
// (room bytes with the NUL) to the driver, which wipes it after use.
bool AskTablePasswordForDriver(const char *tablePath, bool wrongBefore, char *text, int32_t room);

// The privilege set's login prompt (dialog 32712; 32943 first when the
// text given before was wrong): the typed text into text (room bytes with
// the NUL), false on Cancel.
bool PromptPrivilegeLogin(char *text, int32_t room, bool wrongBefore);

// Clears a secret before its memory is let go.
void WipePassword(void *bytes, size_t size);
void WipePassword(std::string *text);

// The dialog procedure of the three prompts; lParam of WM_INITDIALOG is
// the PasswordDialogData the prompt reads back.
struct PasswordDialogData {
    int32_t checkState;          // in: box 105's first state; out: at OK
    char text[kPasswordMax + 1]; // out: the typed text
};
INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
