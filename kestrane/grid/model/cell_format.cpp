#include "kestrane/grid/model/cell_format.h"

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/settings.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/fonts.h"

namespace {

constexpr uint16_t kWeightBits = 0x0780;
constexpr uint16_t kBoldBit = 0x0001;
constexpr uint16_t kItalic = 0x0002;
constexpr uint16_t kUnderline = 0x0004;
constexpr uint16_t kStrikeOut = 0x0008;
constexpr uint16_t kStyleBits = 0x078F;

int16_t DefaultTypeface() {
    if (Doc() && ViewIsCurrent()) {
        if (AStyleArray *array = GetStyleArray(1, CurrentJoin(), false))
            if (AStyleSheet *s = array->StyleAt(0)) {
                FontSpec spec{};
                s->font1.FillFontRecord(&spec);
                return static_cast<int16_t>(spec.typeface);
            }
    }
    AString name;
    ReadSettingIntoString(&name, IDK_DEFAULT_TYPEFACE, "");
    int32_t face = name.c_str()[0] ? FindFaceName(name.c_str()) : -1;
    if (face < 0)
        face = GetDefaultFaceIndex();
    return static_cast<int16_t>(face);
}

} // namespace

void VCellFormat::ApplyDefaults(bool header) {
    flags = 0;
    style = ObjectDrawStyle{};
    style.lineColour = kColourNone;
    style.fillColour = kColourWhite;
    style.textColour = 0;
    style.shadowColour = kColourNone;
    style.lineWidth =
        static_cast<uint16_t>(AppState().defaultLineWidth > 0 ? AppState().defaultLineWidth : kDefaultGridLineWidth);
    style.lineStyle = 0;
    style.font.typeface = static_cast<uint16_t>(DefaultTypeface());
    style.font.height = ViewIsCurrent() ? kFormatHeightWithView : kFormatHeightWithoutView;
    style.font.fontFlags = kAlignLeft | (header ? kAlignBottom : 0);
    for (CellBorder &b : borders)
        b = CellBorder{0, kPaletteGrey};
    option = 0;
}

VCellFormat::VCellFormat(bool header) { ApplyDefaults(header); }

VCellFormat::VCellFormat(const VCellFormat &other) : ATypedObject() {
    style.font.typeface = 0xFFFF;
    VCellFormat::Assign(other);
}

void VCellFormat::Assign(const VCellFormat &source) {
    flags = source.flags;
    style = source.style;
    for (int i = 0; i < 4; ++i)
        borders[i] = source.borders[i];
    option = source.option;
}

int32_t VCellFormat::Write(ATypedArchive &ar) const {
    ar.WriteWord(flags);
    ar.WriteDword(style.lineColour);
    ar.WriteDword(style.fillColour);
    ar.WriteDword(style.textColour);
    ar.WriteDword(style.shadowColour);
    ar.WriteWord(style.lineWidth);
    ar.WriteWord(static_cast<uint16_t>(style.lineStyle & 0xFFFF));
    ar.WriteLong(style.font.height);
    ar.WriteWord(style.font.typeface);
    ar.WriteWord(style.font.fontFlags);
    for (const CellBorder &b : borders) {
        ar.WriteShort(b.width);
        ar.WriteDword(b.colour);
    }
    ar.WriteWord(option);
    return ar.Status();
}

int32_t VCellFormat::Read(ATypedArchive &ar) {
    uint16_t lineStyle = 0;
    ar.ReadWord(&flags);
    ar.ReadDword(&style.lineColour);
    ar.ReadDword(&style.fillColour);
    ar.ReadDword(&style.textColour);
    ar.ReadDword(&style.shadowColour);
    ar.ReadWord(&style.lineWidth);
    ar.ReadWord(&lineStyle);
    style.lineStyle = lineStyle;
    ar.ReadLong(&style.font.height);
    ar.ReadWord(&style.font.typeface);
    ar.ReadWord(&style.font.fontFlags);
    for (CellBorder &b : borders) {
        ar.ReadShort(&b.width);
        ar.ReadDword(&b.colour);
    }
    ar.ReadWord(&option);
    return ar.Status();
}

