// Text items: a text with its style, cut into tokens (words, hyphenated
// parts, line breaks) and broken greedily into lines no wider than a width.
// The legend lays its entries out from items (text_block.h); an item is
// drawn line by line.
//
// Lengths of items, lines and blocks are twips (1440 per inch). Device units
// are those of the current chart's drawing context; the conversions use the
// chart's logical pixels per inch, truncated toward zero. Memory comes from
// the chart heap; every allocation failure answers CHT_ERR_NO_MEMORY (333).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "zvcher22/chart_component.h"

// One token of a text. A line-break token has width 0.
struct ChtTextWord {
    uint16_t start;
    uint16_t length;
    int32_t width;
};

// One line of a wrapped text: kept leading blanks, the words, the blanks
// between them and a closing line-break token.
struct ChtTextLine {
    uint16_t start;
    uint16_t length;
    int32_t width; // without a closing line-break token
    uint16_t first_word;
    uint16_t word_count; // a closing line-break token included
};

// The lines of one item. The single-line state: count 1, no table, width and
// height the item's natural size; the released state: count 1, no table,
// width and height 0. While wrapping, count is the table's capacity.
struct ChtLineSet {
    uint16_t count;
    ChtTextLine *lines;
    int32_t width;  // widest line
    int32_t height; // all lines
};

struct ChtTextItem {
    char *text; // own NUL-terminated copy
    uint16_t style;
    int32_t natural_width, natural_height; // the whole text on one line
    uint16_t length;
    uint16_t word_count;
    ChtTextWord *words; // built on the first wrap and kept
    ChtLineSet lines;
};

// How texts are measured and drawn. The default measures and draws on the
// module's drawing context; tests put their own in place.
struct ChtTextServices {
    // Extent of length characters of text in the style, twips.
    ChtPoint32 (*extent)(const char *text, int32_t length, uint16_t style);
    // Ascent plus descent of the style's font, twips.
    int32_t (*line_height)(uint16_t style);
    // Draws a text with its top-left corner at a device point.
    void (*draw)(const char *text, int32_t x, int32_t y, uint16_t style);
};
// Installs services (null: the default ones); the previous ones.
ChtTextServices chSetTextServices(const ChtTextServices *services);

// Twips and device units of the current chart (x by the horizontal, y by the
// vertical resolution).
int32_t chTwipsToDeviceX(int32_t v);
int32_t chTwipsToDeviceY(int32_t v);
int32_t chDeviceToTwipsX(int32_t v);
int32_t chDeviceToTwipsY(int32_t v);
ChtPoint32 chPointToDevice(ChtPoint32 p);
ChtPoint32 chPointToTwips(ChtPoint32 p);
ChtRect32 chRectToDevice(const ChtRect32 &r);
ChtRect32 chRectToTwips(const ChtRect32 &r);

// Tokens of a text (blanks and tabs separate them and belong to none): the
// length of the token that starts at text (a non-blank), length characters
// remaining.
int32_t chTokenLength(const char *text, int32_t length);
// Line breaks of a text (CR LF and CR CR LF count once).
int32_t chCountLineBreaks(const char *text, int32_t length);

int32_t chInitTextItem(ChtTextItem *item, const char *text, uint16_t style);
void chFreeTextItem(ChtTextItem *item);
// Breaks the item into lines no wider than width where its words allow.
int32_t chWrapTextItem(ChtTextItem *item, int32_t width);
// 1 when some line but the last ends without a line break (wrapped by width).
int32_t chItemWrappedSoftly(const ChtTextItem *item);
// Lines moved (take) or copied between an item and a line set.
void chStoreItemLines(ChtTextItem *item, ChtLineSet *set, bool take);
void chLoadItemLines(ChtTextItem *item, ChtLineSet *set, bool take);
// Releases a line set's table: the released state.
void chReleaseLines(ChtLineSet *set);

// Draws the item's lines from (x, y) in twips; flags 4 right-aligns each line
// on x, 2 centres it. 0 or 333.
int32_t chDrawTextItem(const ChtTextItem *item, int32_t x, int32_t y, uint32_t flags);

int32_t chLineCount(const ChtTextItem *item);
// Start and length of a line, less trailing blanks, tabs and line breaks
// unless keep_trailing; 0 and 0 past the last line.
void chLineRange(const ChtTextItem *item, int32_t line, bool keep_trailing, int32_t *start, int32_t *length);
// The line (trimmed) into buffer, at most size - 1 characters; its length.
int32_t chCopyLineText(const ChtTextItem *item, int32_t line, char *buffer, int32_t size);
int32_t chLineWidth(const ChtTextItem *item, int32_t line);
