// The three program-wide default display formats and the hook table of this
// subsystem. Built once at start-up from the settings' pictures (else the
// locale's) through the formula template of the language module.
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/find/hooks.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"

namespace {

constexpr int kDefaultCount = 3;

struct FindState {
    FindHooks hooks{};
    uint8_t defaults[kDefaultCount][kDefaultFormatRoom]{};
};

FindState &State() {
    static FindState state;
    return state;
}

int SlotOf(uint16_t kind) {
    switch (kind) {
    case kFormatShortDate:
        return 0;
    case kFormatLongDate:
        return 1;
    case kFormatTime:
        return 2;
    default:
        return -1;
    }
}

uint16_t FirstWord(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The template with its one "%s" replaced by picture; empty when the
// template has no such place or another conversion.
std::string FillTemplate(const std::string &pattern, const std::string &picture) {
    size_t at = pattern.find("%s");
    if (at == std::string::npos || pattern.find('%', at + 2) != std::string::npos || pattern.find('%') != at)
        return std::string();
    return pattern.substr(0, at) + picture + pattern.substr(at + 2);
}

} // namespace

FindHooks &FindServices() { return State().hooks; }

const uint8_t *GetDefaultDisplayFormat(uint16_t kind) {
    int slot = SlotOf(kind);
    if (slot < 0)
        return nullptr;
    const uint8_t *record = State().defaults[slot];
    return FirstWord(record) ? record : nullptr;
}

int32_t SetDefaultDisplayFormat(uint16_t kind, const uint8_t *record, size_t available) {
    int slot = SlotOf(kind);
    if (slot < 0)
        return 0;
    uint8_t *target = State().defaults[slot];
    std::memset(target, 0, kDefaultFormatRoom);
    if (!record || available < 2)
        return 0;
    size_t length = FirstWord(record);
    // The record says how long it is: one that claims more than the slot
    // holds, or more than was given, leaves the default unset.
    if (length == 0 || length > kDefaultFormatRoom || length > available)
        return 0;
    std::memcpy(target, record, length);
    return 1;
}

void InitDefaultDisplayFormats() {
    FindState &s = State();
    std::memset(s.defaults, 0, sizeof s.defaults);
    static const uint16_t kKinds[kDefaultCount] = {kFormatShortDate, kFormatLongDate, kFormatTime};
    int (*const readers[kDefaultCount])(char *, size_t, int) = {ReadLanguageDefault1, ReadLanguageDefault2,
                                                                ReadLanguageDefault3};
    std::string pattern = LoadTextString(kTextFormatTemplate);
    for (int i = 0; i < kDefaultCount; ++i) {
        char picture[kDefaultPictureRoom + 1] = {};
        readers[i](picture, sizeof picture, 0);
        if (!picture[0] || !s.hooks.compileFormula)
            continue;
        std::string text(picture);
        for (char &c : text)
            if (c == '\'')
                c = '"';
        std::string formula = FillTemplate(pattern, text);
        if (formula.empty())
            continue;
        // Compiled into a room larger than the slot, so that a record longer
        // than the slot is seen and refused instead of cut.
        std::vector<uint8_t> compiled(kDefaultFormatRoom * 4, 0);
        uint32_t length = s.hooks.compileFormula(formula.c_str(), compiled.data(), compiled.size());
        if (length == 0)
            continue;
        SetDefaultDisplayFormat(kKinds[i], compiled.data(), compiled.size());
    }
}
