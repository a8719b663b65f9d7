// ZVTMR11, the team-mail runtime: "ZVTMR11.DLL" (zvtmr11.so), loaded by name;
// its absence means no team mail. The book composes a message descriptor
// and hands it over; the runtime writes it out and answers whether mail
// waits.
//
// The records pass only between the book and the runtime, in memory:
// members of native width in their documented order. Text pointers are the
// caller's; the runtime copies what it keeps.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// One entry of the recipient or originator list: the address, and (for the
// originator) a second buffer left empty.
typedef struct _tagTMENTRY {
    uint32_t reserved0[3];
    char *address;
    uint32_t reserved16[3];
    char *second;
    uint32_t reserved32[3];
} TMENTRY, *PTMENTRY;

// The message descriptor.
typedef struct _tagTMMESSAGEDESC {
    uint32_t reserved16;
    uint32_t hasRecipients;
    uint16_t recipientCount;
    uint16_t reserved26;
    PTMENTRY recipients;
    uint32_t hasOriginator;
    uint16_t originatorCount;
    uint16_t reserved38;
    PTMENTRY originator;
    uint32_t reserved44;
    const char *subject; // an empty text
    char *buffer52;      // 200 bytes each, zero-filled
    char *buffer56;
    uint32_t hasLines;
    uint16_t lineCount;
    uint16_t reserved66;
    char **lines; // each a text with carriage return and line feed
    uint32_t withClipboard;
    uint32_t word76;
    uint16_t word80;
    uint16_t reserved82;
    char **slot84; // each a slot holding a 260-byte buffer
    char **slot88;
    char **slot92;
    uint8_t reserved96[52];
    uint16_t word148;
    uint8_t reserved150[62];
} TMMESSAGEDESC, *PTMMESSAGEDESC;

// The send context TmBeginHandOver fills: the user's own address starts at
// TM_CONTEXT_ADDRESS.
#define TM_CONTEXT_SIZE 588
#define TM_CONTEXT_ADDRESS 20
#define TM_ADDRESS_SIZE 200

// Answers (16-bit): 0 done; TM_ERROR_NOMEMORY from TmStartSession (the book
// reports it); TM_ERROR_CANCELLED from TmHandOver (nothing to show);
// TM_ERROR_FAILED any failure (TmGetLastError tells why).
#define TM_OK 0
#define TM_ERROR_NOMEMORY 3
#define TM_ERROR_FAILED 12
#define TM_ERROR_CANCELLED 20
// TmGetSendStatus: 0 sent, TM_STATUS_UNDELIVERABLE, others failed.
#define TM_STATUS_UNDELIVERABLE 4

typedef uint16_t (*TMSTARTSESSION)(uintptr_t *session, HWND window, const char *language);
typedef uint16_t (*TMENDSESSION)(uintptr_t *session);
typedef uint16_t (*TMBEGINHANDOVER)(uintptr_t session, uint8_t *context);
typedef uint16_t (*TMHANDOVER)(uintptr_t session, uint8_t *context, const TMMESSAGEDESC *descriptor, uint32_t *message);
typedef uint32_t (*TMGETMESSAGEHANDLE)(uint32_t message);
typedef uint16_t (*TMGETSENDSTATUS)(uintptr_t session, uint32_t message);
typedef uint16_t (*TMGETLASTERROR)(char *buffer, uint32_t size, uintptr_t session);
typedef uint16_t (*TMRELEASE)(uintptr_t session);
typedef uint16_t (*TMENDHANDOVER)(uintptr_t session);
typedef uint16_t (*TMGETMAIL)(uintptr_t session);
typedef uint16_t (*TMISMAILWAITING)(uintptr_t session);

KST_API uint16_t TmStartSession(uintptr_t *session, HWND window, const char *language);
KST_API uint16_t TmEndSession(uintptr_t *session);
// Fills the send context (TM_CONTEXT_SIZE bytes) with the user's address.
KST_API uint16_t TmBeginHandOver(uintptr_t session, uint8_t *context);
// Writes the message as one file into the mail folder's "outbox".
KST_API uint16_t TmHandOver(uintptr_t session, uint8_t *context, const TMMESSAGEDESC *descriptor, uint32_t *message);
KST_API uint32_t TmGetMessageHandle(uint32_t message);
KST_API uint16_t TmGetSendStatus(uintptr_t session, uint32_t message);
KST_API uint16_t TmGetLastError(char *buffer, uint32_t size, uintptr_t session);
KST_API uint16_t TmRelease(uintptr_t session);
KST_API uint16_t TmEndHandOver(uintptr_t session);
// Opens the "inbox" folder with the desktop's opener: 0 when it holds no
// message (nothing opened).
KST_API uint16_t TmGetMail(uintptr_t session);
// 1 while "inbox" holds files, else 0.
KST_API uint16_t TmIsMailWaiting(uintptr_t session);

