#include "kestrane/styles/builtin_styles.h"

#include <cstring>
#include <string>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "platform/res/resource.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/viewsvc/fonts.h"

namespace {

constexpr size_t kNameField = 30;

uint16_t U16(const uint8_t *p, size_t at) { return static_cast<uint16_t>(p[at] | p[at + 1] << 8); }
int16_t S16(const uint8_t *p, size_t at) { return static_cast<int16_t>(U16(p, at)); }
uint32_t U32(const uint8_t *p, size_t at) {
    return static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 |
           static_cast<uint32_t>(p[at + 2]) << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
}
std::string Field(const uint8_t *p, size_t at) {
    const char *s = reinterpret_cast<const char *>(p + at);
    return std::string(s, strnlen(s, kNameField));
}

// The typeface of an entry: the face adapted to the code page, then looked
// up with its pitch and character set; an empty name is the default face.
int32_t EntryFace(const uint8_t *p, size_t nameAt, size_t pitchAt, size_t charsetAt) {
    std::string face = Field(p, nameAt);
    if (face.empty())
        return -1;
    char name[kFaceNameSize + 8] = {};
    std::strncpy(name, face.c_str(), kFaceNameSize - 1);
    uint8_t charset = AppendCharsetSuffix(name, sizeof name, p[charsetAt]);
    return FindFaceForFont(name, p[pitchAt], charset);
}

// Weight (100 and more) or, below 100, the italic state.
void ApplyWeight(AFont *font, int16_t value) {
    if (value >= 100)
        font->style.weight = static_cast<uint16_t>(value);
    else
        font->style = AFontStyle(ThreeStateFrom(value), font->style.weight);
}

void ApplyJustify(AFont *font, uint8_t code) { font->justify = {true, static_cast<uint8_t>(code & 3)}; }

} // namespace

bool LoadBuiltInStyleResource(const uint8_t **bytes, size_t *size) {
    HMODULE module = AppState().languageModule;
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(IDR_BUILTIN_STYLES), RT_RCDATA);
    if (!info)
        return false;
    HGLOBAL loaded = LoadResource(module, info);
    *bytes = loaded ? static_cast<const uint8_t *>(LockResource(loaded)) : nullptr;
    *size = SizeofResource(module, info);
    return *bytes != nullptr;
}

void ReadBuiltInStyles(const uint8_t *bytes, size_t size, const AStyleSheet &documentDefault,
                       const BuiltInStyleValues &values, AStyleArray *array) {
    for (size_t at = 0; bytes && at + kBuiltInEntrySize <= size; at += kBuiltInEntrySize) {
        const uint8_t *p = bytes + at;
        if (!p[0])
            break;
        std::string name = Field(p, 0);
        if (name == "Default") {
            AStyleSheet copy = documentDefault;
            copy.basedOn = AStyleRef{0, kDocumentArray};
            array->AddStyle(copy);
            continue;
        }
        AObjectStyle first(U32(p, 170), U32(p, 166), U32(p, 162), U16(p, 160), static_cast<uint8_t>(U16(p, 156)),
                           U16(p, 158), U32(p, 76), U32(p, 126), ThreeStateFrom(S16(p, 174)), values.objectOption2);
        AObjectStyle second(U32(p, 152), U32(p, 148), U32(p, 144), U16(p, 142), static_cast<uint8_t>(U16(p, 138)),
                            U16(p, 140), values.text, values.text2, values.objectOption1, values.objectOption2);
        int16_t base = S16(p, 184);
        AStyleRef basedOn = base < 0    ? AStyleRef{}
                            : base == 0 ? AStyleRef{0, kDocumentArray}
                                        : AStyleRef{base, kBuiltInArray};
        AStyleSheet style(name, "", basedOn, first, second, ThreeStateFrom(S16(p, 176)), EntryFace(p, 30, 60, 62),
                          S16(p, 64), static_cast<uint16_t>(U16(p, 66) | U16(p, 72)), U16(p, 132),
                          EntryFace(p, 80, 110, 112), S16(p, 114), static_cast<uint16_t>(U16(p, 116) | U16(p, 122)),
                          values.optionFlags);
        ApplyJustify(&style.font1, p[70]);
        ApplyWeight(&style.font1, S16(p, 68));
        ApplyJustify(&style.font2, p[120]);
        ApplyWeight(&style.font2, S16(p, 118));
        style.options[1] = ThreeStateFrom(S16(p, 178));
        style.options[2] = ThreeStateFrom(S16(p, 180));
        style.options[3] = ThreeStateFrom(S16(p, 182));
        array->AddStyle(style);
    }
}
