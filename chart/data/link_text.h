// Link texts: a topic (a file name) and an item (a range), joined by "!"
// (the composer lives with the data-file handle, data_file.cpp).
#pragma once

#include <cstdint>

constexpr uint16_t CHT_ERR_LINK_TEXT_PART = 1120;

// Writes "topic!item" into buffer; the size needed (both lengths plus 2)
// goes to *size. 0; 1 for a size query (*size 0 on entry); 1112 (with the
// topic) when the text does not fit; 1120 for an empty topic or item. The
// application is not part of the text.
int32_t chLinkCompose(const char *application, const char *topic, const char *item, char *buffer, uint32_t *size);
