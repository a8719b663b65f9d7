// The block a value list is kept in on a field box or a button: a 16-bit
// count and a 16-bit stride, then count texts, each NUL-padded to the
// stride.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/memory.h"

// The texts of a block; a count or stride that runs past the block's size
// stops the reading there.
std::vector<std::string> StringBlockValues(HGLOBAL block);

// The texts packed into a block (reuse, when given, is grown or shrunk to
// it); null when more than 65535 texts or a text longer than 65534
// characters would not fit the head, or memory runs out.
HGLOBAL PackStringBlock(HGLOBAL reuse, const std::vector<std::string> &values);
