// The editor's exception and assertion reports: an editor error code
// becomes a SOM user exception (never an exception of the class library)
// whose name is the message text of the code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/som/som.h"

namespace zsdo {

constexpr char kUnknownException[] = "Unknown exception";
constexpr char kAssertionTitle[] = "ZSX Assertion Failure";
// The assertion text's buffer, terminator included.
constexpr size_t kAssertionBytes = 512;

// Sets a user exception with an 8-byte ZSXErrorInfo (code; isError 1
// unless informational). Without a name, the text of the string resource
// of that id in the class library's user resource library is the name,
// or "Unknown exception" when it cannot be loaded. The SOM status (0).
int32_t raiseEditorException(Environment *ev, int32_t code, const char *name, bool informational);

// "Assert (<expression>): line <n> in <file>", cut to 511 bytes.
std::string assertionText(const char *expression, const char *file, uint32_t line);
// Shows the text in a box without owner; the answer stop (3) ends the
// process; the caller rethrows what it handles on 5; anything else returns.
int32_t reportAssertion(const char *expression, const char *file, uint32_t line);

} // namespace zsdo
