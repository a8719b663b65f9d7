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
