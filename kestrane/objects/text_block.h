// Text blocks: the kind data of text objects, a block of the document's
// sub-heap that the document stream holds unchanged (16-bit length, bytes).
//
//   0  u16 version (1)      2  u16 flags (kText*)
//   4  i16 extent x         6  i16 extent y (document units, when an edit ended)
//   8  8 zero bytes
//  16  plain text and its zero, or (kTextRich) the formatted-text control's
//      native content: u16 revision (301), u32 text length, the text and
//      its zero, u32 table size, the table (counts of 20-byte runs, 61-byte
//      fonts, two kinds of 6-byte records, 66-byte paragraph formats and
//      pictures, a separator and 7 zero bytes), then the records.
//
// A block read from a document is outside input: NormalizeTextBlock checks
// every length and count against the bytes before anything walks them, and
// turns what does not add up into an empty text. Older revisions of the
// native content (205 with 16-bit lengths, 210/211 with 14-byte runs, 300
// with a counts-only table header and 18-byte runs) are read by the
// control's own decoder, which tells them apart by the revision number, and
// written back as revision 301.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t {
    kTextManyFormats = 0x0001,  // more than one run, font, colour or paragraph record
    kTextFieldMarkers = 0x0002, // field, date or time markers
    kTextHasTab = 0x0004,       // a TAB in the text
    kTextParagraphSet = 0x0008, // a paragraph record differs from the default
    kTextRich = 0x0010,         // native content follows the header
    kTextAnyMarkers = 0x0020,   // markers of any kind
    kTextVertical = 0x0040,     // rotated 2700 tenths of a degree
    kTextStoredRich = 0x004F,   // any of these keeps an edited text rich
};
constexpr uint32_t kTextHeaderSize = 16;
constexpr uint32_t kTextEmptyBlockSize = 18;
constexpr uint16_t kTextBlockVersion = 1;
constexpr uint16_t kTextNativeRevision = 301;
// The native content's text starts here in the block.
constexpr uint32_t kTextNativeTextOffset = kTextHeaderSize + 6;

struct TextBlockHeader {
    uint16_t textFlags = 0;
    int16_t extentX = 0, extentY = 0;
};

// Blocks as byte vectors.
std::vector<uint8_t> MakePlainTextBlock(const std::string &text, const TextBlockHeader &header);
std::vector<uint8_t> MakeRichTextBlock(const std::vector<uint8_t> &native, const TextBlockHeader &header);
std::vector<uint8_t> MakeEmptyTextBlock();
TextBlockHeader ReadTextBlockHeader(const uint8_t *block);

// The size of a checked block (plain: header, text, zero; rich: header and
// native content); 0 for none.
uint32_t TextBlockSize(const uint8_t *block);
// The text of a checked block (plain or rich).
std::string TextBlockText(const uint8_t *block);

// The upgrades of rich content read from a document, each for the
// revisions it reads: the content is checked and written back as revision
// 301 (Kept), or, when it does not add up, replaced by an empty text
// (Emptied); a plain block or another revision is left as it was
// (NotRead). Every one drops the runs that start behind the text or reach
// more than one character past its end, with every run after them.
//   UpgradeRichTextRuns      301 itself: only the runs are checked
//   UpgradeRichTextBlock     212-300, the revisions with a counts-only
//                            table header (the control reads 300 of them)
//   UpgradeRichTextRunsOld   300, whose runs are 18 bytes
//   UpgradeRichTextBlockOld  211 and below: 14-byte runs, and up to 205
//                            16-bit lengths
enum class TextUpgrade { NotRead, Kept, Emptied };
TextUpgrade UpgradeRichTextRuns(std::vector<uint8_t> *block);
TextUpgrade UpgradeRichTextBlock(std::vector<uint8_t> *block);
TextUpgrade UpgradeRichTextRunsOld(std::vector<uint8_t> *block);
TextUpgrade UpgradeRichTextBlockOld(std::vector<uint8_t> *block);

// Checks a block read from a document and brings rich content to revision
// 301 (through the upgrade of its revision): runs that start behind the text or reach more than one character
// past its end are dropped with every run after them; a recorded text
// length other than the text's own makes a plain block keeping only the
// marker flags; anything else that does not add up gives an empty text.
// Answers whether the content was kept (false: now an empty text).
bool NormalizeTextBlock(std::vector<uint8_t> *block);

// The font sizes of native content multiplied by numerator / denominator
// (rounded to the nearest, at least one twip); false (the content left as
// it was) when it does not decode or the factor is not positive.
bool ScaleFontSizesInBlock(std::vector<uint8_t> *native, int32_t numerator, int32_t denominator);

// The formatting counts of native content (false when it does not decode).
struct TextNativeSummary {
    size_t runs = 0, fonts = 0, colours = 0, slots = 0, paragraphRuns = 0, formats = 0;
    bool hasTab = false;
    bool paragraphSet = false; // a paragraph format other than the default
};
bool SummarizeTextNative(const std::vector<uint8_t> &native, TextNativeSummary *out);

// The text of a block with its bytes mapped through the stored code page
// (toStored: for writing, else after reading); the block's lengths stay.
void MapTextBlockCodePage(std::vector<uint8_t> *block, bool toStored);
