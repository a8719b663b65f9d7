// The error queue: code deep inside the data sheet and its readers records
// an error (a message id and up to four texts) and returns the id; the code
// that talks to the user shows the newest one or drops them all.
#pragma once

#include <cstdint>

// Kind word bits (the high byte is what the queue keeps).
constexpr uint16_t CHT_ERRKIND_HAND = 0x100;        // hand icon, title 602
constexpr uint16_t CHT_ERRKIND_TASKMODAL = 0x200;   // message-box style 0x4000
constexpr uint16_t CHT_ERRKIND_INFORMATION = 0x400; // information icon, title 603
constexpr uint16_t CHT_ERRKIND_OKCANCEL = 0x800;
constexpr uint32_t CHT_STR_TITLE_DEFAULT = 601;
constexpr uint32_t CHT_STR_TITLE_HAND = 602;
constexpr uint32_t CHT_STR_TITLE_INFORMATION = 603;
constexpr uint32_t CHT_STR_DATA_HINT = 710;
constexpr uint32_t CHT_ERROR_MESSAGE_BYTES = 4000;

uint16_t chErrorQueue(uint16_t kind, uint16_t id);
uint16_t chErrorQueue1(uint16_t kind, uint16_t id, const char *t1);
uint16_t chErrorQueue2(uint16_t kind, uint16_t id, const char *t1, const char *t2);
uint16_t chErrorQueue3(uint16_t kind, uint16_t id, const char *t1, const char *t2, const char *t3);
uint16_t chErrorQueue4(uint16_t kind, uint16_t id, const char *t1, const char *t2, const char *t3, const char *t4);
intptr_t chErrorDrop(intptr_t value);
uint16_t chErrorPeek(uint16_t index, uint16_t *id, uint16_t *kind);
void chErrorSetOwnerHook(uint32_t (*hook)(void));
// Shows the newest queued error; the message box's answer, 0 when none.
int32_t chErrorShow(uint32_t owner);
// chErrorShow owned by the current chart's host window.
int32_t chErrorShowOnHost();
int32_t chMessageBox(uint32_t owner, const char *text, uint16_t kind);
// Puts texts into a message at its "%s" conversions, in order, within size
// bytes; a conversion without a text left stays as it is.
void chErrorFormat(const char *message, const char *const *texts, int count, char *out, uint32_t size);