// ---- The program's entries ------------------------------------------------
//
// The main program's team mail: twelve entries named "mail" and a verb,
// bound by name. The message record is the typed routing record
// (zvtmr11/routing_record.h): both sides are built with this project, and
// the runtime copies what it keeps. Settings of the runtime's own, in
// "zvtmr11.ini", section [Mail]: Folder (the mail folder; by default "mail"
// in the data folder), User (the login name; by default the system's user
// name), Prompt (1: the login asks for the name).

#include "zvtmr11/routing_record.h"

// The runtime's record for the program, made by mailRegister. canTakeView
// (at offset 8) is 1 when the runtime can put a view into a message.
typedef struct _tagMAILHANDLE {
    uint32_t session;
    uint32_t reserved4;
    uint16_t canTakeView;
    uint16_t reserved10;
} MAILHANDLE, *PMAILHANDLE;

// The login block mailLogin fills: the user's name at MAIL_LOGIN_USER.
#define MAIL_LOGIN_SIZE 588
#define MAIL_LOGIN_USER 20
#define MAIL_LOGIN_USER_SIZE 200

// Answers (16-bit): 0 done, MAIL_CANCELLED when the user cancelled a
// dialog, MAIL_FAILED any failure (mailErrorText tells why).
#define MAIL_OK 0
#define MAIL_CANCELLED 20
#define MAIL_FAILED 12

typedef uint16_t (*MAILREGISTERPROC)(PMAILHANDLE *handle, HWND frame, const char *language);
typedef uint16_t (*MAILUNREGISTERPROC)(PMAILHANDLE *handle);
typedef uint32_t (*MAILCHECKPROC)(PMAILHANDLE handle);
typedef int32_t (*MAILREADPROC)(PMAILHANDLE handle);
typedef uint16_t (*MAILSENDPROC)(PMAILHANDLE handle, const RoutingRecord *record);
typedef uint32_t (*MAILVERSIONPROC)();
typedef uint16_t (*MAILLOGINPROC)(PMAILHANDLE handle, uint8_t *login);
typedef uint16_t (*MAILLOGOUTPROC)(PMAILHANDLE handle);
typedef uint16_t (*MAILSENDDLGPROC)(PMAILHANDLE handle, const uint8_t *login, const RoutingRecord *record,
                                    RoutingRecord **result);
typedef uint16_t (*MAILSENDDLGFREEPROC)(PMAILHANDLE handle);
typedef void (*MAILSETDATEPROC)(RoutingRecord *record);
typedef uint16_t (*MAILERRORTEXTPROC)(char *buffer, uint32_t size, PMAILHANDLE handle);

// A new handle through *handle (the window is the owner of the runtime's
// dialogs).
KST_API uint16_t mailRegister(PMAILHANDLE *handle, HWND frame, const char *language);
// Ends the handle; *handle becomes null.
KST_API uint16_t mailUnregister(PMAILHANDLE *handle);
// The number of messages in the mail folder's "inbox" (files whose name
// does not start with ".").
KST_API uint32_t mailCheck(PMAILHANDLE handle);
// Lists the inbox's messages in a dialog of the runtime; their number.
KST_API int32_t mailRead(PMAILHANDLE handle);
// Writes the record as one Internet message (MIME, the attached files in
// base64) into the mail folder's "outbox".
KST_API uint16_t mailSend(PMAILHANDLE handle, const RoutingRecord *record);
KST_API uint32_t mailVersion();
// Fills the login block with the user's name (MAIL_CANCELLED when the
// login dialog was cancelled).
KST_API uint16_t mailLogin(PMAILHANDLE handle, uint8_t *login);
KST_API uint16_t mailLogout(PMAILHANDLE handle);
// The send dialog (To, Subject, the routing choices) over a copy of the
// record; on OK a new record through *result, kept until mailSendDlgFree.
KST_API uint16_t mailSendDlg(PMAILHANDLE handle, const uint8_t *login, const RoutingRecord *record,
                             RoutingRecord **result);
KST_API uint16_t mailSendDlgFree(PMAILHANDLE handle);
// Gives every entry whose date text is present but empty the current date.
KST_API void mailSetDate(RoutingRecord *record);
KST_API uint16_t mailErrorText(char *buffer, uint32_t size, PMAILHANDLE handle);
