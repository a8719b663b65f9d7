// The image-filter interface: what the program's image manager passes to the
// entries of an image-filter module (zvsim*.so in the program directory,
// entered by ordinal) and what it takes back, with the helpers the filter
// modules share. Every entry answers a status code (kImgOk on success),
// except the test entry (nonzero: the filter reads the file), the
// description entry (a text) and the error-text entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"

namespace zvsim {

// Status codes shared by the manager and the filters.
enum : int32_t {
    kImgOk = 1,
    kImgNoFilter = 2,
    kImgShortHeader = 3,
    kImgSourceFailed = 4,
    kImgNoMemory = 6,
    kImgNotAnImage = 8,
    kImgBadFile = 9,
    kImgVector = 10,
    kImgBadRect = 13,
    kImgNoFilters = 15,
    kImgBadPage = 16,
    kImgNoEntry = 17,
    kImgTooLarge = 18,
    kImgClipboard = 19,
    kImgStretchDevice = 20,
    kImgStretchBits = 21,
    kImgPlayMetafile = 22,
};

// Ordinals of the entries.
enum : int {
    kOrdOpen = 3,
    kOrdClose = 4,
    kOrdBeginRead = 5,
    kOrdEndRead = 6,
    kOrdReadRows = 7,
    kOrdSeekRow = 8,
    kOrdGetInfo = 9,
    kOrdRender = 11,
    kOrdDraw = 13,
    kOrdErrorText = 14,
    kOrdDescription = 15,
    kOrdSourceName = 16,
    kOrdGetMetafile = 19,
    kOrdSetPage = 20,
    kOrdReserved21 = 21,
    kOrdTest = 22,
};

// The string resource of a filter module that lists its formats: pairs of
// a description and a pattern (*.EXT or *.EXT1;*.EXT2), each item closed
// by "~".
constexpr UINT kFormatListString = 1000;
// Bytes handed to the test entry.
constexpr size_t kTestHeaderBytes = 100;
// The largest width or height a filter accepts, and the largest pixel
// area (bytes of one image's rows) it decodes at once.
constexpr int64_t kMaxImageSide = 65535;

// The bytes an image is read from: a position, reads and seeks (origin 0
// start, 1 current, 2 end; the new position or -1). read answers the number
// of bytes copied, -1 at or beyond the end.
struct ImgStream {
    void *context;
    int32_t (*read)(void *context, void *buffer, uint32_t count);
    int32_t (*seek)(void *context, int32_t offset, int origin);
};

// What the information entry fills: the bitmap information (a 40-byte
// header and its colour table, in a movable global block the image owns
// from then on), the image's flags and size, a vector image's bounding box,
// the page count.
enum : uint32_t {
    kImgFilterDraws = 0x01,
    kImgFilterRenders = 0x02,
    kImgPrintMetafile = 0x04,
    kImgVectorImage = 0x08,
    kImgFromMemory = 0x10,
};
struct ImgInfo {
    HGLOBAL header;
    uint32_t flags;
    int32_t width, height;
    int32_t box[4];
    int32_t pageCount;
};

// The progress record of the read entry.
struct ImgProgress {
    intptr_t statusProc;
    intptr_t statusParam;
    uint32_t total;
    uint32_t count[2];
    intptr_t statusData;
    intptr_t image;
};

using ImgOpenFn = int32_t (*)(const char *name, intptr_t *handle, ImgStream *stream, int32_t offset, int32_t length);
using ImgCloseFn = int32_t (*)(intptr_t handle);
using ImgBeginReadFn = int32_t (*)(intptr_t handle, ImgStream *stream);
using ImgEndReadFn = int32_t (*)(intptr_t handle);
// Fills rows pixel rows, the first (top) one last in dest as bitmap rows
// are stored bottom-up; each row's bytes start at byte column of the image
// row and fill at most stride bytes.
using ImgReadRowsFn = int32_t (*)(intptr_t handle, uint8_t *dest, int32_t rows, int32_t stride, int32_t column,
                                  ImgProgress *progress);
using ImgSeekRowFn = int32_t (*)(intptr_t handle, int32_t row);
using ImgGetInfoFn = int32_t (*)(intptr_t handle, ImgInfo *info);
using ImgRenderFn = int32_t (*)(intptr_t handle, HDC dc, const RECT *dest, const RECT *source, ImgStream *stream);
using ImgDrawFn = int32_t (*)(intptr_t handle, HDC dc, const RECT *dest, const RECT *source);
using ImgErrorTextFn = int32_t (*)(char *buffer, int32_t size);
using ImgDescriptionFn = const char *(*)();
using ImgSourceNameFn = int32_t (*)(intptr_t handle, HGLOBAL *name);
using ImgGetMetafileFn = int32_t (*)(intptr_t handle, HMETAFILE *metafile, int32_t *box);
using ImgSetPageFn = int32_t (*)(intptr_t handle, int32_t page);
using ImgTestFn = int32_t (*)(const uint8_t *header, ImgStream *stream);

// ---- helpers of the filter modules -----------------------------------------

// Bytes of one bitmap row, padded to 4; 0 when the width is out of range.
inline uint32_t DibStride(int64_t width, int bitCount) {
    if (width <= 0 || width > kMaxImageSide)
        return 0;
    return static_cast<uint32_t>((width * bitCount + 31) / 32 * 4);
}

// Reads exactly count bytes (false when the stream ends first).
inline bool ReadExactly(ImgStream *stream, void *buffer, uint32_t count) {
    auto *at = static_cast<uint8_t *>(buffer);
    while (count > 0) {
        int32_t got = stream->read(stream->context, at, count);
        if (got <= 0)
            return false;
        at += got;
        count -= static_cast<uint32_t>(got);
    }
    return true;
}

// A new information block: a 40-byte header of width x height at bitCount
// bits (bottom-up, uncompressed) followed by colours entries of the table
// (left zero for the caller). Null when the size is out of range.
inline HGLOBAL NewInfoHeader(int32_t width, int32_t height, int bitCount, uint32_t colours) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide || colours > 256)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + size_t{colours} * 4);
    if (!block)
        return nullptr;
    auto *p = static_cast<uint8_t *>(GlobalLock(block));
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(p + at, &v, 4); };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    p[12] = 1;
    p[14] = static_cast<uint8_t>(bitCount);
    put32(32, colours);
    GlobalUnlock(block);
    return block;
}

