// Fuzz target: the RTF reader on any bytes. What it produces must be a
// piece the control accepts: runs that partition the text with font
// indices in range, paragraphs that follow each other to the text's end,
// a section under 64 KB; and writing the piece back out and reading it
// again must give the same text.
#include <cstdint>
#include <cstdlib>

#include "outside/tx_rtf/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    txnative::Piece piece;
    if (txrtf::ReadRtf(data, size, &piece) != txrtf::kStatusOk)
        return 0;
    const txnative::Section &s = piece.section;
    size_t next = 1;
    for (const txnative::Run &r : s.runs) {
        if (r.start != next || r.font < 1 || r.font > s.fonts.size())
            std::abort();
        next += r.length;
    }
    if (next != piece.text.size() + 1 || piece.text.size() > txrtf::kMaxText)
        std::abort();
    size_t para = 1;
    for (const txnative::ParaRun &p : s.paras) {
        if (p.first != para || p.last < p.first || p.format < 1 || p.format > s.formats.size())
            std::abort();
        para = p.last + 1u;
    }
    if (para != piece.text.size() + 2 || txnative::SectionLength(s) >= txnative::kSectionLimit)
        std::abort();
    std::string rtf;
    txrtf::WriteRtf({piece}, &rtf);
    txnative::Piece again;
    if (txrtf::ReadRtf(reinterpret_cast<const uint8_t *>(rtf.data()), rtf.size(), &again) != txrtf::kStatusOk ||
        again.text != piece.text)
        std::abort();
    return 0;
}
