// Message boxes that record their text and answer OK: for the tests of the
// program's layers that check what the user was told.
#pragma once

#include <string>
#include <vector>

#include "kestrane/shell/messages.h"

inline std::vector<std::string> &Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

inline int RecordBox(HWND, const char *text, const char *, UINT) {
    Boxes().push_back(text ? text : "");
    return IDOK;
}