VCellFormatEx::VCellFormatEx(const VCellFormat &source) : VCellFormat(source) {
    if (source.HasPriorities())
        for (int i = 0; i < kPriorityCount; ++i)
            priorities[i] = static_cast<const VCellFormatEx &>(source).priorities[i];
}

void VCellFormatEx::Assign(const VCellFormat &source) {
    VCellFormat::Assign(source);
    for (int i = 0; i < kPriorityCount; ++i)
        priorities[i] = source.HasPriorities() ? static_cast<const VCellFormatEx &>(source).priorities[i] : 0;
}

int32_t VCellFormatEx::Write(ATypedArchive &ar) const {
    VCellFormat::Write(ar);
    for (uint16_t p : priorities)
        ar.WriteWord(p);
    return ar.Status();
}

int32_t VCellFormatEx::Read(ATypedArchive &ar) {
    VCellFormat::Read(ar);
    for (uint16_t &p : priorities)
        ar.ReadWord(&p);
    return ar.Status();
}

void VCellFormatEx::SetPriority(int slot, uint16_t value) {
    if (slot >= 0 && slot < kPriorityCount)
        priorities[slot] = value;
}

void ApplyFontChanges(VCellFormat *target, const FontSpec &source, const FontChanges &changes, uint16_t priority) {
    FontSpec &f = target->style.font;
    if (changes.typefaceChanged) {
        f.typeface = source.typeface;
        target->SetPriority(kPrioTypeface, priority);
    }
    if (changes.heightChanged) {
        f.height = source.height;
        target->SetPriority(kPrioHeight, priority);
    }
    uint16_t styleMask = 0;
    if (changes.flagMask & 0x01)
        styleMask |= kWeightBits | kBoldBit;
    if (changes.flagMask & 0x02)
        styleMask |= kItalic;
    if (changes.flagMask & 0x04)
        styleMask |= kUnderline;
    if (changes.flagMask & 0x08)
        styleMask |= kStrikeOut;
    if (styleMask) {
        f.fontFlags = static_cast<uint16_t>((f.fontFlags & ~styleMask) | (source.fontFlags & styleMask));
        target->SetPriority(kPrioStyle, priority);
    }
    if (changes.flagMask & kAlignHorizontalMask) {
        f.fontFlags =
            static_cast<uint16_t>((f.fontFlags & ~kAlignHorizontalMask) | (source.fontFlags & kAlignHorizontalMask));
        target->flags |= kFmtExplicitAlign;
        target->SetPriority(kPrioAlign, priority);
    }
}

void ApplyFormatChanges(VCellFormat *target, const VCellFormat &source, const FontChanges &changes, uint16_t mask,
                        uint16_t priority) {
    if (mask & kChangeFont)
        ApplyFontChanges(target, source.style.font, changes, priority);
    if ((mask & kChangeFill) && source.style.fillColour < 0x04000000u) {
        target->style.fillColour = source.style.fillColour & kColourMask;
        target->SetPriority(kPrioFill, priority);
    }
    if (mask & kChangeLine) {
        const uint32_t c = source.style.lineColour == kColourNone ? kColourNone : source.style.lineColour & kColourMask;
        target->style.lineColour = c;
        for (CellBorder &b : target->borders)
            b.colour = c;
        target->SetPriority(kPrioLine, priority);
    }
    if ((mask & kChangeText) && source.style.textColour != kColourNone) {
        target->style.textColour = source.style.textColour & kColourMask;
        target->SetPriority(kPrioTextColour, priority);
    }
    if (mask & kChangeFlagBits)
        target->flags = uint16_t((target->flags & ~0x000F) | (source.flags & 0x000F));
    if (mask & kChangeOption) {
        target->option = source.option & kOptionMask;
        target->SetPriority(kPrioOption, priority);
    }
}

