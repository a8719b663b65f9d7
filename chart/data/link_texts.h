// More of the link texts: a link text with another range of its file, the
// link on the clipboard, a link's parts in UCS-2, and a link's client
// context set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/data/link_manager.h"

constexpr uint16_t CHT_ERR_NO_CLIPBOARD_LINK = 1107;
// The engine's own link format on the clipboard: a private format.
constexpr uint32_t CHT_CLIPBOARD_OWN_LINK = 516;

// The link text whose item is the range text of range, in the notation of
// the topic's file kind. 0; else the error queued.
int32_t chLinkTextWithRange(const char *link_text, const CellRange *range, char *buffer, uint32_t size);
// The link the clipboard offers: the engine's own format (its text is the
// link text), else "ObjectLink" (first) or "Link" (three zero-separated
// texts: application, topic, item). Kind 1 the whole text, the other kinds
// as chLinkQueryParts. 0; 1 with the needed size when it does not fit;
// 1107 (queued) when the clipboard offers no link.
int32_t chLinkTextFromClipboard(int32_t kind, char *buffer, uint32_t *size);
// The three texts of a "Link" or "ObjectLink" block (application, topic,
// item), each ended by a zero byte within the block's size and cut to 255
// characters; false, nothing certain written, when a terminator is missing.
constexpr size_t CHT_LINK_PART_BYTES = 256;
bool chSplitLinkBlock(const char *bytes, size_t size, char parts[3][CHT_LINK_PART_BYTES]);
// A part of the link's text (as LMQueryString) in UCS-2; size in bytes. 0;
// 1 with the needed size when it does not fit; 1101 for an invalid link.
int32_t LMQueryUniString(ChtLink *link, int32_t kind, uint16_t *buffer, uint32_t *size);
// The link's client context replaced: the link owns the new one (from the
// chart heap) and frees the old one. 0; 1101 for an invalid link.
int32_t LMSetClientContext(ChtLink *link, uint8_t *context);
