// The formatted-text control's native layout: the format section, the saved
// stream and their older versions, encoded and decoded field by field with
// bounded little-endian readers. Header-only, so that a reader of saved text
// need not link the control: the control and its RTF filter both use it (it
// stands beside the filter, below the control's layer).
//
// Saved stream: version (2), text length (4; 2 up to version 205), the text
// and a zero, section length (4; 2 up to 205), the section.
// Section: counts R N S P Q G (2 each), separator (1), 7 zero bytes, then
// R runs, N 61-byte font records, S slots, P paragraph runs, Q 66-byte
// paragraph formats and G pictures (26-byte record, 32-bit length, data).
// A section holds exactly these fields: its length is
// 20 + 20R + 61N + 6S + 6P + 66Q + sum(30 + D).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/byteio.h"

namespace txnative {

constexpr uint16_t kVersion = 301;
constexpr uint16_t kVersion300 = 300, kVersion211 = 211, kVersion210 = 210, kVersionShortLengths = 205;
constexpr size_t kHeaderSize = 20, kShortHeaderSize = 12;
constexpr size_t kRunSize = 20, kRunSize300 = 18, kRunSize210 = 14;
constexpr size_t kFontSize = 61, kSlotSize = 6, kParaRunSize = 6, kFormatSize = 66, kPictureRecordSize = 26;
// Fields of the 61-byte font record: a LOGFONT image with the height in
// twips, then the text effect.
constexpr size_t kFontHeight = 0, kFontWeight = 16, kFontItalic = 20, kFontUnderline = 21, kFontStrikeOut = 22,
                 kFontCharset = 23, kFontQuality = 26, kFontPitchFamily = 27, kFontFace = 28, kFontFaceSize = 32;
constexpr size_t kSectionLimit = 65536; // a section must stay below this
constexpr uint32_t kTextLimit = 65535;  // a saved text must stay below this
constexpr uint32_t kAutomaticColour = 0x40000000u;

// Load errors.
constexpr uint16_t kErrTextTooLong = 256, kErrShortRead = 261, kErrOldVersion = 264;
constexpr uint16_t kErrSectionTooLong = 719;

struct Run {
    uint16_t font = 0; // 1-based into the section's fonts
    uint16_t start = 1;
    uint16_t length = 0;
    int32_t offset = 0;
    uint32_t color = kAutomaticColour;
    uint16_t slot = 1;
    uint16_t hotSpot = 0;
    uint8_t hotFlags = 0;
};
struct Slot {
    uint32_t layout = 0;
    uint16_t font = 0;
};
struct ParaRun {
    uint16_t format = 0; // 1-based into the section's formats
    uint16_t first = 0, last = 0;
};
struct Picture {
    std::array<uint8_t, kPictureRecordSize> record{};
    std::vector<uint8_t> data;
};
struct Section {
    uint8_t separator = 0;
    std::vector<Run> runs;
    std::vector<std::array<uint8_t, kFontSize>> fonts;
    std::vector<Slot> slots;
    std::vector<ParaRun> paras;
    std::vector<std::array<uint8_t, kFormatSize>> formats;
    std::vector<Picture> pictures;
};

inline bool KnownVersion(uint16_t v) { return v == kVersion || v == kVersion300 || v <= kVersion211; }

inline size_t SectionLength(const Section &s) {
    size_t n = kHeaderSize + kRunSize * s.runs.size() + kFontSize * s.fonts.size() + kSlotSize * s.slots.size() +
               kParaRunSize * s.paras.size() + kFormatSize * s.formats.size();
    for (const Picture &p : s.pictures)
        n += kPictureRecordSize + 4 + p.data.size();
    return n;
}

inline void EncodeSection(const Section &s, std::vector<uint8_t> *out) {
    kst::ByteWriter w(out);
    for (size_t n :
         {s.runs.size(), s.fonts.size(), s.slots.size(), s.paras.size(), s.formats.size(), s.pictures.size()})
        w.U16(static_cast<uint16_t>(n));
    w.U8(s.separator);
    w.Zeros(7);
    for (const Run &r : s.runs) {
        w.U16(r.font);
        w.U16(r.start);
        w.U16(r.length);
        w.I32(r.offset);
        w.U32(r.color);
        w.U16(r.slot);
        w.U16(r.hotSpot);
        w.U8(r.hotFlags);
        w.U8(0);
    }
    for (const auto &f : s.fonts)
        w.Bytes(f.data(), f.size());
    for (const Slot &k : s.slots) {
        w.U32(k.layout);
        w.U16(k.font);
    }
    for (const ParaRun &p : s.paras) {
        w.U16(p.format);
        w.U16(p.first);
        w.U16(p.last);
    }
    for (const auto &f : s.formats)
        w.Bytes(f.data(), f.size());
    for (const Picture &p : s.pictures) {
        w.Bytes(p.record.data(), p.record.size());
        w.U32(static_cast<uint32_t>(p.data.size()));
        w.Bytes(p.data.data(), p.data.size());
    }
}

// Decodes a section written by a version (301; 300: counts-only header and
// 18-byte runs; 210: 14-byte runs without colour or slot; below 210 the
// same with a counts-only header). False when any field lies outside the
// bytes; nothing is read past them.
inline bool DecodeSection(const uint8_t *data, size_t size, uint16_t version, Section *s) {
    *s = Section{};
    kst::ByteReader r(data, size);
    uint16_t counts[6] = {};
    for (uint16_t &c : counts)
        r.U16(&c);
    const bool shortHeader = version == kVersion300 || version < kVersion210;
    if (!shortHeader) {
        r.U8(&s->separator);
        r.Skip(7);
    }
    const size_t runSize = version >= kVersion300 ? (version == kVersion300 ? kRunSize300 : kRunSize) : kRunSize210;
    if (!r.ok() || static_cast<size_t>(counts[0]) * runSize > r.remaining())
        return false;
    s->runs.resize(counts[0]);
    for (Run &k : s->runs) {
        r.U16(&k.font);
        r.U16(&k.start);
        r.U16(&k.length);
        r.I32(&k.offset);
        if (runSize == kRunSize210) {
            r.U16(&k.hotSpot);
            r.U8(&k.hotFlags);
            r.Skip(1);
            continue;
        }
        r.U32(&k.color);
        r.U16(&k.slot);
        r.U16(&k.hotSpot);
        if (runSize == kRunSize) {
            r.U8(&k.hotFlags);
            r.Skip(1);
        }
    }
    if (!r.ok() || static_cast<size_t>(counts[1]) * kFontSize > r.remaining())
        return false;
    s->fonts.resize(counts[1]);
    for (auto &f : s->fonts)
        r.Bytes(f.data(), f.size());
    if (!r.ok() || static_cast<size_t>(counts[2]) * kSlotSize > r.remaining())
        return false;
    s->slots.resize(counts[2]);
    for (Slot &k : s->slots) {
        r.U32(&k.layout);
        r.U16(&k.font);
    }
    if (!r.ok() || static_cast<size_t>(counts[3]) * kParaRunSize > r.remaining())
        return false;
    s->paras.resize(counts[3]);
    for (ParaRun &p : s->paras) {
        r.U16(&p.format);
        r.U16(&p.first);
        r.U16(&p.last);
    }
    if (!r.ok() || static_cast<size_t>(counts[4]) * kFormatSize > r.remaining())
        return false;
    s->formats.resize(counts[4]);
    for (auto &f : s->formats)
        r.Bytes(f.data(), f.size());
    for (uint16_t i = 0; i < counts[5] && r.ok(); i++) {
        Picture p;
        uint32_t length = 0;
        r.Bytes(p.record.data(), p.record.size());
        r.U32(&length);
        if (!r.ok() || length > r.remaining())
            return false;
        p.data.resize(length);
        r.Bytes(p.data.data(), length);
        s->pictures.push_back(std::move(p));
    }
    return r.ok();
}

// A saved stream, split into its parts.
struct Stream {
    uint16_t version = 0;
    std::string text;
    std::vector<uint8_t> section;
    size_t end = 0; // bytes the stream took
};

// 0, or the load error: 256 a text of 65535 or more, 261 bytes missing,
// 264 a version that does not load, 719 a section of 64 KB or more.
inline uint16_t DecodeStream(const uint8_t *data, size_t size, Stream *s) {
    *s = Stream{};
    kst::ByteReader r(data, size);
    if (!r.U16(&s->version))
        return kErrShortRead;
    if (!KnownVersion(s->version))
        return kErrOldVersion;
    const bool shortLengths = s->version <= kVersionShortLengths;
    auto length = [&](uint32_t *out) {
        if (shortLengths) {
            uint16_t v = 0;
            r.U16(&v);
            *out = v;
        } else {
            r.U32(out);
        }
    };
    uint32_t n = 0;
    length(&n);
    if (!r.ok())
        return kErrShortRead;
    if (n >= kTextLimit)
        return kErrTextTooLong;
    const uint8_t *text = r.View(n + 1u);
    if (!text)
        return kErrShortRead;
    s->text.assign(reinterpret_cast<const char *>(text), n);
    uint32_t f = 0;
    length(&f);
    if (!r.ok())
        return kErrShortRead;
    if (f >= kSectionLimit)
        return kErrSectionTooLong;
    const uint8_t *section = r.View(f);
    if (!section && f)
        return kErrShortRead;
    s->section.assign(section, section + f);
    s->end = r.pos();
    return 0;
}

inline void EncodeStream(const std::string &text, const std::vector<uint8_t> &section, std::vector<uint8_t> *out) {
    kst::ByteWriter w(out);
    w.U16(kVersion);
    w.U32(static_cast<uint32_t>(text.size()));
    w.Bytes(text.data(), text.size());
    w.U8(0);
    w.U32(static_cast<uint32_t>(section.size()));
    w.Bytes(section.data(), section.size());
}

// One piece of a clipboard block ("TX Format"): a control's text and its
// section.
struct Piece {
    std::string text;
    Section section;
};

// Reads a clipboard block (version 301, piece count, per piece the text
// length, the text and a zero, the section length and the section) within
// its size; false when anything lies outside it, a text holds a zero, or a
// section does not decode.
inline bool DecodeClipboardBlock(const uint8_t *data, size_t size, std::vector<Piece> *pieces) {
    pieces->clear();
    kst::ByteReader r(data, size);
    uint16_t version = 0, count = 0;
    r.U16(&version);
    r.U16(&count);
    if (!r.ok() || version != kVersion)
        return false;
    for (uint16_t i = 0; i < count; i++) {
        uint32_t n = 0, f = 0;
        r.U32(&n);
        if (!r.ok() || n >= kTextLimit)
            return false;
        const uint8_t *text = r.View(n + 1u);
        r.U32(&f);
        if (!r.ok() || !text || f >= kSectionLimit)
            return false;
        const uint8_t *section = r.View(f);
        if (!section && f)
            return false;
        Piece p;
        p.text.assign(reinterpret_cast<const char *>(text), n);
        if (p.text.find('\0') != std::string::npos || !DecodeSection(section, f, kVersion, &p.section))
            return false;
        pieces->push_back(std::move(p));
    }
    return r.ok();
}

// Where the font records of every piece of a clipboard block lie (of any
// version from 301 on, whose sections put the fonts after the 20-byte
// header and the 20-byte runs): their offsets in the block, for re-binding
// them in place. False when a piece, a section or a font record would lie
// outside the block.
inline bool ClipboardFontOffsets(const uint8_t *data, size_t size, std::vector<size_t> *offsets) {
    offsets->clear();
    kst::ByteReader r(data, size);
    uint16_t version = 0, count = 0;
    r.U16(&version);
    r.U16(&count);
    for (uint16_t i = 0; i < count; i++) {
        uint32_t n = 0, f = 0;
        if (!r.U32(&n) || !r.View(static_cast<size_t>(n) + 1) || !r.U32(&f))
            return false;
        const size_t at = r.pos();
        if (!r.View(f) || f < kHeaderSize)
            return false;
        const size_t runs = kst::LoadLE16(data + at), fonts = kst::LoadLE16(data + at + 2);
        const size_t first = kHeaderSize + kRunSize * runs;
        if (first + kFontSize * fonts > f)
            return false;
        for (size_t k = 0; k < fonts; k++)
            offsets->push_back(at + first + kFontSize * k);
    }
    return r.ok();
}

// Writes a clipboard block of the pieces, in order.
inline void EncodeClipboardBlock(const std::vector<Piece> &pieces, std::vector<uint8_t> *out) {
    kst::ByteWriter w(out);
    w.U16(kVersion);
    w.U16(static_cast<uint16_t>(pieces.size()));
    for (const Piece &p : pieces) {
        std::vector<uint8_t> section;
        EncodeSection(p.section, &section);
        w.U32(static_cast<uint32_t>(p.text.size()));
        w.Bytes(p.text.data(), p.text.size());
        w.U8(0);
        w.U32(static_cast<uint32_t>(section.size()));
        w.Bytes(section.data(), section.size());
    }
}

} // namespace txnative
