// Team mail in the shell: the mail structure the book composes and the team
// mail runtime reads, and the entries the shell's other files call.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "zvtmr11/zvtmr11.h"

// One per opening of the send-mail dialog, zero-filled.
typedef struct _tagMAILSTRUCT {
    PSECTIONINST section; // the entry being added
    MEMREC *record;
    uint32_t reserved8[2];
    TMMESSAGEDESC desc;
    uint32_t message; // written by TmHandOver
    uint32_t reserved216;
    char *description; // the entry being added
    uint32_t includeText;
    uint32_t addresses;
    uint32_t addressOnly;
    uint8_t sendContext[TM_CONTEXT_SIZE];
} MAILSTRUCT, *PMAILSTRUCT;

// A recipient's address is built in this many bytes (a longer one is
// refused); the originator's buffer holds TM_ADDRESS_SIZE.
#define MAIL_ADDRESS_SIZE 256
// The lists stop below the largest 16-bit count.
#define MAIL_MAX_COUNT 65534u

int32_t CALLBACK ShowSendMailDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK SM_OnMenuGetMail(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Mail_SetMailIconState(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Mail_wmActivateHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Mail_InvalidateMailButton(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// 2 cancelled, 1 composed and handed over, 0 the dialog could not run.
int32_t ShowCrewnoteDialogBox(HWND window, PMAILSTRUCT mail);
void Mail_CalcOurCrewnoteDialogStart(HWND window, PMAILSTRUCT mail);
void Mail_ComposeFromSelection(HWND window, PMAILSTRUCT mail);
// 0 a field could not be read, 1 nothing to add, 2 added.
int32_t Mail_AddAddressToRecipients(HWND window, PMAILSTRUCT mail);
BOOL Mail_AddStringToDataBlock(PTMMESSAGEDESC desc, LPCSTR text);
BOOL Mail_AddAddressStringToRecipientBlock(PTMMESSAGEDESC desc, LPCSTR text);
void Mail_cleanUpFromSendMail(HWND window, PMAILSTRUCT mail);
// The mail button's drops: the dialog for the selection, or (fromClipboard)
// for the clipboard's contents.
BOOL MailForDrop(HWND window, BOOL fromClipboard);