// Where row i of a request (0 = its top row) goes in the destination.
inline uint8_t *RequestRow(uint8_t *dest, int32_t rows, int32_t stride, int32_t i) {
    return dest + static_cast<size_t>(rows - 1 - i) * static_cast<size_t>(stride);
}

// Copies the part of an image row from byte column into a request row.
inline void CopyRowPart(uint8_t *to, int32_t stride, const uint8_t *row, size_t rowBytes, int32_t column) {
    if (column < 0 || static_cast<size_t>(column) >= rowBytes)
        return;
    std::memcpy(to, row + column, std::min(static_cast<size_t>(stride), rowBytes - static_cast<size_t>(column)));
}

// Copies text into an error-text buffer; the length copied.
inline int32_t CopyErrorText(const char *text, char *buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return static_cast<int32_t>(n);
}

} // namespace zvsim

namespace zvsim {

// The entries every filter module answers alike (zvsimkit.cpp, linked into
// each module, so each keeps its own last error text).
int32_t FilterFail(int32_t status, const char *text); // keeps text, answers status
int32_t FilterErrorText(char *buffer, int32_t size);
int32_t FilterSourceName(const char *name, HGLOBAL *out); // a global block of name
int32_t FilterNoDrawing(intptr_t handle, HDC dc, const RECT *dest, const RECT *source);
int32_t FilterNoRendering(intptr_t handle, HDC dc, const RECT *dest, const RECT *source, ImgStream *stream);
int32_t FilterNoMetafile(intptr_t handle, HMETAFILE *metafile, int32_t *box);
int32_t FilterSinglePage(intptr_t handle, int32_t page);
int32_t FilterReserved();
// Moves the stream to at (false when it cannot).
bool SeekStream(ImgStream *stream, int64_t at);

// A stream over bytes in memory (they must outlive it).
struct MemoryImgStream {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t position = 0;
    ImgStream stream{};
};
void OpenMemoryStream(MemoryImgStream *memory, const uint8_t *data, size_t size);

// An image read row by row from the top by a decoding library: 24-bit
// pixels in blue, green, red order. Reading a row above the next one
// starts the decoder over.
class SequentialImage {
  public:
    virtual ~SequentialImage() = default;
    // (Re)starts decoding at the stream's offset base and reads the header:
    // width and height set (each 1 to kMaxImageSide), kImgOk, else a
    // status with the error text set.
    virtual int32_t Start(ImgStream *stream, int64_t base) = 0;
    // The next row's width * 3 bytes; false with the error text set.
    virtual bool NextRow(uint8_t *pixels) = 0;
    // Ends decoding (the decoder's memory goes).
    virtual void Stop() = 0;

