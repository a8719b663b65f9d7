// The font and colour tables of an RTF document (see rtf_tables.h).
#include "outside/rtfcore/rtf_tables.h"

#include "outside/rtfcore/rtf_lexer.h"

namespace rtfcore {

namespace {

constexpr const char *kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
constexpr int32_t kMaxPitch = 2, kMaxByte = 255;

} // namespace

void Tables::FontWord(const std::string &w, bool hasParam, int32_t p) {
    if (w == "f" && hasParam) {
        if (!fontName_.empty())
            AddFont();
        fontNumber_ = p;
        font_ = FontEntry{};
    } else if (w == "fcharset" && hasParam) {
        font_.charset = static_cast<uint8_t>(Clamp(p, 0, kMaxByte));
    } else if (w == "fprq" && hasParam) {
        font_.pitch = static_cast<uint8_t>(Clamp(p, 0, kMaxPitch));
    } else if (w == "ftech") {
        font_.family = 0; // no family of its own
    } else {
        for (int i = 0; i < 6; i++)
            if (w == kFamilies[i])
                font_.family = static_cast<uint8_t>(i << 4);
    }
}

void Tables::FontChar(uint8_t c) {
    if (c == ';')
        AddFont();
    else if (fontName_.size() < kMaxTableEntries && c >= ' ')
        fontName_ += static_cast<char>(c);
}

void Tables::EndFontGroup() {
    if (!fontName_.empty())
        AddFont();
}

// A name ends at its ';'; what a face record holds is kept, without the
// blanks it ends with (also where the cut falls after a blank), so that a
// face written out and read again stays the same.
void Tables::AddFont() {
    std::string face = fontName_.substr(0, faceSize_ ? faceSize_ - 1 : 0);
    fontName_.clear();
    while (!face.empty() && face.back() == ' ')
        face.pop_back();
    font_.face = face;
    if (fonts_.size() < kMaxTableEntries || fonts_.count(fontNumber_))
        fonts_[fontNumber_] = font_;
}

void Tables::ColourWord(const std::string &w, int32_t p) {
    const uint32_t v = static_cast<uint32_t>(Clamp(p, 0, kMaxByte));
    if (w == "red")
        colour_.rgb = (colour_.rgb & 0xFFFF00) | v, colour_.set = true;
    else if (w == "green")
        colour_.rgb = (colour_.rgb & 0xFF00FF) | v << 8, colour_.set = true;
    else if (w == "blue")
        colour_.rgb = (colour_.rgb & 0x00FFFF) | v << 16, colour_.set = true;
}

void Tables::ColourChar(uint8_t c) {
    if (c != ';')
        return;
    if (colours_.size() < kMaxTableEntries)
        colours_.push_back(colour_);
    colour_ = ColourEntry{};
}

const FontEntry *Tables::Font(int32_t number) const {
    auto it = fonts_.find(number < 0 ? defaultFont_ : number);
    if (it == fonts_.end() && number >= 0)
        it = fonts_.find(defaultFont_);
    return it != fonts_.end() && !it->second.face.empty() ? &it->second : nullptr;
}

bool Tables::Colour(int32_t index, uint32_t *rgb) const {
    if (index <= 0 || static_cast<size_t>(index) >= colours_.size() || !colours_[static_cast<size_t>(index)].set)
        return false;
    *rgb = colours_[static_cast<size_t>(index)].rgb;
    return true;
}

} // namespace rtfcore
