// The font and colour tables of an RTF document, collected as a reader
// meets them: both rich-text modules read them alike. Bounded: at most
// kMaxTableEntries fonts and colours, face names cut to the given size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rtfcore {

constexpr size_t kMaxTableEntries = 1024;

struct FontEntry {
    std::string face;
    uint8_t charset = 0;
    uint8_t family = 0; // \fnil ... \fdecor as 0x00 ... 0x50
    uint8_t pitch = 0;  // \fprq, 0 to 2
};

class Tables {
  public:
    // faceSize: the longest face name kept is faceSize - 1 characters.
    explicit Tables(size_t faceSize) : faceSize_(faceSize) {}

    // Inside \fonttbl: a control word, a character, the end of a group (a
    // name not closed by ';' is taken there).
    void FontWord(const std::string &word, bool hasParam, int32_t param);
    void FontChar(uint8_t c);
    void EndFontGroup();
    // Inside \colortbl.
    void ColourWord(const std::string &word, int32_t param);
    void ColourChar(uint8_t c);
    // \deffN.
    void SetDefaultFont(int32_t number) { defaultFont_ = number; }

    // The font of number (-1: the default font), falling back to the
    // default font; null when neither has a face.
    const FontEntry *Font(int32_t number) const;
    // The colour of a \cfN index as 0x00BBGGRR; false for the automatic
    // colour (0, an unset entry or one past the table).
    bool Colour(int32_t index, uint32_t *rgb) const;

  private:
    void AddFont();

    struct ColourEntry {
        uint32_t rgb = 0;
        bool set = false;
    };
    size_t faceSize_;
    std::map<int32_t, FontEntry> fonts_;
    int32_t defaultFont_ = 0, fontNumber_ = 0;
    FontEntry font_;
    std::string fontName_;
    std::vector<ColourEntry> colours_;
    ColourEntry colour_;
};

} // namespace rtfcore
