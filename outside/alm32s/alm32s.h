// ALM32S, the book's section-types library: nine start entries, reached by
// ordinal, each given the book window and a fresh section-type descriptor.
//
// Each entry names the type it stands for and keeps it out of the book's
// type lists (hidden) until the type's pages are built: the book then knows
// the type's number, so that sections of that type are not taken by the
// fallback type, and offers no way to make one. The entries answer 1.
//
// Entries by ordinal and the types they set up:
//   1  1296  the linked-text type (no name of its own)
//   2   256  diary                    6   768  notepad
//   3   512  address book             7  1792  anniversaries
//   4   258  shared diary             8  1536  to-do list
//   5   514  shared address book      9  1024  planner
// The book asks for 4 and 5 only when the record store offers shared books.
//
// This library sits below the book: it includes none of the book's headers
// and links none of its code. The descriptor's layout is the book's published
// interface to section libraries; the leading members it writes are mirrored
// in AlsTypeHead (the book's tests check that the two agree).
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// The leading members of the book's section-type descriptor.
struct AlsTypeHead {
    void *previous;
    void *next;
    uint32_t magic;
    uint32_t dwSectionType;
    char *name;
    HMODULE module;
    HINSTANCE hResources;
    uintptr_t typeWord7;
    uint32_t newEntryBitmap;
    uintptr_t typeWord9;
    int32_t hidden;
};

// The book's descriptor as the entries receive it. The book calls them
// through its own start-entry type, so they take the descriptor under the
// book's tag (a pointer of another type would make the call one through a
// mismatched function type) and read it through AlsTypeHead.
struct _tagSECTIONTYPE;

// A start entry: (book window, descriptor) -> 1.
typedef int32_t(CALLBACK *ALSSTARTPROC)(HWND window, struct _tagSECTIONTYPE *type);

// The number of start entries (ordinals 1 to kAlsEntryCount).
constexpr uint32_t kAlsEntryCount = 9;
