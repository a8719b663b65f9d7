// The rich-edit control's document: its text with a character format per
// character and a paragraph format per paragraph, the edits on it, and its
// RTF form. No window here: the control (richedit.cpp) and the layout
// (richlayout.cpp) work on it, and the fuzz target reads RTF into it alone.
//
// Text: code page 1252; a paragraph ends with '\r' (the last paragraph has
// no end mark); tabs are '\t'. Positions count characters, a paragraph end
// as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pgriched {

constexpr int kTwipsPerInch = 1440;
constexpr int32_t kDefaultHeight = 200; // twips: 10 points
constexpr const char *kDefaultFace = "Arial";
constexpr int32_t kMaxMeasure = 31680; // 22 inches in twips, the largest indent or tab
constexpr int32_t kMaxHeight = 32000;  // twips
constexpr size_t kMaxTabs = 32;

struct CharFormat {
    std::string face = kDefaultFace;
    uint8_t charset = 0;
    uint8_t pitchFamily = 0x22; // variable pitch, swiss
    int32_t height = kDefaultHeight;
    int32_t offset = 0;
    uint32_t colour = 0; // RGB
    bool autoColour = true;
    bool bold = false, italic = false, underline = false, strike = false;

    bool operator==(const CharFormat &o) const = default;
};

enum Align : uint16_t { kAlignLeft = 1, kAlignRight = 2, kAlignCentre = 3 };

struct ParaFormat {
    uint16_t numbering = 0; // 1 bullet
    int32_t start = 0;      // the first line's indent, twips
    int32_t right = 0;
    int32_t offset = 0; // the other lines' indent from the first line's
    uint16_t align = kAlignLeft;
    std::vector<int32_t> tabs; // ascending, twips

    bool operator==(const ParaFormat &o) const = default;
};

class Document {
  public:
    Document();

    const std::string &Text() const { return text_; }
    size_t Length() const { return text_.size(); }

    // The format of character pos (the insertion format at the end).
    const CharFormat &CharAt(size_t pos) const;
    // The paragraph that holds pos: its first character and its end mark
    // (Length() for the last paragraph).
    size_t ParaStart(size_t pos) const;
    size_t ParaEnd(size_t pos) const;
    const ParaFormat &ParaAt(size_t pos) const;

    // Replaces [from, to) with text in format f; '\r\n' and '\n' become one
    // paragraph end, other control characters but tab are dropped. New
    // paragraph ends take the paragraph format of the paragraph they split.
    // At most room characters are inserted; the count inserted.
    size_t Replace(size_t from, size_t to, const std::string &text, const CharFormat &f, size_t room = SIZE_MAX);

    // Applies the parts of a format chosen by mask (the CFM_ bits) to
    // [from, to), or the parts of a paragraph format (PFM_ bits) to every
    // paragraph that [from, to] touches.
    void ApplyChar(size_t from, size_t to, uint32_t mask, const CharFormat &f);
    void ApplyPara(size_t from, size_t to, uint32_t mask, const ParaFormat &p);

    // What [from, to) agrees on: the mask of settled parts (CFM_ bits) and
    // the format of its first character. An empty range: the format at from
    // with every part settled.
    uint32_t CharSettled(size_t from, size_t to, CharFormat *f) const;
    // The same for the paragraphs [from, to] touches (PFM_ bits).
    uint32_t ParaSettled(size_t from, size_t to, ParaFormat *p) const;

    // The default format: of an empty document's text and of the text that
    // has never been given another.
    const CharFormat &Default() const { return defaultChar_; }
    void SetDefault(const CharFormat &f);

    // The text as WM_GETTEXT gives it: paragraph ends as "\r\n".
    std::string PlainText(size_t from = 0, size_t to = SIZE_MAX) const;

    // RTF of [from, to) (the whole document by default).
    std::string ToRtf(size_t from = 0, size_t to = SIZE_MAX) const;

    // Reads an RTF document (beginning "{\rtf") and puts it in place of
    // [from, to), keeping at most room characters. False, with the document
    // unchanged, when the bytes are no RTF or nest too deep.
    bool InsertRtf(size_t from, size_t to, const uint8_t *data, size_t size, size_t room);

    void Clear();

  private:
    uint16_t CharIndex(const CharFormat &f);
    uint16_t ParaIndex(const ParaFormat &p);
    size_t ParaNumber(size_t pos) const;

    std::string text_;
    std::vector<uint16_t> chars_; // per character: an index into charFormats_
    std::vector<uint16_t> paras_; // per paragraph: an index into paraFormats_
    std::vector<CharFormat> charFormats_;
    std::vector<ParaFormat> paraFormats_;
    CharFormat defaultChar_;
};

} // namespace pgriched
