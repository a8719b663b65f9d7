// A caption as a button window shows it.
#pragma once

#include <string>

namespace zorva {

// The first "_" and then the first "&" become "~", the window system's
// mnemonic marker; a second "&" stays as it is.
std::string ButtonWindowCaption(const std::string &caption);

} // namespace zorva
