// The palette's font properties.
#include "kestrane/palette/font_answers.h"

#include "kestrane/palette/answers.h"
#include "kestrane/palette/selection_walk.h"

namespace {

constexpr uint32_t kLabelFont = 0x0400;
constexpr int32_t kTwipsPerPoint = 20;
constexpr uint16_t kStyleBits = kFontItalic | kFontUnderline | kFontStrikeOut;

bool Bold(uint16_t flags) { return ((flags & kFontWeightMask) >> kFontWeightShift) == kFontBoldWeight; }

} // namespace

uint16_t FontWeight(uint16_t hundreds) { return uint16_t((hundreds << kFontWeightShift) & kFontWeightMask); }

void AnswerFontMember(RequestContext *c, const FontSpec &f, const FontSpec &agreement, FontMember member) {
    const uint16_t agree = agreement.fontFlags;
    switch (member) {
    case FontMember::Face:
        if (int16_t(f.typeface) < 0)
            answer::Mixed(c);
        else
            answer::Value(c, intptr_t(uint32_t(f.typeface) << 16));
        return;
    case FontMember::Size:
        if (f.height < 0)
            answer::Mixed(c);
        else
            answer::Value(c, f.height / kTwipsPerPoint);
        c->request->size = 255;
        return;
    case FontMember::Bold:
        if (!(agree & kFontWeightMask))
            answer::Mixed(c);
        else
            answer::Value(c, Bold(f.fontFlags) ? 1 : 0);
        return;
    case FontMember::Italic:
        answer::Bit(c, f.fontFlags, agree, kFontItalic);
        return;
    case FontMember::Underline:
        answer::Bit(c, f.fontFlags, agree, kFontUnderline);
        return;
    case FontMember::StrikeOut:
        answer::Bit(c, f.fontFlags, agree, kFontStrikeOut);
        return;
    case FontMember::TextFlags:
        if ((agree & (kFontRaised | kFontSunken)) != (kFontRaised | kFontSunken))
            answer::Mixed(c);
        else
            answer::Value(c, (f.fontFlags & kFontSunken) ? 2 : (f.fontFlags & kFontRaised) ? 1 : 0);
        return;
    case FontMember::Plain:
        if (!(agree & kFontWeightMask) || (agree & kStyleBits) != kStyleBits)
            answer::Mixed(c);
        else
            answer::Value(c, !Bold(f.fontFlags) && !(f.fontFlags & kStyleBits) ? 1 : 0);
        return;
    }
}

FontSpec MergeFont(const FontSpec &own, const FontSpec &font, uint16_t mask) {
    FontSpec next = own;
    if (font.height > 0)
        next.height = font.height;
    if (int16_t(font.typeface) >= 0)
        next.typeface = font.typeface;
    next.fontFlags = uint16_t((own.fontFlags & ~mask) | (font.fontFlags & mask));
    return next;
}

void ApplyFontToSelection(const FontSpec &font, uint16_t mask, bool label) {
    selection_walk::ChangeEach([&](DesignObject *o) {
        // A label font crosses as a FontSpec, a value font as two words.
        FontSpec own{};
        uint32_t words[6] = {};
        if (label) {
            if (!SendObjectMessage(o, ObjMsgFont, kMsgQuery | kLabelFont, reinterpret_cast<uintptr_t>(&own)))
                return;
        } else {
            if (!SendObjectMessage(o, ObjMsgFont, kMsgQuery, reinterpret_cast<uintptr_t>(words)))
                return;
            own = FontSpec{int32_t(words[0]), uint16_t(words[1]), uint16_t(words[1] >> 16)};
        }
        const FontSpec next = MergeFont(own, font, mask);
        if (label) {
            SendObjectMessage(o, ObjMsgFont, kMsgSet | kLabelFont, reinterpret_cast<uintptr_t>(&next));
        } else {
            words[0] = uint32_t(next.height);
            words[1] = uint32_t(next.typeface) | uint32_t(next.fontFlags) << 16;
            SendObjectMessage(o, ObjMsgFont, kMsgSet, reinterpret_cast<uintptr_t>(words));
        }
    });
}
