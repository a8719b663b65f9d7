// The bitmap image filter: uncompressed bitmap files of 1, 4, 8 and 24 bits
// per pixel with a core (12-byte) or an information header (40 bytes or
// longer), bottom-up or top-down. Every size in the file is checked against
// the others and against the stream before anything is allocated or read.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "outside/zvsimkit/zvsimkit.h"
#include "platform/kernel/module.h"

using namespace zvsim;

namespace {

constexpr const char *kDescription = "Bitmap image filter";

struct BmpImage {
    std::string name;
    ImgStream *stream = nullptr;
    int64_t base = 0;       // offset of the file in the stream
    int64_t bitsOffset = 0; // of the first stored row, from base
    int32_t width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t stride = 0;
    std::vector<uint8_t> colours; // 4 bytes each
    int32_t nextRow = 0;
};

uint32_t Le32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int32_t Fail(int32_t status, const char *text) { return FilterFail(status, text); }

bool HeaderSizeKnown(uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool SeekTo(ImgStream *stream, int64_t at) { return SeekStream(stream, at); }

// Reads and checks the headers and the colour table.
int32_t ParseBitmap(BmpImage *image) {
    ImgStream *s = image->stream;
    uint8_t head[14 + 40] = {};
    if (!SeekTo(s, image->base) || !ReadExactly(s, head, 14 + 12))
        return Fail(kImgBadFile, "The file ends inside its header.");
    uint32_t infoSize = Le32(head + 14);
    if (head[0] != 'B' || head[1] != 'M' || !HeaderSizeKnown(infoSize))
        return Fail(kImgBadFile, "The file is not a bitmap.");
    int64_t width, height;
    uint32_t compression = 0, used = 0;
    if (infoSize == 12) {
        width = Le16(head + 18);
        height = static_cast<int16_t>(Le16(head + 20));
        image->bitCount = Le16(head + 24);
    } else {
        if (!ReadExactly(s, head + 26, 40 - 12))
            return Fail(kImgBadFile, "The file ends inside its header.");
        width = static_cast<int32_t>(Le32(head + 18));
        height = static_cast<int32_t>(Le32(head + 22));
        image->bitCount = Le16(head + 28);
        compression = Le32(head + 30);
        used = Le32(head + 46);
    }
    if (compression != 0)
        return Fail(kImgBadFile, "Compressed bitmaps are not read.");
    int bits = image->bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return Fail(kImgBadFile, "The bitmap's colour depth is not read.");
    image->topDown = height < 0;
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return Fail(kImgBadFile, "The bitmap's size is out of range.");
    image->width = static_cast<int32_t>(width);
    image->height = static_cast<int32_t>(height);
    image->stride = DibStride(width, bits);
    uint32_t most = bits <= 8 ? 1u << bits : 0;
    uint32_t colours = used ? used : most;
    if (colours > most)
        return Fail(kImgBadFile, "The bitmap's colour table is out of range.");
    size_t entry = infoSize == 12 ? 3 : 4;
    std::vector<uint8_t> table(colours * entry);
    if (!SeekTo(s, image->base + 14 + infoSize) ||
        (!table.empty() && !ReadExactly(s, table.data(), static_cast<uint32_t>(table.size()))))
        return Fail(kImgBadFile, "The file ends inside its colour table.");
    image->colours.assign(colours * 4, 0);
    for (uint32_t i = 0; i < colours; ++i)
        std::memcpy(&image->colours[i * 4], &table[i * entry], 3);
    image->bitsOffset = Le32(head + 10);
    int64_t end = image->base + image->bitsOffset + int64_t{image->stride} * image->height;
    if (image->bitsOffset < 14 + int64_t{infoSize} || end > INT32_MAX || !SeekTo(s, end - 1))
        return Fail(kImgBadFile, "The file is shorter than its rows.");
    uint8_t last;
    if (!ReadExactly(s, &last, 1))
        return Fail(kImgBadFile, "The file is shorter than its rows.");
    return kImgOk;
}

BmpImage *ImageOf(intptr_t handle) { return reinterpret_cast<BmpImage *>(handle); }

int32_t Open(const char *name, intptr_t *handle, ImgStream *stream, int32_t offset, int32_t /*length*/) {
    if (!handle || !stream)
        return kImgSourceFailed;
    auto image = std::make_unique<BmpImage>();
    image->name = name ? name : "";
    image->stream = stream;
    image->base = offset;
    int32_t status = ParseBitmap(image.get());
    image->stream = nullptr;
    if (status != kImgOk)
        return status;
    *handle = reinterpret_cast<intptr_t>(image.release());
    return kImgOk;
}

int32_t Close(intptr_t handle) {
    delete ImageOf(handle);
    return kImgOk;
}

int32_t BeginRead(intptr_t handle, ImgStream *stream) {
    ImageOf(handle)->stream = stream;
    ImageOf(handle)->nextRow = 0;
    return stream ? kImgOk : kImgSourceFailed;
}

int32_t EndRead(intptr_t handle) {
    ImageOf(handle)->stream = nullptr;
    return kImgOk;
}

int32_t SeekRow(intptr_t handle, int32_t row) {
    BmpImage *image = ImageOf(handle);
    if (row < 0 || row >= image->height)
        return Fail(kImgBadRect, "The row is outside the bitmap.");
    image->nextRow = row;
    return kImgOk;
}

int32_t ReadRows(intptr_t handle, uint8_t *dest, int32_t rows, int32_t stride, int32_t column, ImgProgress *progress) {
    BmpImage *image = ImageOf(handle);
    if (!image->stream)
        return Fail(kImgSourceFailed, "The bitmap is not being read.");
    if (rows < 0 || image->nextRow > image->height - rows)
        return Fail(kImgBadRect, "The rows are outside the bitmap.");
    std::vector<uint8_t> row(image->stride);
    for (int32_t i = 0; i < rows; ++i) {
        int32_t imageRow = image->nextRow + i;
        int32_t stored = image->topDown ? imageRow : image->height - 1 - imageRow;
        if (!SeekTo(image->stream, image->base + image->bitsOffset + int64_t{stored} * image->stride) ||
            !ReadExactly(image->stream, row.data(), image->stride))
            return Fail(kImgBadFile, "The file ends inside its rows.");
        CopyRowPart(RequestRow(dest, rows, stride, i), stride, row.data(), row.size(), column);
        if (progress)
            progress->count[0] += static_cast<uint32_t>(stride);
    }
    image->nextRow += rows;
    return kImgOk;
}

int32_t GetInfo(intptr_t handle, ImgInfo *info) {
    BmpImage *image = ImageOf(handle);
    uint32_t colours = static_cast<uint32_t>(image->colours.size() / 4);
    HGLOBAL header = NewInfoHeader(image->width, image->height, image->bitCount, colours);
    if (!header)
        return Fail(kImgNoMemory, "Out of memory.");
    auto *p = static_cast<uint8_t *>(GlobalLock(header));
    if (colours)
        std::memcpy(p + 40, image->colours.data(), image->colours.size());
    GlobalUnlock(header);
    info->header = header;
    info->flags = 0;
    info->width = image->width;
    info->height = image->height;
    return kImgOk;
}

const char *Description() { return kDescription; }

int32_t SourceName(intptr_t handle, HGLOBAL *name) { return FilterSourceName(ImageOf(handle)->name.c_str(), name); }

int32_t Test(const uint8_t *header, ImgStream *) {
    return header && header[0] == 'B' && header[1] == 'M' && HeaderSizeKnown(Le32(header + 14));
}

} // namespace

ZVSIM_FILTER_ORDINALS();
