// Image copy, crop and scaling: integer scaler tables applied row by row,
// and a band mode that reads a large image through its filter a band of
// rows at a time instead of whole.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/objects/imgman_ops.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"

using namespace zvsim;

namespace {

uint32_t GetPixel(const uint8_t *row, int32_t column, int bits) {
    switch (bits) {
    case 1:
        return (row[column / 8] >> (7 - column % 8)) & 1;
    case 4:
        return column % 2 ? row[column / 2] & 0x0F : row[column / 2] >> 4;
    case 8:
        return row[column];
    default: {
        const uint8_t *p = row + static_cast<size_t>(column) * 3;
        return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    }
}

void SetPixel(uint8_t *row, int32_t column, int bits, uint32_t value) {
    switch (bits) {
    case 1:
        if (value)
            row[column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
        else
            row[column / 8] &= static_cast<uint8_t>(~(0x80 >> (column % 8)));
        break;
    case 4:
        if (column % 2)
            row[column / 2] = static_cast<uint8_t>((row[column / 2] & 0xF0) | (value & 0x0F));
        else
            row[column / 2] = static_cast<uint8_t>((row[column / 2] & 0x0F) | (value << 4));
        break;
    case 8:
        row[column] = static_cast<uint8_t>(value);
        break;
    default: {
        uint8_t *p = row + static_cast<size_t>(column) * 3;
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }
    }
}

bool Scalable(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

bool Bilevel(const ScalerTable &t) {
    return t.bitsPerPixel == 1 && (t.combineFlags & (kImgCombineAll | kImgCombineAny)) &&
           t.sourceWidth >= t.destinationWidth;
}

void MergeBilevel(const uint8_t *row, uint8_t *destination, const ScalerTable &t, bool all) {
    for (int32_t d = 0; d < t.destinationWidth; ++d) {
        int32_t first = t.firstColumn + t.groupStart[static_cast<size_t>(d)];
        bool value = all;
        for (int32_t k = 0; k < t.groupWidth[static_cast<size_t>(d)]; ++k) {
            bool bit = GetPixel(row, first + k, 1) != 0;
            value = all ? value && bit : value || bit;
        }
        SetPixel(destination, d, 1, value);
    }
}

// One row scaled horizontally.
void ScaleRow(const uint8_t *row, uint8_t *destination, const ScalerTable &t) {
    if (Bilevel(t)) {
        MergeBilevel(row, destination, t, (t.combineFlags & kImgCombineAll) != 0);
        return;
    }
    if (!t.repeats.empty()) {
        int32_t d = 0;
        for (int32_t s = 0; s < t.sourceWidth; ++s) {
            uint32_t value = GetPixel(row, t.firstColumn + s, t.bitsPerPixel);
            for (int32_t k = 0; k < t.repeats[static_cast<size_t>(s)] && d < t.destinationWidth; ++k)
                SetPixel(destination, d++, t.bitsPerPixel, value);
        }
        return;
    }
    for (int32_t d = 0; d < t.destinationWidth; ++d)
        SetPixel(destination, d, t.bitsPerPixel,
                 GetPixel(row, t.firstColumn + t.groupStart[static_cast<size_t>(d)], t.bitsPerPixel));
}

} // namespace

ScalerTable *BuildScaler(int32_t sourceWidth, int32_t destinationWidth, int bitsPerPixel, uint32_t sourceStride,
                         int32_t firstColumn, uint32_t combineFlags) {
    if (sourceWidth <= 0 || destinationWidth <= 0 || !Scalable(bitsPerPixel))
        return nullptr;
    auto *t = new ScalerTable;
    t->bitsPerPixel = bitsPerPixel;
    t->firstColumn = firstColumn;
    t->sourceWidth = sourceWidth;
    t->destinationWidth = destinationWidth;
    t->sourceStride = sourceStride;
    t->sourceSpanBytes = ImgStride(sourceWidth, bitsPerPixel);
    t->destinationRowBytes = ImgStride(destinationWidth, bitsPerPixel);
    t->combineFlags = bitsPerPixel == 1 ? combineFlags & (kImgCombineAll | kImgCombineAny) : 0;
    if (sourceWidth < destinationWidth) {
        int32_t base = destinationWidth / sourceWidth, remainder = destinationWidth % sourceWidth;
        int32_t accumulator = 0, sum = 0;
        for (int32_t s = 0; s < sourceWidth; ++s) {
            accumulator += remainder;
            int32_t count = base;
            if (accumulator > sourceWidth) {
                ++count;
                accumulator -= sourceWidth;
            }
            t->repeats.push_back(count);
            sum += count;
        }
        t->repeats.back() += destinationWidth - sum;
    } else {
        int32_t base = sourceWidth / destinationWidth, remainder = sourceWidth % destinationWidth;
        int32_t accumulator = 0, start = 0;
        for (int32_t d = 0; d < destinationWidth; ++d) {
            accumulator += remainder;
            int32_t width = base;
            if (accumulator > destinationWidth) {
                ++width;
                accumulator -= destinationWidth;
            }
            width = std::min(width, sourceWidth - start);
            t->groupStart.push_back(start);
            t->groupWidth.push_back(std::max(width, 1));
            start += width;
        }
    }
    return t;
}

void FreeScaler(ScalerTable *table) { delete table; }

void MergeBilevelAll(const uint8_t *row, uint8_t *destination, const ScalerTable &table) {
    MergeBilevel(row, destination, table, true);
}

void MergeBilevelAny(const uint8_t *row, uint8_t *destination, const ScalerTable &table) {
    MergeBilevel(row, destination, table, false);
}

void ScaleRows(const uint8_t *source, uint8_t *destination, int32_t sourceRows, int32_t destinationRows, int32_t skip,
               const ScalerTable &t) {
    if (sourceRows <= 0 || destinationRows <= 0)
        return;
    const uint8_t *first = source + static_cast<size_t>(skip) * t.sourceStride;
    auto sourceRow = [&](int32_t i) { return first + static_cast<size_t>(i) * t.sourceStride; };
    auto destinationRow = [&](int32_t i) { return destination + static_cast<size_t>(i) * t.destinationRowBytes; };
    if (destinationRows < sourceRows) {
        int32_t base = sourceRows / destinationRows, remainder = sourceRows % destinationRows;
        int32_t accumulator = 0, at = 0;
        std::vector<uint8_t> work(t.sourceStride);
        for (int32_t d = 0; d < destinationRows; ++d) {
            int32_t rows = base;
            accumulator += remainder;
            if (accumulator >= destinationRows) {
                ++rows;
                accumulator -= destinationRows;
            }
            const uint8_t *row = sourceRow(at);
            if (Bilevel(t)) {
                // The group's first base rows combined word by word.
                bool all = (t.combineFlags & kImgCombineAll) != 0;
                std::memcpy(work.data(), row, work.size());
                for (int32_t k = 1; k < base && at + k < sourceRows; ++k) {
                    const uint8_t *next = sourceRow(at + k);
                    for (size_t b = 0; b < work.size(); ++b)
                        work[b] = all ? work[b] & next[b] : work[b] | next[b];
                }
                row = work.data();
            }
            ScaleRow(row, destinationRow(d), t);
            at += rows;
        }
    } else if (destinationRows > sourceRows) {
        int32_t base = destinationRows / sourceRows, remainder = destinationRows % sourceRows;
        int32_t sum = 0, d = 0;
        for (int32_t s = 0; s < sourceRows && d < destinationRows; ++s) {
            int32_t rows = base;
            if (sum + remainder >= sourceRows) {
                ++rows;
                sum -= sourceRows;
            }
            sum += remainder;
            if (s == sourceRows - 1)
                rows = destinationRows - d; // the last source row fills what is left
            ScaleRow(sourceRow(s), destinationRow(d), t);
            for (int32_t k = 1; k < rows && d + k < destinationRows; ++k)
                std::memcpy(destinationRow(d + k), destinationRow(d), t.destinationRowBytes);
            d += rows;
        }
    } else {
        for (int32_t i = 0; i < sourceRows; ++i)
            ScaleRow(sourceRow(i), destinationRow(i), t);
    }
}

void CopyDibRect(const uint8_t *sourceHeader, const uint8_t *sourceTopRow, uint8_t *destinationTopRow,
                 const RECT &rect) {
    int bits = kst::LoadLE16(sourceHeader + 14);
    uint32_t sourceStride = ImgStride(static_cast<int32_t>(kst::LoadLE32(sourceHeader + 4)), bits);
    int32_t width = rect.right - rect.left + 1;
    uint32_t rowBytes = ImgStride(width, bits);
    if (!Scalable(bits))
        return;
    for (int32_t y = 0; y <= rect.bottom - rect.top; ++y) {
        const uint8_t *from = sourceTopRow - static_cast<ptrdiff_t>(rect.top + y) * sourceStride;
        uint8_t *to = destinationTopRow - static_cast<ptrdiff_t>(y) * rowBytes;
        if ((bits == 1 && rect.left % 8) || (bits == 4 && rect.left % 2)) {
            for (int32_t x = 0; x < width; ++x)
                SetPixel(to, x, bits, GetPixel(from, rect.left + x, bits));
        } else {
            std::memcpy(to, from + static_cast<size_t>(rect.left) * bits / 8,
                        (static_cast<size_t>(width) * bits + 7) / 8);
        }
    }
}

namespace {

// Step 4 of a copy: the new pixels from loaded bits.
void CopyFromBits(const uint8_t *bits, uint8_t *out, int32_t width, int32_t height, int32_t newWidth, int32_t newHeight,
                  const RECT &rect, uint32_t flags) {
    int depth = kst::LoadLE16(bits + 14);
    uint32_t colours = ImgColourCount(bits);
    size_t table = 40 + size_t{colours} * 4;
    uint32_t sourceStride = ImgStride(width, depth), destinationStride = ImgStride(newWidth, depth);
    const uint8_t *pixels = bits + table;
    uint8_t *target = out + table;
    int32_t rectWidth = rect.right - rect.left + 1, rectHeight = rect.bottom - rect.top + 1;
    if (newWidth == width && newHeight == height) {
        std::memcpy(target, pixels, size_t{sourceStride} * static_cast<size_t>(height));
    } else if (rectWidth == newWidth && rectHeight == newHeight) {
        CopyDibRect(bits, pixels + size_t{sourceStride} * (height - 1),
                    target + size_t{destinationStride} * (newHeight - 1), rect);
    } else if (ScalerTable *t = BuildScaler(rectWidth, newWidth, depth, sourceStride, rect.left, flags)) {
        ScaleRows(pixels, target, rectHeight, newHeight, height - rect.bottom - 1, *t);
        FreeScaler(t);
    }
}

} // namespace

void ImgBandRows(uint32_t sourceStride, int32_t sourceRows, int32_t destinationRows, int32_t *perBand,
                 int32_t *destinationPerBand) {
    *perBand = std::max<int32_t>(1, static_cast<int32_t>(kImgBandBytes / std::max<uint32_t>(sourceStride, 1)));
    *destinationPerBand = static_cast<int32_t>(int64_t{destinationRows} * *perBand / std::max(sourceRows, 1));
}

namespace {

// Band mode: the rectangle's rows read through the filter a band at a time
// and scaled into place, top band first.
bool CopyInBands(ImageRecord *r, HGLOBAL image, uint8_t *pixels, int32_t newWidth, int32_t newHeight, const RECT &rect,
                 int depth, uint32_t flags) {
    uint32_t sourceStride = ImgStride(r->width, depth);
    int32_t rectWidth = rect.right - rect.left + 1, rectHeight = rect.bottom - rect.top + 1;
    int32_t perBand = 0, destinationPerBand = 0;
    ImgBandRows(sourceStride, rectHeight, newHeight, &perBand, &destinationPerBand);
    ScalerTable *t = BuildScaler(rectWidth, newWidth, depth, sourceStride, rect.left, flags);
    if (!t)
        return true; // other depths: the pixels stay zero
    uint32_t destinationStride = ImgStride(newWidth, depth);
    int row = r->filterRow;
    bool ok = CallFilterBeginRead(row, r->filterHandle, r->sourceStream) == kImgOk;
    if (ok) {
        std::vector<uint8_t> band(static_cast<size_t>(perBand + 1) * sourceStride);
        ImgProgress progress{r->statusProc, r->statusParam, sourceStride * static_cast<uint32_t>(rectHeight),
                             {0, 0},        r->statusData,  static_cast<intptr_t>(image.Value())};
        ok = CallFilterSeekRow(row, r->filterHandle, rect.top) == kImgOk;
        int32_t consumed = 0, remaining = newHeight;
        while (ok && consumed < rectHeight) {
            int32_t rows = std::min(perBand, rectHeight - consumed);
            // The destination rows of this band: a band's worth, the last band
            // all that are left. A band smaller than one destination row takes
            // its share of the rows read so far instead, so that every band
            // lands where it belongs.
            int32_t current;
            if (destinationPerBand > 0)
                current =
                    consumed + rows >= rectHeight || destinationPerBand >= remaining ? remaining : destinationPerBand;
            else
                current =
                    static_cast<int32_t>(int64_t{newHeight} * (consumed + rows) / rectHeight) - (newHeight - remaining);
            ok = CallFilterReadRows(row, r->filterHandle, band.data(), rows, static_cast<int32_t>(sourceStride), 0,
                                    &progress) == kImgOk;
            if (!ok)
                break;
            // Destination rows from the bottom: those above are written.
            ScaleRows(band.data(), pixels + static_cast<size_t>(remaining - current) * destinationStride, rows, current,
                      0, *t);
            consumed += rows;
            remaining -= current;
        }
        int32_t status = ImgLastStatus();
        CallFilterEndRead(row, r->filterHandle);
        SetLastStatus(ok ? kImgOk : status);
    }
    FreeScaler(t);
    return ok;
}

} // namespace

HGLOBAL ImgCopy(HGLOBAL image, int32_t newWidth, int32_t newHeight, const RECT *rect, uint32_t combineFlags) {
    LockedImage r(image);
    if (!r)
        return nullptr;
    HGLOBAL result = nullptr;
    auto finish = [&](int32_t status) {
        if (status != kImgOk) {
            SetLastStatus(status);
            SetErrorText(nullptr, status, 0, 0);
        }
        return result;
    };
    if (r->flags & kImgVectorImage)
        return finish(kImgVector);
    newWidth = newWidth ? newWidth : r->width;
    newHeight = newHeight ? newHeight : r->height;
    RECT area = rect ? *rect : RECT{0, 0, r->width - 1, r->height - 1};
    if (newWidth <= 0 || newHeight <= 0 || newWidth > kMaxImageSide || newHeight > kMaxImageSide || area.left < 0 ||
        area.top < 0 || area.left > area.right || area.top > area.bottom || area.right >= r->width ||
        area.bottom >= r->height)
        return finish(kImgBadRect);
    auto *info = static_cast<const uint8_t *>(GlobalLock(r->header));
    int depth = kst::LoadLE16(info + 14);
    uint32_t colours = ImgColourCount(info);
    uint64_t destinationBytes = uint64_t{ImgStride(newWidth, depth)} * static_cast<uint64_t>(newHeight);
    HGLOBAL out = destinationBytes <= kImgMaxPixelBytes ? ImgNewBitsBlock(info, newWidth, newHeight) : nullptr;
    GlobalUnlock(r->header);
    if (!out)
        return finish(destinationBytes > kImgMaxPixelBytes ? kImgTooLarge : kImgNoMemory);
    auto *target = static_cast<uint8_t *>(GlobalLock(out));
    uint32_t sourceStride = ImgStride(r->width, depth);
    int32_t rectHeight = area.bottom - area.top + 1;
    bool sameSize = newWidth == r->width && newHeight == r->height;
    bool ok = true;
    if (r->bits) {
        auto *bits = static_cast<const uint8_t *>(GlobalLock(r->bits));
        CopyFromBits(bits, target, r->width, r->height, newWidth, newHeight, area, combineFlags);
        GlobalUnlock(r->bits);
    } else if (sameSize || uint64_t{sourceStride} * static_cast<uint64_t>(rectHeight) < 0x100000) {
        RECT rows = sameSize ? RECT{0, 0, r->width - 1, r->height - 1} : RECT{0, area.top, r->width - 1, area.bottom};
        HGLOBAL loaded = LoadImageRect(r.get(), image, rows);
        ok = loaded != nullptr;
        if (ok) {
            auto *bits = static_cast<const uint8_t *>(GlobalLock(loaded));
            RECT moved = sameSize ? area : RECT{area.left, 0, area.right, rectHeight - 1};
            CopyFromBits(bits, target, r->width, rows.bottom - rows.top + 1, newWidth, newHeight, moved, combineFlags);
            GlobalUnlock(loaded);
            GlobalFree(loaded);
        }
    } else {
        ok = CopyInBands(r.get(), image, target + 40 + size_t{colours} * 4, newWidth, newHeight, area, depth,
                         combineFlags);
    }
    GlobalUnlock(out);
    if (!ok) {
        int32_t status = ImgLastStatus();
        GlobalFree(out);
        return finish(status);
    }
    result = ImgFromDIB(out);
    if (!result)
        GlobalFree(out);
    return finish(result ? kImgOk : ImgLastStatus());
}
