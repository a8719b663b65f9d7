// Team mail through the runtime ZVTMR11 (optional module 5, bound by the
// names of its twelve "mail" entries): File > Send (1030) mails the current
// view or document, Pass On (1035) and the question at Send pass a routed
// document to its next recipient, Route (1036) prepares its routing list,
// Read Mail (1032) and Check Mail (1033); the main frame's timer 44 asks
// for new mail every tenth tick (every five minutes).
//
// The attached copy of the document is saved into a private temporary
// directory ("MAIL") that is removed with everything in it on every path.
// Passing a document on sends only its fresh copy: no attachment path kept
// in a stored record is sent.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RoutingRecord;

constexpr int kMailModuleIndex = 5;
constexpr UINT_PTR kMailTimerId = 44;
constexpr UINT kMailTimerPeriod = 30000;
constexpr uint16_t kMailCheckEvery = 10; // ticks between two checks

constexpr uint16_t kMailOptionsTemplate = 32459;
// Controls of template 32459.
enum : int {
    kMailFormats = 400,
    kMailFormatBox = 420,
    kMailViewBox = 430,
    kMailAttachBox = 450,
    kMailFirstChoice = 460,
    kMailSecondChoice = 470,
};

// The mail options word.
enum : uint32_t {
    kMailAttach = 0x2,
    kMailSettled = 0x4,
    kMailViewInMessage = 0x8,
    kMailNarrowFormats = 0x20,
    kMailNoView = 0x40,
};

// Script events and texts.
enum : int32_t {
    kEventMailArrived = 50004,
    kEventMailRead = 50005,
    kEventMailSent = 50006,
    kMsgMailEntryMissing = 33356,
    kMsgMailRuntimeError = 33456,
    kMsgMailFormatWithDetails = 33474,
    kMsgMailFieldReference = 32828,
    kAskMailPassOn = 8470,
    kTextMailSending = 8471,
    kMailShutDown = 33458,
    kMailLowMemory = 3,
    kMailCancelled = 20,
};

// What the mail code leaves to the program (each may be null).
struct TeamMailHookTable {
    // Raises a script event on the application's object with value 2.
    void (*raiseEvent)(int32_t event);
};
TeamMailHookTable &TeamMailHooks();

// 1 when the runtime is loaded, bound and registered (the polling timer
// then runs), else 0. A failed load is not tried again.
int32_t LoadMailLibrary();
// Code 1033 polls (every tenth call asks the runtime): the waiting count;
// any other code reads mail. 0 while busy or without the runtime.
int32_t CheckMail(uint32_t code);
// Sets the polling timer again; the waiting count.
int32_t RestartMailTimer();
// Shut-down: nothing polls afterwards.
void UnloadMailLibrary();
// Mails the current view or document (see the commands above). options:
// the options word or null; record: a record to send or null; recordOnly:
// nothing is sent, the settled options and the prepared record are given
// back (1 on success, 0 on failure). Otherwise 0 after a send or when the
// mailing ended before the runtime; the runtime's error; 32828; 3.
int32_t MailCurrentView(uint32_t *options, RoutingRecord *record, int32_t recordOnly, int32_t command);
// The options dialog (template 32459): the new options; bit 2 only by OK.
uint32_t RunMailOptionsDialog(uint32_t options);

// The mail state, for tests.
uint32_t WaitingMailCount();
uint16_t MailTickCount();

// Registers commands 1030, 1032, 1033, 1035 and 1036.
void RegisterMailCommands();
