// The page button (kind 20, named "PageButton"): a design object that turns
// the pages of its form. A click on its left half shows the page before,
// anywhere else the page after; where there is none, the click beeps. Its
// face, a bitmap of the language module, tells first, middle and last page
// apart and has a pressed look.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"

// The bitmaps of the faces: the released face of a place, the pressed one
// the id after it.
enum : int {
    kPageButtonFirstPageFace = 27601,
    kPageButtonLastPageFace = 27603,
    kPageButtonMiddlePageFace = 27605,
};

// The bitmap that shows on page page of count pages (pressed or not).
int PageButtonFace(uint16_t page, uint16_t count, bool pressed);

ObjectResult PageButtonObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
