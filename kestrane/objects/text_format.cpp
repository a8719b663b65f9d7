// The character format of a text object: read from and applied to its
// text (in the open editor, or through the shared control), the object's
// style kept in step.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kstrchtx/kstrchtx.h"
#include "outside/kstrchfm/kstrchfm.h"
#include "platform/user/window.h"

namespace {

constexpr uint16_t kFlagItalic = 0x0002, kFlagUnderline = 0x0004, kFlagStrikeOut = 0x0008;
constexpr uint16_t kFlagsLowFour = 0x000F;
constexpr uint16_t kWeightBits = 0x0780, kWeightShift = 7, kBoldWeight = 7, kNormalWeight = 4;
constexpr uint16_t kReliefBits = 0xC000, kReliefShift = 14;
constexpr uint16_t kAlignCentreBit = 0x0020, kAlignRightBit = 0x0040, kAlignJustifyBit = 0x2000;
constexpr uint16_t kAlignBits = 0x2070;
constexpr uint16_t kStyleBitsShift = 2;
constexpr uint16_t kFormatSpacingSingle = 100;
constexpr uint32_t kFormatRightAngle = 900, kFormatHalfTurn = 1800;
constexpr int32_t kTwentieths = 20;
constexpr uint32_t kSelectAll = 0xFFFF0000u;

uint16_t AlignmentBits(LRESULT alignment) {
    switch (alignment) {
    case 2:
        return kAlignRightBit;
    case 3:
        return kAlignCentreBit;
    case 4:
        return kAlignJustifyBit;
    default:
        return 0;
    }
}

WPARAM AlignmentCode(uint16_t flags) {
    if (flags & kAlignJustifyBit)
        return 4;
    if (flags & kAlignCentreBit)
        return 3;
    if (flags & kAlignRightBit)
        return 2;
    return 1;
}

// The style word of the module's style bits.
uint16_t StyleWordOf(uint32_t bits) {
    uint16_t w = uint16_t(((bits & KSTRCHFM_STYLE_BOLD) ? kBoldWeight : kNormalWeight) << kWeightShift);
    if (bits & KSTRCHFM_STYLE_ITALIC)
        w |= kFlagItalic;
    if (bits & KSTRCHFM_STYLE_UNDERLINE)
        w |= kFlagUnderline;
    if (bits & KSTRCHFM_STYLE_STRIKEOUT)
        w |= kFlagStrikeOut;
    w |= uint16_t(((bits >> KSTRCHFM_STYLE_RELIEF_SHIFT) & 3) << kReliefShift);
    return w;
}

void ApplyCharFormatToControl(HWND control, const TextCharFormat &f, const DesignObject *o,
                              const ObjectDrawStyle *style) {
    const FontSpec &font = o->style.font;
    if (f.sizeValid || f.typefaceValid) {
        const char *face = GetFaceName(font.typeface);
        SendMessageA(control, TXM_SETFACE, WPARAM(std::max<int32_t>(1, font.height / kTwentieths)),
                     reinterpret_cast<LPARAM>(face ? face : ""));
    }
    const uint16_t changing = f.valid & (kFlagsLowFour | kWeightBits | kReliefBits);
    if (changing) {
        uint32_t mask = 0;
        if (changing & kWeightBits)
            mask |= KSTRCHFM_STYLE_BOLD;
        if (changing & kFlagItalic)
            mask |= KSTRCHFM_STYLE_ITALIC;
        if (changing & kFlagUnderline)
            mask |= KSTRCHFM_STYLE_UNDERLINE;
        if (changing & kFlagStrikeOut)
            mask |= KSTRCHFM_STYLE_STRIKEOUT;
        if (changing & kReliefBits)
            mask |= 3u << KSTRCHFM_STYLE_RELIEF_SHIFT;
        uint32_t words[2] = {};
        SendMessageA(control, TXM_APPLYMODULEFONT, WPARAM(TextStyleBits(font.fontFlags) | (mask << 8)),
                     reinterpret_cast<LPARAM>(words));
    }
    if (f.valid & kAlignBits)
        SendMessageA(control, TXM_SETALIGNMENT, AlignmentCode(font.fontFlags), 0);
    if (f.lineSpacing)
        SendMessageA(control, TXM_SETLINESPACING, f.lineSpacing, 0);
    if (f.rotation != kNoRotation)
        SendMessageA(control, TXM_SETROTATION, f.rotation, 0);
    if (style && !IsColourNone(style->textColour))
        SendMessageA(control, TXM_SETCOLOR, 0, LPARAM(style->textColour & kColourMask));
}

} // namespace

