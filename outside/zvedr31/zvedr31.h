// ZVEDR31, the Unicode edit-control library (a stand-in): loading the module
// registers the window class "ZSEDITD31", an edit control that follows the
// 16-bit edit-control message conventions and takes and gives its text as
// UTF-16 through two messages of its own. Unloading it removes the class.
#pragma once

#include <cstdint>

constexpr const char *ZSED_CLASS = "ZSEDITD31";

// Message 2478: (0, UTF-16 text) sets the control's text, clearing its
// modified mark. Message 2479: (buffer size in bytes, UTF-16 buffer) reads
// it, cut to the buffer and always terminated; answers the characters
// written.
constexpr uint32_t ZSED_SETTEXT = 2478;
constexpr uint32_t ZSED_GETTEXT = 2479;

// The selection messages take and give start and end packed in one value
// (start in the low 16 bits, end in the high 16 bits): 177 (0, packed) sets
// the selection, 176 (0, 0) answers it. The other standard messages (text
// limit 197, modified mark 184 and 185, font 48, cut, copy, paste and clear
// 768-771) are those of the platform's edit control.
constexpr uint32_t ZSED_GETSEL = 176;
constexpr uint32_t ZSED_SETSEL = 177;
