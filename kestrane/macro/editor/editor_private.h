// What the macro editor's files share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

namespace macro_editor {

// The command relay of the dialog framework (a WM_COMMAND by another road).
constexpr UINT kMsgCommandRelay = 1058;
// Names of macros and procedures: 30 characters.
constexpr int32_t kNameRoom = 30;

// text without blanks at both ends.
inline std::string Trimmed(const char *text) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

} // namespace macro_editor