uint32_t TextStyleBits(uint16_t fontFlags) {
    uint32_t low = fontFlags & kFlagsLowFour;
    if (((fontFlags & kWeightBits) >> kWeightShift) >= kBoldWeight)
        low |= 1;
    return (low << kStyleBitsShift) |
           (uint32_t((fontFlags & kReliefBits) >> kReliefShift) << KSTRCHFM_STYLE_RELIEF_SHIFT);
}

bool GetTextCharFormat(DesignObject *o, HWND control, TextCharFormat *out, ObjectDrawStyle *styleWanted) {
    if (!o || !out)
        return false;
    *out = TextCharFormat{};
    const uint8_t *block = TextBlockOf(o);
    const bool rich = block && (ReadTextBlockHeader(block).textFlags & kTextRich);
    const FontSpec &font = o->style.font;
    if (!control && !rich && !styleWanted) {
        // A plain text answers from the object's style alone.
        out->size = font.height;
        out->sizeValid = 1;
        out->typeface = font.typeface;
        out->typefaceValid = 1;
        out->style = font.fontFlags;
        out->valid = kCharFormatReadMask;
        out->lineSpacing = kFormatSpacingSingle;
        out->rotation = (block && (ReadTextBlockHeader(block).textFlags & kTextVertical)) ? kVerticalRotation : 0;
        if (styleWanted)
            *styleWanted = o->style;
        return true;
    }
    bool loaded = false;
    if (!control) {
        control = block ? GetSharedTextControl(true, true) : HWND();
        if (!control)
            return false;
        SetWindowTextA(control, "");
        PutTextBlockIntoControl(block, o, control);
        SendMessageA(control, TXM_SETSEL, 0, LPARAM(kSelectAll));
        loaded = true;
    }
    const auto bits = uint32_t(SendMessageA(control, TXM_QUERYFONTMODULE, 0, 0));
    KstrchfmFaceQuery face{};
    SendMessageA(control, TXM_FONTMODULEREQUEST, 0, reinterpret_cast<LPARAM>(&face));
    out->size = face.points > 0 ? int32_t(face.points * kTwentieths) : -1;
    out->sizeValid = face.points > 0;
    const int32_t index = face.face[0] ? FindFaceName(face.face) : -1;
    out->typeface = index >= 0 ? uint16_t(index) : font.typeface;
    out->typefaceValid = index >= 0;
    out->style = uint16_t(StyleWordOf(bits) | AlignmentBits(SendMessageA(control, TXM_GETALIGNMENT, 0, 0)));
    out->valid = kCharFormatReadMask;
    out->lineSpacing = LOWORD(SendMessageA(control, TXM_GETLINESPACING, 0, 0));
    out->rotation = uint16_t(SendMessageA(control, TXM_GETROTATION, 0, 0));
    if (styleWanted) {
        *styleWanted = o->style;
        COLORREF colour = 0;
        if (SendMessageA(control, TXM_GETSELCOLOR, 0, reinterpret_cast<LPARAM>(&colour)))
            styleWanted->textColour = colour;
    }
    if (loaded)
        SetWindowTextA(control, "");
    return true;
}

