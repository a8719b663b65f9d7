// Text between the inside (code page 1252, lines ending "\r\n") and other X
// clients (UTF-8, lines ending "\n").
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/api.h"

// UTF-8 from another client to code page 1252: characters the page lacks
// become their best fit or '?', a malformed sequence becomes '?', "\n" (and a
// lone "\r") becomes "\r\n", and the text ends at the first NUL.
KST_EXPORT std::string KstX11TextFromUtf8(const char *bytes, size_t size);
// Code page 1252 to UTF-8: "\r\n" becomes "\n"; the text ends at the first NUL.
KST_EXPORT std::string KstX11TextToUtf8(const char *ansi, size_t size);
// Code page 1252 to ISO 8859-1 (the X STRING type): bytes 0x80..0x9F, which
// 1252 gives other characters, become '?'; "\r\n" becomes "\n".
KST_EXPORT std::string KstX11TextToLatin1(const char *ansi, size_t size);
