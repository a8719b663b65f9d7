// Fuzz target: the reader of the blocks linked controls hand each other (a
// transfer block, and the pending block of an insertion's rest) on any
// bytes; a block read is written again and reads back the same.
#include <cstdint>
#include <cstdlib>

#include "textctl/txtransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    txnative::Piece piece;
    if (txtransfer::DecodeBlock(data, size, &piece)) {
        size_t covered = 0;
        for (const txnative::Run &r : piece.section.runs)
            covered += r.length;
        if (covered != piece.text.size() || 4 + piece.text.size() + 1 + 4 > size)
            std::abort(); // the runs must cover the text, read within the bytes
        std::vector<uint8_t> again;
        txtransfer::EncodeBlock(piece, &again);
        txnative::Piece back;
        if (!txtransfer::DecodeBlock(again.data(), again.size(), &back) || back.text != piece.text ||
            back.section.runs.size() != piece.section.runs.size() ||
            back.section.pictures.size() != piece.section.pictures.size())
            std::abort();
    }
    txtransfer::Pending pending;
    if (txtransfer::DecodePending(data, size, &pending) && pending.plain && pending.text.size() + 2 > size)
        std::abort();
    return 0;
}