void MergeByPriority(VCellFormat *target, const VCellFormat &source) {
    if (!source.HasPriorities())
        return;
    const auto &src = static_cast<const VCellFormatEx &>(source);
    auto targetPriority = [target](int slot) -> uint16_t {
        return target->HasPriorities() ? static_cast<VCellFormatEx *>(target)->priorities[slot] : 0;
    };
    auto wins = [&](int slot) {
        if (src.priorities[slot] <= targetPriority(slot))
            return false;
        target->SetPriority(slot, src.priorities[slot]);
        return true;
    };
    FontSpec &f = target->style.font;
    if (wins(kPrioTypeface))
        f.typeface = src.style.font.typeface;
    if (wins(kPrioHeight))
        f.height = src.style.font.height;
    if (wins(kPrioStyle))
        f.fontFlags = static_cast<uint16_t>((f.fontFlags & ~kStyleBits) | (src.style.font.fontFlags & kStyleBits));
    if (wins(kPrioAlign)) {
        f.fontFlags = static_cast<uint16_t>((f.fontFlags & ~kAlignHorizontalMask) |
                                            (src.style.font.fontFlags & kAlignHorizontalMask));
        target->flags = static_cast<uint16_t>((target->flags & ~kFmtExplicitAlign) | (src.flags & kFmtExplicitAlign));
    }
    if (wins(kPrioTextColour))
        target->style.textColour = src.style.textColour;
    if (wins(kPrioFill))
        target->style.fillColour = src.style.fillColour;
    if (wins(kPrioLine)) {
        const uint32_t c = src.style.lineColour;
        target->style.lineColour = c;
        if ((src.flags & (kFmtBorder2 | kFmtBorder4)) == (kFmtBorder2 | kFmtBorder4)) {
            target->borders[1].colour = target->borders[3].colour = c;
            target->flags |= kFmtBorder2 | kFmtBorder4;
        } else if ((src.flags & (kFmtBorder1 | kFmtBorder3)) == (kFmtBorder1 | kFmtBorder3)) {
            target->borders[0].colour = target->borders[2].colour = c;
            target->flags |= kFmtBorder1 | kFmtBorder3;
        } else {
            for (CellBorder &b : target->borders)
                b.colour = c;
            target->flags |= src.flags & (kFmtBorder1 | kFmtBorder2 | kFmtBorder3 | kFmtBorder4);
        }
    }
    if (wins(kPrioOption))
        target->option = src.option;
}

void NotifyFormat(VCellFormat *format, int32_t code, void *argument) {
    if (!format || !argument)
        return;
    switch (code) {
    case kNotifyRemapOption:
        format->option = reinterpret_cast<OptionMapper>(argument)(format->option);
        break;
    case kNotifyCountTypeface: {
        auto *counts = static_cast<TypefaceCounts *>(argument);
        const int16_t face = static_cast<int16_t>(format->style.font.typeface);
        if (face >= 0 && face < counts->size)
            ++counts->counts[face];
        break;
    }
    case kNotifyRemapTypeface:
        format->style.font.typeface = LookupWordMap(format->style.font.typeface, *static_cast<WordMap *>(argument));
        break;
    default:
        break;
    }
}

void AccumulateCommonFont(const VCellFormat &format, CommonFont *common, FontAgreement *agreement, bool first) {
    const FontSpec &f = format.style.font;
    if (first) {
        common->height = f.height;
        common->typeface = static_cast<int16_t>(f.typeface);
        common->fontFlags = f.fontFlags;
        *agreement = FontAgreement{1, 1, 0xFFFF};
        return;
    }
    if (common->height != f.height) {
        common->height = -1;
        agreement->height = 0;
    }
    if (common->typeface != static_cast<int16_t>(f.typeface)) {
        common->typeface = -1;
        agreement->typeface = 0;
    }
    if (!(common->fontFlags & f.fontFlags & kAlignHorizontalMask))
        agreement->flagMask &= static_cast<uint16_t>(~kAlignHorizontalMask);
    if ((common->fontFlags ^ f.fontFlags) & 0x000E)
        agreement->flagMask &= static_cast<uint16_t>(~((common->fontFlags ^ f.fontFlags) & 0x000E));
    if ((common->fontFlags ^ f.fontFlags) & (kWeightBits | kBoldBit))
        agreement->flagMask &= static_cast<uint16_t>(~(kWeightBits | kBoldBit));
}