    std::string name;
    int64_t base = 0;
    int32_t width = 0, height = 0;
    ImgStream *stream = nullptr;
    int32_t nextRow = 0;
    bool started = false;
};

// The entries of a sequential image (its filter handle is the object).
int32_t SequentialOpen(std::unique_ptr<SequentialImage> image, const char *name, intptr_t *handle, ImgStream *stream,
                       int32_t offset);
int32_t SequentialClose(intptr_t handle);
int32_t SequentialBeginRead(intptr_t handle, ImgStream *stream);
int32_t SequentialEndRead(intptr_t handle);
int32_t SequentialSeekRow(intptr_t handle, int32_t row);
int32_t SequentialReadRows(intptr_t handle, uint8_t *dest, int32_t rows, int32_t stride, int32_t column,
                           ImgProgress *progress);
int32_t SequentialGetInfo(intptr_t handle, ImgInfo *info);
int32_t SequentialSourceName(intptr_t handle, HGLOBAL *name);

} // namespace zvsim

// The ordinal table of a filter module whose own entries are the named
// functions (each module defines them in its anonymous namespace).
#define ZVSIM_ENTRY(ordinal, fn)                                                                                       \
    { ordinal, #fn, reinterpret_cast<void *>(&fn) }
#define ZVSIM_FILTER_ORDINALS()                                                                                        \
    KST_MODULE_ORDINALS(                                                                                               \
        ZVSIM_ENTRY(zvsim::kOrdOpen, Open), ZVSIM_ENTRY(zvsim::kOrdClose, Close),                                      \
        ZVSIM_ENTRY(zvsim::kOrdBeginRead, BeginRead), ZVSIM_ENTRY(zvsim::kOrdEndRead, EndRead),                        \
        ZVSIM_ENTRY(zvsim::kOrdReadRows, ReadRows), ZVSIM_ENTRY(zvsim::kOrdSeekRow, SeekRow),                          \
        ZVSIM_ENTRY(zvsim::kOrdGetInfo, GetInfo), ZVSIM_ENTRY(zvsim::kOrdRender, zvsim::FilterNoRendering),            \
        ZVSIM_ENTRY(zvsim::kOrdDraw, zvsim::FilterNoDrawing),                                                          \
        ZVSIM_ENTRY(zvsim::kOrdErrorText, zvsim::FilterErrorText), ZVSIM_ENTRY(zvsim::kOrdDescription, Description),   \
        ZVSIM_ENTRY(zvsim::kOrdSourceName, SourceName), ZVSIM_ENTRY(zvsim::kOrdGetMetafile, zvsim::FilterNoMetafile),  \
        ZVSIM_ENTRY(zvsim::kOrdSetPage, zvsim::FilterSinglePage),                                                      \
        ZVSIM_ENTRY(zvsim::kOrdReserved21, zvsim::FilterReserved), ZVSIM_ENTRY(zvsim::kOrdTest, Test))

// The ordinal table of a filter module of sequential images: its own Open,
// Description and Test, the rest shared.
#define ZVSIM_SEQUENTIAL_ORDINALS()                                                                                    \
    KST_MODULE_ORDINALS(ZVSIM_ENTRY(zvsim::kOrdOpen, Open), ZVSIM_ENTRY(zvsim::kOrdClose, zvsim::SequentialClose),     \
                        ZVSIM_ENTRY(zvsim::kOrdBeginRead, zvsim::SequentialBeginRead),                                 \
                        ZVSIM_ENTRY(zvsim::kOrdEndRead, zvsim::SequentialEndRead),                                     \
                        ZVSIM_ENTRY(zvsim::kOrdReadRows, zvsim::SequentialReadRows),                                   \
                        ZVSIM_ENTRY(zvsim::kOrdSeekRow, zvsim::SequentialSeekRow),                                     \
                        ZVSIM_ENTRY(zvsim::kOrdGetInfo, zvsim::SequentialGetInfo),                                     \
                        ZVSIM_ENTRY(zvsim::kOrdRender, zvsim::FilterNoRendering),                                      \
                        ZVSIM_ENTRY(zvsim::kOrdDraw, zvsim::FilterNoDrawing),                                          \
                        ZVSIM_ENTRY(zvsim::kOrdErrorText, zvsim::FilterErrorText),                                     \
                        ZVSIM_ENTRY(zvsim::kOrdDescription, Description),                                              \
                        ZVSIM_ENTRY(zvsim::kOrdSourceName, zvsim::SequentialSourceName),                               \
                        ZVSIM_ENTRY(zvsim::kOrdGetMetafile, zvsim::FilterNoMetafile),                                  \
                        ZVSIM_ENTRY(zvsim::kOrdSetPage, zvsim::FilterSinglePage),                                      \
                        ZVSIM_ENTRY(zvsim::kOrdReserved21, zvsim::FilterReserved), ZVSIM_ENTRY(zvsim::kOrdTest, Test))
