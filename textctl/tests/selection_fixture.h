// The caret and anchor of a control, compared and printed as one value, for
// the tests of caret motion and input.
#pragma once

#include <cstdint>
#include <ostream>

#include "textctl/tests/test_host.h"

namespace txtest {

struct Sel {
    uint16_t caret, anchor;
    bool operator==(const Sel &o) const { return caret == o.caret && anchor == o.anchor; }
};
inline std::ostream &operator<<(std::ostream &os, const Sel &s) { return os << s.caret << "/" << s.anchor; }

inline Sel SelOf(HWND c) {
    Locked cd(c);
    return Sel{cd->selCaret, cd->selAnchor};
}

} // namespace txtest
