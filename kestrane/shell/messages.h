// Messages by text id, the central database error report and the emergency
// low-memory message.
//
// Texts come from the language module, arguments from callers. The texts
// are printf-style, and a formatter that checks every conversion against the
// argument given for it puts them together: a conversion without an
// argument, or with one of the wrong kind, is written as it stands and never
// reads anything the caller did not pass.
//
// The message box itself belongs to the dialog layer; it is reached through
// MessageHooks().messageBox, whose default writes the message to standard
// error and answers the box's default button.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "zvsqry01/types.h"
#include "platform/base/types.h"

#ifndef MB_OK
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_SYSTEMMODAL 0x00001000L
#endif
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

// One argument of a message.
struct MsgArg {
    enum Kind : uint8_t { kInt, kText, kReal };
    Kind kind;
    int64_t i = 0;
    const char *s = nullptr;
    double d = 0;

    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    MsgArg(T v) : kind(kInt), i(static_cast<int64_t>(v)) {}
    MsgArg(const char *text) : kind(kText), s(text) {}
    MsgArg(char *text) : kind(kText), s(text) {}
    MsgArg(double v) : kind(kReal), d(v) {}
};

// Formats text with args into out (cut to size - 1, always terminated).
// Conversions: d i u x X o c (integer), s (text; null as ""), e E f g G
// (real), with flags, width, precision and h/l/ll length letters; %% is a
// percent sign. Returns the length written; *mismatch (when given) is set
// when a conversion had no argument or one of another kind.
size_t FormatMessageText(const char *text, const MsgArg *args, size_t count, char *out, size_t size,
                         bool *mismatch = nullptr);

struct DbErrorRecord;

// Hooks filled by later layers; null entries use the defaults.
struct ShellMessageHooks {
    // Shows a message box; answers the button (IDOK ...).
    int (*messageBox)(HWND owner, const char *text, const char *caption,
                      UINT style); // filled in program/program.cpp, winmgr/helpers.cpp
    // The same with the help id of the message (its text id); used instead
    // of messageBox when set.
    int (*messageBoxWithHelp)(HWND owner, const char *text, const char *caption, UINT style,
                              uint32_t helpId); // filled in winmgr/helpers.cpp
    // The owner of message boxes (default: none).
    HWND (*messageParentWindow)(); // filled in winmgr/helpers.cpp
    // The names of the record's field and table (from its join). False
    // leaves the names the record carries.
    bool (*errorNames)(const DbErrorRecord &record, char *field, size_t fieldSize, char *table,
                       size_t tableSize); // filled by nobody yet
    // Sets the wait-cursor depth and shows the cursor for it; answers the
    // previous depth (default: the depth word alone).
    int32_t (*setWaitCursorDepth)(int32_t depth); // filled in program/program.cpp
};
ShellMessageHooks &MessageHooks();

// Shows text id (a negative id as its low 16 bits) formatted with args;
// answers the button (1 OK, 2 Cancel, 6 Yes, 7 No), 0 when the text is
// missing (the internal-error message is shown instead). The wait-cursor
// depth is 0 while the box is up and restored after it.
int ShowMessageByIdV(int32_t id, UINT style, const MsgArg *args, size_t count);
template <class... A> int ShowMessageById(int32_t id, UINT style, A... args) {
    if constexpr (sizeof...(A) == 0) {
        return ShowMessageByIdV(id, style, nullptr, 0);
    } else {
        const MsgArg list[] = {MsgArg(args)...};
        return ShowMessageByIdV(id, style, list, sizeof...(A));
    }
}

// The internal-error message for a missing text.
void ShowInternalError(int32_t missingId);

// Loads the emergency low-memory texts (start-up), so that they can be shown
// without memory later.
void LoadEmergencyTexts();
// Code 3 shows the second low-memory text system-modal with the stop icon.
void HandleEmergencyMessages(int code);

// The record of a database error.
constexpr int32_t kErrorAlreadyReported = kDbDeclined; // -999
struct DbErrorRecord {
    int32_t code = 0;      // status code or message id; -999 once reported
    int32_t messageId = 0; // context or previous message id (33104 with -900)
    void *join = nullptr;  // the join that names field and table
    int32_t fieldId = 0;   // field ID (or table index)
    int32_t tableId = 0;
    const char *fieldName = nullptr; // names when no join gives them
    const char *tableName = nullptr;
    const char *texts[3] = {nullptr, nullptr, nullptr};
    int32_t driverIndex = 0;
    int32_t count = 0; // count word; the extended error code with -900
    int32_t typeNameId = 0;
    int32_t fieldType = 0;
    UINT style = 0; // box style; 0: OK with the exclamation icon
};

// Shows the message of the record's code once, naming field and table, and
// marks the record reported (code -999). Answers the box's button (2 when
// the user chose to leave the field), 0 when nothing was shown (code 0 or
// already reported).
int ReportDbError(DbErrorRecord *record);
