// Paper files as bytes. The current form is 44 bytes: the format word and
// twenty 16-bit fields (written as their low 16 bits, read back unsigned).
// The older form is a 1050-byte block with 32-bit fields at fixed offsets;
// it carries no units, which are taken from the built-in size it matches.
#include <algorithm>

#include "book/print/print_private.h"
#include "platform/base/byteio.h"

namespace {

constexpr size_t kOldColumns = 258; // the first field the older form keeps
constexpr int32_t kDefaultScale = 100;
constexpr int32_t kToMillimetres = 10;

// The fields of a paper after its format word, in file order.
int32_t *Fields(PPAPER p, size_t i) {
    int32_t *fields[] = {&p->nColumns,     &p->nRows,         &p->nSheetLeft,     &p->nSheetTop,   &p->nSheetRight,
                         &p->nSheetBottom, &p->nPageLeft,     &p->nPageTop,       &p->nPageRight,  &p->nPageBottom,
                         &p->nSheetWidth,  &p->nSheetHeight,  &p->nCellWidth,     &p->nCellHeight, &p->nUnprintLeft,
                         &p->nUnprintTop,  &p->nUnprintRight, &p->nUnprintBottom, &p->bMetric,     &p->nScale};
    return fields[i];
}
constexpr size_t kFieldCount = 20;
constexpr size_t kOldFieldCount = 18; // columns to the unprintable border

// A job divides by columns and rows: a file with 0 of either holds one.
void AtLeastOneCell(PPAPER p) {
    p->nColumns = std::max(p->nColumns, 1);
    p->nRows = std::max(p->nRows, 1);
}

} // namespace

void DecodePaperFile(const uint8_t *bytes, PPAPER paper) {
    *paper = PAPER{};
    paper->dwMagic = kst::LoadLE32(bytes);
    for (size_t i = 0; i < kFieldCount; ++i)
        *Fields(paper, i) = kst::LoadLE16(bytes + 4 + 2 * i);
    AtLeastOneCell(paper);
}

void DecodeOldPaperFile(const uint8_t *bytes, const std::vector<BuiltinSize> &sizes, bool us, PPAPER paper) {
    *paper = PAPER{};
    paper->dwMagic = PAPER_MAGIC;
    for (size_t i = 0; i < kOldFieldCount; ++i)
        *Fields(paper, i) = static_cast<int32_t>(kst::LoadLE32(bytes + kOldColumns + 4 * i));
    paper->nScale = kDefaultScale;
    paper->bMetric = us ? 0 : 1;
    for (const BuiltinSize &s : sizes) {
        if (s.width / kToMillimetres == paper->nSheetWidth / kToMillimetres &&
            s.height / kToMillimetres == paper->nSheetHeight / kToMillimetres) {
            paper->bMetric = s.metric ? 1 : 0;
            break;
        }
    }
    AtLeastOneCell(paper);
}

void EncodePaperFile(const PAPER &paper, uint8_t *bytes) {
    PAPER copy = paper;
    kst::StoreLE32(bytes, PAPER_MAGIC);
    for (size_t i = 0; i < kFieldCount; ++i)
        kst::StoreLE16(bytes + 4 + 2 * i, static_cast<uint16_t>(*Fields(&copy, i)));
}
