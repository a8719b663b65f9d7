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
// Message 2480 answers the text's length in UTF-16 characters. Message 2451
// (option, 0) sets an alignment option and answers the one before; option 3
// lays the text out as a cell editor does (left-aligned, one line), the
// only one the control tells apart from its start-up option 0.
constexpr uint32_t ZSED_GETLENGTH = 2480;
constexpr uint32_t ZSED_ALIGNMENT = 2451;

// The selection is set by 177 (0, start | end << 16) and answered by 176
// packed the same way. 177 with a first parameter, or a second one that is
// negative or has no high word, is taken as the platform's (start, end),
// so callers written for the platform's edit control still work. The other
// standard messages (text limit 197, modified mark 184 and 185, font 48,
// cut, copy, paste and clear 768-771) are those of the platform's control.
constexpr uint32_t ZSED_SETSEL = 177;
