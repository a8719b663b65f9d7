// ALM32S, the book's section-types library: nine start entries, reached by
// ordinal, each given the book window and a fresh section-type descriptor,
// and the services the book asks of the library by name.
//
// Each entry names the type it stands for. The address book (1024), the
// linked text (1296), the diary (256, the calendar), the anniversaries
// (1536), the to-do list (768) and the phone calls (1792) are built: their
// entries register the list-of-entries engine for them (alslist.h); the
// phone calls stay hidden from the type lists. The other types stay hidden
// from the book's type lists until their pages are built: the book then
// knows the type's number, so that sections of that type are not taken by
// the fallback type, and offers no way to make one.
// The entries answer 1 (0 when the address type cannot register).
//
// Entries by ordinal and the types they set up:
//   1  1296  the linked-text type (no name of its own)
//   2   256  diary                    6  1792  phone calls
//   3  1024  address book             7  1536  anniversaries
//   4   258  shared diary             8   768  to-do list
//   5   514  shared address book      9   512  planner
// The book asks for 4 and 5 only when the record store offers shared books.
#pragma once

#include <cstdint>

#include "alm32b/section.h"
#include "platform/base/api.h"
#include "platform/base/types.h"

// The number of start entries (ordinals 1 to kAlsEntryCount).
constexpr uint32_t kAlsEntryCount = 9;

extern "C" {
// Whether the library takes over a record of section (no record here is
// taken: FALSE).
KST_EXPORT BOOL AlsCanHandleRecord(HWND window, PSECTIONINST section, MEMREC *record);
// The label of field number index of the section's entries into buffer
// (size bytes, cut to fit): 1 for a field of the type (an empty buffer for
// a field without a label), 0 past the type's last field or for a section
// the library does not show.
KST_EXPORT int32_t AlsGetFieldLabel(PSECTIONINST section, uint32_t index, LPSTR buffer, uint32_t size);
// Asks whether destination may be overwritten (Yes and No, with the
// destination in the question): *declined is 1 after No; *other is always
// 0. FALSE when the question could not be shown.
// The names and companies of the section in the context's first word,
// offered to the dialing dialog (event 6334; the telephony set-up registers
// it).
KST_EXPORT int32_t CALLBACK AlsCallEventHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
KST_EXPORT BOOL AlsConfirmOverwrite(HWND window, LPCSTR destination, int32_t *declined, int32_t *other);
}
