// TX_RTF.DLL: the text control's RTF filter. Two entries by ordinal, each
// taking (first, second, cell) and answering a 16-bit status (rtf.h):
//
//   1, import: first is a global block of RTF when second is -1; otherwise
//      second is a file handle read from its current position to its end
//      (first is then unused). The cell receives a new "TX Format" block of
//      one piece, which the caller owns.
//   2, export: first is a "TX Format" block; with second -1 the cell
//      receives a new global block of RTF text ended by a zero (the
//      caller's); otherwise second is a file handle the RTF is written to.
//
// The blocks handed in stay the caller's.
#include <cstring>

#include "outside/tx_rtf/rtf.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"

namespace {

constexpr LPARAM kThroughCell = -1;
constexpr WORD kImportOrdinal = 1, kExportOrdinal = 2;
constexpr size_t kMaxInput = 16u << 20; // RTF read from a file, pictures and all
constexpr DWORD kChunk = 65536;

// A copy of a global block's bytes; false when it cannot be locked.
bool BlockBytes(uint32_t handle, std::vector<uint8_t> *out) {
    HGLOBAL h = HGLOBAL::FromValue(handle);
    const auto *p = h ? static_cast<const uint8_t *>(GlobalLock(h)) : nullptr;
    if (!p)
        return false;
    out->assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return true;
}

// A new moveable block holding the bytes, or 0.
uint32_t NewBlock(const void *data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    void *p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        return 0;
    }
    std::memcpy(p, data, size);
    GlobalUnlock(h);
    return h.Value();
}

HANDLE FileOf(LPARAM second) { return HANDLE::FromValue(static_cast<uint32_t>(second)); }

} // namespace

extern "C" KST_EXPORT uint16_t TxRtfImport(uint32_t source, LPARAM second, uint32_t *cell) {
    if (!cell)
        return txrtf::kStatusArguments;
    *cell = 0;
    std::vector<uint8_t> rtf;
    if (second == kThroughCell) {
        if (!BlockBytes(source, &rtf))
            return txrtf::kStatusRead;
    } else {
        std::vector<uint8_t> chunk(kChunk);
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(FileOf(second), chunk.data(), kChunk, &got, nullptr))
                return txrtf::kStatusRead;
            if (got == 0)
                break;
            if (rtf.size() + got > kMaxInput)
                return txrtf::kStatusTooLong;
            rtf.insert(rtf.end(), chunk.begin(), chunk.begin() + got);
        }
    }
    std::vector<txnative::Piece> pieces(1);
    const uint16_t status = txrtf::ReadRtf(rtf.data(), rtf.size(), &pieces[0]);
    if (status)
        return status;
    std::vector<uint8_t> block;
    txnative::EncodeClipboardBlock(pieces, &block);
    *cell = NewBlock(block.data(), block.size());
    return *cell ? txrtf::kStatusOk : txrtf::kStatusNoMemory;
}

extern "C" KST_EXPORT uint16_t TxRtfExport(uint32_t native, LPARAM second, uint32_t *cell) {
    if (second == kThroughCell && !cell)
        return txrtf::kStatusArguments;
    if (cell)
        *cell = 0;
    std::vector<uint8_t> block;
    if (!BlockBytes(native, &block))
        return txrtf::kStatusRead;
    std::vector<txnative::Piece> pieces;
    if (!txnative::DecodeClipboardBlock(block.data(), block.size(), &pieces))
        return txrtf::kStatusBadBlock;
    std::string rtf;
    txrtf::WriteRtf(pieces, &rtf);
    if (second == kThroughCell) {
        *cell = NewBlock(rtf.c_str(), rtf.size() + 1);
        return *cell ? txrtf::kStatusOk : txrtf::kStatusNoMemory;
    }
    DWORD written = 0;
    if (!WriteFile(FileOf(second), rtf.data(), static_cast<DWORD>(rtf.size()), &written, nullptr) ||
        written != rtf.size())
        return txrtf::kStatusWrite;
    if (cell)
        *cell = 1;
    return txrtf::kStatusOk;
}

KST_MODULE_ORDINALS({kImportOrdinal, "TxRtfImport", (void *)&TxRtfImport},
                    {kExportOrdinal, "TxRtfExport", (void *)&TxRtfExport});