void SetTextCharFormat(DesignObject *o, HWND control, const TextCharFormat &f, const ObjectDrawStyle *style) {
    if (!o)
        return;
    FontSpec &font = o->style.font;
    if (f.sizeValid && f.size > 0)
        font.height = f.size;
    if (f.typefaceValid)
        font.typeface = f.typeface;
    const uint16_t kept = f.valid & (kFlagsLowFour | kWeightBits | kReliefBits | kAlignBits);
    font.fontFlags = uint16_t((font.fontFlags & ~kept) | (f.style & kept));
    if (style && !IsColourNone(style->textColour))
        o->style.textColour = style->textColour;
    if (control) {
        ApplyCharFormatToControl(control, f, o, style);
        return;
    }
    const uint8_t *block = TextBlockOf(o);
    if (!block)
        return;
    const bool spacing = f.lineSpacing && f.lineSpacing != kFormatSpacingSingle;
    const bool justified = (f.valid & kAlignJustifyBit) && (f.style & kAlignJustifyBit);
    const bool turned = f.rotation != kNoRotation && f.rotation % kFormatHalfTurn == kFormatRightAngle;
    if (!(ReadTextBlockHeader(block).textFlags & kTextRich)) {
        // A plain text takes the style alone unless its new format needs
        // rich text.
        if (!spacing && !justified && !turned)
            return;
        TextBlockHeader h = ReadTextBlockHeader(block);
        HWND shared = GetSharedTextControl(true, true);
        if (!shared)
            return;
        SetWindowTextA(shared, "");
        PutTextBlockIntoControl(block, o, shared);
        std::vector<uint8_t> rich;
        if (ReadTextBlockFromControl(shared, &rich)) {
            TextBlockHeader nh = ReadTextBlockHeader(rich.data());
            nh.textFlags = uint16_t(nh.textFlags | (h.textFlags & (kTextFieldMarkers | kTextAnyMarkers)));
            rich[2] = uint8_t(nh.textFlags);
            rich[3] = uint8_t(nh.textFlags >> 8);
            SetTextBlock(o, rich);
        }
        SetWindowTextA(shared, "");
    }
    RewriteRichTextBlock(o, [&](HWND c) { ApplyCharFormatToControl(c, f, o, style); });
    // The vertical flag follows the rotation.
    if (f.rotation != kNoRotation)
        SendObjectMessage(o, kTextVerticalQuery, kMsgSet, turned ? 1 : 0);
}

bool RewriteRichTextBlock(DesignObject *o, const std::function<void(HWND control)> &change) {
    const uint8_t *block = TextBlockOf(o);
    if (!block || !(ReadTextBlockHeader(block).textFlags & kTextRich))
        return false;
    HWND control = GetSharedTextControl(true, true);
    if (!control)
        return false;
    SendMessageA(control, TXM_LOADMEMORY, WPARAM(TextBlockSize(block) - kTextHeaderSize),
                 reinterpret_cast<LPARAM>(block + kTextHeaderSize));
    SendMessageA(control, TXM_SETSEL, 0, LPARAM(kSelectAll));
    change(control);
    std::vector<uint8_t> rebuilt;
    if (ReadTextBlockFromControl(control, &rebuilt)) {
        TextBlockHeader h = ReadTextBlockHeader(rebuilt.data());
        h.textFlags =
            uint16_t(h.textFlags | (ReadTextBlockHeader(block).textFlags & (kTextFieldMarkers | kTextAnyMarkers)));
        rebuilt[2] = uint8_t(h.textFlags);
        rebuilt[3] = uint8_t(h.textFlags >> 8);
        SetTextBlock(o, rebuilt);
    }
    SetWindowTextA(control, "");
    return true;
}

ObjectResult RewriteTextObjectFont(DesignObject *o) {
    return RewriteRichTextBlock(o, [&](HWND c) { ApplyStyleToTextControl(o, c); }) ? 1 : 0;
}
