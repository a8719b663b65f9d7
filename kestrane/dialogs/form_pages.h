// Copying the contents of one page of the current form onto another: the
// page's containers (cloned into the body, at most 10 children there) and
// its design objects.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AreaRef;

// The script model's part of a cloned container (filled by the program;
// empty: none is made).
struct FormPageHooks {
    void (*createPartScriptObject)(HGLOBAL view, const AreaRef &area); // filled in program/program.cpp
};
FormPageHooks &FormPageServices();

// The body holds at most this many child containers.
constexpr uint16_t kFormBodyChildMax = 10;

// Copies page from's containers and design objects onto page to (used
// after a page was inserted, to duplicate one). 0 when there is no current
// form, a page number is out of range, or a container cannot be cloned;
// else 1. Once the body has 10 children the remaining containers are left
// out, with message 33623 shown once.
int CopyFormPageContents(uint16_t from, uint16_t to);
