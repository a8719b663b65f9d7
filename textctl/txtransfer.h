// What linked text controls hand each other when text flows between them:
// the transfer block (one piece of a "TX Format" clipboard block: a 32-bit
// text length, the text, a zero, a 32-bit section length and the format
// section), the 18-byte transfer record that carries it, and the pending
// block (the rest of an insertion too long for one control). Encoded and
// decoded field by field, every length checked against the bytes there are.
// Header-only, so that its fuzz target links nothing of the control.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "outside/tx_rtf/txnative.h"

namespace txtransfer {

// ---------------------------------------------------------------- transfer block

// Reads a transfer block within its size: the text with the zero after it
// (and no zero inside), then a section of the current version whose runs
// name its fonts and partition the text. False on anything else; nothing
// is read past the bytes.
inline bool DecodeBlock(const uint8_t *data, size_t size, txnative::Piece *out) {
    *out = txnative::Piece{};
    kst::ByteReader r(data, size);
    uint32_t n = 0, f = 0;
    if (!r.U32(&n) || n >= txnative::kTextLimit)
        return false;
    const uint8_t *text = r.View(static_cast<size_t>(n) + 1);
    if (!text || text[n] != 0 || !r.U32(&f) || f >= txnative::kSectionLimit)
        return false;
    const uint8_t *section = r.View(f);
    if (!section && f)
        return false;
    out->text.assign(reinterpret_cast<const char *>(text), n);
    if (out->text.find('\0') != std::string::npos ||
        !txnative::DecodeSection(section, f, txnative::kVersion, &out->section))
        return false;
    uint32_t next = 1;
    for (const txnative::Run &k : out->section.runs) {
        if (k.font < 1 || k.font > out->section.fonts.size() || (k.start ? k.start : 1u) != next)
            return false;
        next = (k.start ? k.start : 1u) + k.length;
    }
    return !out->section.runs.empty() && next == n + 1u;
}

inline void EncodeBlock(const txnative::Piece &p, std::vector<uint8_t> *out) {
    std::vector<uint8_t> section;
    txnative::EncodeSection(p.section, &section);
    kst::ByteWriter w(out);
    w.U32(static_cast<uint32_t>(p.text.size()));
    w.Bytes(p.text.data(), p.text.size());
    w.U8(0);
    w.U32(static_cast<uint32_t>(section.size()));
    w.Bytes(section.data(), section.size());
}

// ---------------------------------------------------------------- transfer record

constexpr size_t kRecordSize = 18;
// Flags: text that did not fit into the previous control (inserted at the
// start), text pulled back from the next control (appended), the caret
// moves with the text and the receiver takes the focus.
constexpr uint16_t kOverflow = 1, kPullBack = 2, kCaretMoves = 4;

// Caret and anchor count the moved characters before them, plus one: 0
// means that they do not lie in the moved text.
struct Record {
    uint16_t at = 0;     // insert position in the receiver
    uint16_t count = 0;  // characters moved
    uint16_t caret = 0;  // 1 + moved characters before the caret, or 0
    uint16_t anchor = 0; // the same for the anchor
    uint16_t flags = 0;
    uint32_t block = 0;   // the transfer block (global handle)
    uint32_t pending = 0; // the pending block that travels along, or 0
};

inline void EncodeRecord(const Record &r, uint8_t out[kRecordSize]) {
    kst::StoreLE16(out, r.at);
    kst::StoreLE16(out + 2, r.count);
    kst::StoreLE16(out + 4, r.caret);
    kst::StoreLE16(out + 6, r.anchor);
    kst::StoreLE16(out + 8, r.flags);
    kst::StoreLE32(out + 10, r.block);
    kst::StoreLE32(out + 14, r.pending);
}

inline Record DecodeRecord(const uint8_t in[kRecordSize]) {
    Record r;
    r.at = kst::LoadLE16(in);
    r.count = kst::LoadLE16(in + 2);
    r.caret = kst::LoadLE16(in + 4);
    r.anchor = kst::LoadLE16(in + 6);
    r.flags = kst::LoadLE16(in + 8);
    r.block = kst::LoadLE32(in + 10);
    r.pending = kst::LoadLE32(in + 14);
    return r;
}

// ---------------------------------------------------------------- pending block

// The first 16-bit word: not 0, plain text follows (ended by a zero or the
// block's end); 0, a piece count and pieces follow, as in a clipboard block.
struct Pending {
    bool plain = true;
    std::string text;                    // plain
    std::vector<txnative::Piece> pieces; // native
};

inline bool DecodePending(const uint8_t *data, size_t size, Pending *out) {
    *out = Pending{};
    if (size < 2)
        return false;
    if (kst::LoadLE16(data) != 0) {
        const char *t = reinterpret_cast<const char *>(data + 2);
        out->text.assign(t, strnlen(t, size - 2));
        return true;
    }
    // The native rest reads as a clipboard block once its kind word is
    // the block's version.
    std::vector<uint8_t> block(data, data + size);
    kst::StoreLE16(block.data(), txnative::kVersion);
    out->plain = false;
    return txnative::DecodeClipboardBlock(block.data(), block.size(), &out->pieces);
}

inline void EncodePending(const Pending &p, std::vector<uint8_t> *out) {
    if (p.plain) {
        kst::ByteWriter w(out);
        w.U16(1);
        w.Bytes(p.text.data(), p.text.size());
        w.U8(0);
        return;
    }
    const size_t at = out->size();
    txnative::EncodeClipboardBlock(p.pieces, out);
    kst::StoreLE16(out->data() + at, 0); // the kind word in place of the version
}

} // namespace txtransfer
