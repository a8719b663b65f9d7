// Image handles and their operations over the filter registry.
#include "kestrane/objects/imgman_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/heap.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"

using namespace zvsim;

namespace {

constexpr char kSignature[4] = {'I', 'M', '2', '0'};
constexpr int32_t kChunk = 65535; // the block stream's largest read

// A stream over a picture block's bytes, made by the open and closed with
// the image.
struct BlockImgStream {
    ImgStream stream;
    HGLOBAL block; // the picture block (its address is what the block stream keeps)
    HGLOBAL blockStream;
    uint8_t scratch[kBlockStreamScratchSize];
};

BlockImgStream *OpenPictureStream(const HGLOBAL *block) {
    auto *s = new BlockImgStream{};
    s->block = block ? *block : HGLOBAL();
    s->blockStream = OpenBlockStream(&s->block, s->scratch);
    if (!s->blockStream) {
        delete s;
        return nullptr;
    }
    s->stream.context = s;
    s->stream.read = [](void *context, void *buffer, uint32_t count) -> int32_t {
        auto *self = static_cast<BlockImgStream *>(context);
        auto *to = static_cast<uint8_t *>(buffer);
        int32_t total = 0;
        while (count > 0) {
            int32_t got = ReadBlockStream(self->blockStream, to, std::min<uint32_t>(count, kChunk));
            if (got <= 0)
                break;
            to += got;
            total += got;
            count -= static_cast<uint32_t>(got);
        }
        return total > 0 ? total : -1;
    };
    s->stream.seek = [](void *context, int32_t offset, int origin) -> int32_t {
        return SeekBlockStream(static_cast<BlockImgStream *>(context)->blockStream, offset, origin);
    };
    return s;
}

void ClosePictureStream(void *owned) {
    if (auto *s = static_cast<BlockImgStream *>(owned)) {
        CloseBlockStream(s->blockStream);
        delete s;
    }
}

int32_t Fail(int32_t status) {
    SetLastStatus(status);
    SetErrorText(nullptr, status, 0, 0);
    return status;
}

struct HeaderView {
    const uint8_t *bytes = nullptr;
    int bits = 0;
    uint32_t colours = 0;
};

HeaderView ViewHeader(const uint8_t *info) {
    HeaderView v;
    v.bytes = info;
    v.bits = kst::LoadLE16(info + 14);
    v.colours = ImgColourCount(info);
    return v;
}

} // namespace

HGLOBAL ImgNewBitsBlock(const uint8_t *info, int32_t width, int32_t height) {
    HeaderView v = ViewHeader(info);
    size_t size = 40 + size_t{v.colours} * 4 + size_t{ImgStride(width, v.bits)} * static_cast<size_t>(height);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto *p = block ? static_cast<uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        Fail(kImgNoMemory);
        return nullptr;
    }
    std::memcpy(p, info, 40 + size_t{v.colours} * 4);
    kst::StoreLE32(p + 4, static_cast<uint32_t>(width));
    kst::StoreLE32(p + 8, static_cast<uint32_t>(height));
    kst::StoreLE32(p + 20, 0);
    GlobalUnlock(block);
    return block;
}

namespace {

bool RectInside(const RECT &r, int32_t width, int32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right < width && r.bottom < height;
}

const uint8_t *HeaderBytes(const ImageRecord *record) {
    return record->header ? static_cast<const uint8_t *>(GlobalLock(record->header)) : nullptr;
}

void FreeBits(ImageRecord *record) {
    if (record->bits && record->bits != record->header)
        GlobalFree(record->bits);
    record->bits = nullptr;
}

} // namespace

LockedImage::LockedImage(HGLOBAL image) : lock_(image && GlobalSize(image) >= sizeof(ImageRecord) ? image : HGLOBAL()) {
    bool valid = lock_ && std::memcmp(lock_->signature, kSignature, 4) == 0;
    SetLastStatus(valid ? kImgOk : kImgNotAnImage);
    if (!valid)
        SetErrorText(nullptr, kIdsImgNotAnImage, 0, 0);
    record_ = valid ? lock_.get() : nullptr;
}

uint32_t ImgStride(int64_t width, int bitCount) { return bitCount > 0 ? DibStride(width, bitCount) : 0; }

uint32_t ImgColourCount(const uint8_t *info) { return std::min<uint32_t>(DibColorCount(info, 40), 256); }

namespace {

// The common open.
HGLOBAL ImgOpenCore(const char *source, ImgStream *stream, void *owned, int32_t offset, int32_t length,
                    const char *type) {
    auto release = [&] { ClosePictureStream(owned); };
    SetLastStatus(kImgOk);
    uint8_t header[kTestHeaderBytes];
    if (stream->seek(stream->context, offset, 0) != offset || !ReadExactly(stream, header, sizeof header)) {
        release();
        Fail(kImgShortHeader);
        return nullptr;
    }
    char extension[kFilterExtensionRoom * 2] = {};
    if (type)
        std::strncpy(extension, type, sizeof extension - 1);
    else
        ImgExtensionOfName(extension, sizeof extension, source);
    int row = ImgFindFilterForFile(extension, stream, header);
    if (!row) {
        release();
        if (ImgLastStatus() != kImgNoFilters)
            Fail(kImgNoFilter);
        return nullptr;
    }
    stream->seek(stream->context, offset, 0);
    intptr_t handle = 0;
    if (CallFilterOpen(row, source, &handle, stream, offset, length) != kImgOk) {
        release();
        return nullptr;
    }
    ImgInfo info{};
    info.pageCount = 1;
    if (CallFilterGetInfo(row, handle, &info) != kImgOk || !info.header) {
        CallFilterClose(row, handle);
        release();
        if (ImgLastStatus() == kImgOk)
            Fail(kImgBadFile);
        return nullptr;
    }
    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(ImageRecord));
    auto *record = image ? static_cast<ImageRecord *>(GlobalLock(image)) : nullptr;
    if (!record) {
        GlobalFree(info.header);
        CallFilterClose(row, handle);
        release();
        Fail(kImgNoMemory);
        return nullptr;
    }
    std::memcpy(record->signature, kSignature, 4);
    record->header = info.header;
    record->flags = info.flags;
    record->width = info.width;
    record->height = info.height;
    std::memcpy(record->boundingBox, info.box, sizeof info.box);
    record->pageCount = info.pageCount;
    record->filterHandle = handle;
    record->filterRow = row;
    record->rop = kImgSourceCopy;
    record->sourceStream = stream;
    record->ownedStream = owned;
    ThreadStatus *t = GetThreadStatusBlock();
    record->statusProc = t->defaultStatusProc;
    record->statusData = t->defaultStatusData;
    record->statusParam = t->defaultStatusParam;
    GlobalUnlock(image);
    SetLastStatus(kImgOk);
    return image;
}

} // namespace

HGLOBAL ImgOpenStream(const char *sourceName, ImgStream *stream, int32_t offset, const char *type) {
    if (!ImgManagerStarted() && !EnsureZerizAduager())
        return nullptr;
    if (!stream) {
        Fail(kImgSourceFailed);
        return nullptr;
    }
    return ImgOpenCore(sourceName, stream, nullptr, offset, 0, type);
}

HGLOBAL ImgOpenEmbedded(const HGLOBAL *block, int32_t offset, int32_t length, const char *type) {
    // A picture from a document may be the first the manager sees.
    if (!ImgManagerStarted() && !EnsureZerizAduager())
        return nullptr;
    BlockImgStream *s = OpenPictureStream(block);
    if (!s) {
        Fail(kImgSourceFailed);
        return nullptr;
    }
    return ImgOpenCore(type, &s->stream, s, offset, length, type);
}

HGLOBAL ImgOpenSolo(const HGLOBAL *block, const char *type) { return ImgOpenEmbedded(block, 0, 0, type); }

const uint8_t *ImgGetInfo(HGLOBAL image, uint32_t *flags) {
    LockedImage r(image);
    if (!r)
        return nullptr;
    if (flags)
        *flags = r->flags;
    const uint8_t *p = HeaderBytes(r.get());
    if (p)
        GlobalUnlock(r->header); // the block stays with the image; its address holds while it lives
    return p;
}

bool ImgGetInfoCopy(HGLOBAL image, uint8_t *header40, uint32_t *flags) {
    const uint8_t *p = ImgGetInfo(image, flags);
    if (!p)
        return false;
    std::memcpy(header40, p, 40);
    return true;
}

HGLOBAL LoadImageRect(ImageRecord *record, HGLOBAL image, const RECT &rect) {
    if (!RectInside(rect, record->width, record->height)) {
        Fail(kImgBadRect);
        return nullptr;
    }
    const uint8_t *info = HeaderBytes(record);
    if (!info) {
        Fail(kImgNoMemory);
        return nullptr;
    }
    HeaderView v = ViewHeader(info);
    int32_t width = rect.right - rect.left + 1, rows = rect.bottom - rect.top + 1;
    uint64_t stride = ImgStride(width, v.bits);
    if (stride * static_cast<uint64_t>(rows) > kImgMaxPixelBytes) {
        GlobalUnlock(record->header);
        Fail(kImgTooLarge);
        return nullptr;
    }
    HGLOBAL block = ImgNewBitsBlock(info, width, rows);
    GlobalUnlock(record->header);
    if (!block)
        return nullptr;
    int row = record->filterRow;
    bool ok = false;
    if (CallFilterBeginRead(row, record->filterHandle, record->sourceStream) == kImgOk) {
        auto *p = static_cast<uint8_t *>(GlobalLock(block));
        ImgProgress progress{record->statusProc,
                             record->statusParam,
                             static_cast<uint32_t>(stride * rows),
                             {0, 0},
                             record->statusData,
                             static_cast<intptr_t>(image.Value())};
        ok = CallFilterSeekRow(row, record->filterHandle, rect.top) == kImgOk &&
             CallFilterReadRows(row, record->filterHandle, p + 40 + size_t{v.colours} * 4, rows,
                                static_cast<int32_t>(stride), static_cast<int32_t>(rect.left * v.bits / 8),
                                &progress) == kImgOk;
        GlobalUnlock(block);
        int32_t status = ImgLastStatus();
        if (ok && record->statusProc)
            reinterpret_cast<ImgStatusProc>(record->statusProc)(static_cast<intptr_t>(image.Value()), 100,
                                                                record->statusData);
        CallFilterEndRead(row, record->filterHandle);
        if (!ok)
            SetLastStatus(status);
    }
    if (!ok) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

int32_t ImgLoadPixels(HGLOBAL image, const RECT *rect) {
    LockedImage r(image);
    if (!r)
        return kImgNotAnImage;
    if (r->flags & kImgFromMemory || r->bits)
        return kImgOk;
    if (r->flags & kImgVectorImage)
        return Fail(kImgVector);
    RECT whole{0, 0, r->width - 1, r->height - 1};
    HGLOBAL bits = LoadImageRect(r.get(), image, rect ? *rect : whole);
    if (!bits)
        return ImgLastStatus();
    r->bits = bits;
    if (rect) {
        // From now on the image is the rectangle.
        r->width = rect->right - rect->left + 1;
        r->height = rect->bottom - rect->top + 1;
        for (HGLOBAL h : {r->header, r->bits}) {
            auto *p = static_cast<uint8_t *>(GlobalLock(h));
            kst::StoreLE32(p + 4, static_cast<uint32_t>(r->width));
            kst::StoreLE32(p + 8, static_cast<uint32_t>(r->height));
            GlobalUnlock(h);
        }
    }
    SetLastStatus(kImgOk);
    return kImgOk;
}

HGLOBAL ImgGetDIB(HGLOBAL image, bool copy, const RECT *rect) {
    LockedImage r(image);
    if (!r)
        return nullptr;
    RECT whole{0, 0, r->width - 1, r->height - 1};
    if (!copy) {
        if (!r->bits) {
            if (r->flags & kImgVectorImage) {
                Fail(kImgVector);
                return nullptr;
            }
            r->bits = LoadImageRect(r.get(), image, whole);
        }
        return r->bits;
    }
    if (!r->bits) {
        if (r->flags & (kImgVectorImage | kImgFromMemory)) {
            Fail(kImgVector);
            return nullptr;
        }
        return LoadImageRect(r.get(), image, rect ? *rect : whole);
    }
    if (!rect)
        return DuplicateGlobalBlock(r->bits);
    if (!RectInside(*rect, r->width, r->height)) {
        Fail(kImgBadRect);
        return nullptr;
    }
    auto *src = static_cast<const uint8_t *>(GlobalLock(r->bits));
    HeaderView v = ViewHeader(src);
    HGLOBAL out = ImgNewBitsBlock(src, rect->right - rect->left + 1, rect->bottom - rect->top + 1);
    if (out) {
        auto *dst = static_cast<uint8_t *>(GlobalLock(out));
        size_t table = 40 + size_t{v.colours} * 4;
        uint32_t stride = ImgStride(r->width, v.bits);
        // The top row of the picture is the last stored row.
        CopyDibRect(src, src + table + size_t{stride} * (r->height - 1),
                    dst + table + size_t{ImgStride(rect->right - rect->left + 1, v.bits)} * (rect->bottom - rect->top),
                    *rect);
        GlobalUnlock(out);
    }
    GlobalUnlock(r->bits);
    return out;
}

int32_t ImgDrawForScreen(HGLOBAL image, HDC dc, const RECT *dest, const RECT *source) {
    LockedImage r(image);
    if (!r)
        return kImgNotAnImage;
    RECT src = source ? *source : RECT{0, 0, r->width - 1, r->height - 1};
    if (r->deviceBitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, r->deviceBitmap);
        BOOL done = StretchBlt(dc, dest->left, dest->top, dest->right - dest->left, dest->bottom - dest->top, memory,
                               src.left, src.top, src.right - src.left + 1, src.bottom - src.top + 1, r->rop);
        SelectObject(memory, old);
        DeleteDC(memory);
        SetLastStatus(done ? kImgOk : kImgStretchDevice);
        return ImgLastStatus();
    }
    if (r->flags & kImgFilterDraws)
        return CallFilterDraw(r->filterRow, r->filterHandle, dc, dest, &src);
    if (!r->bits && !r->metafile && !(r->flags & kImgVectorImage)) {
        RECT whole{0, 0, r->width - 1, r->height - 1};
        r->bits = LoadImageRect(r.get(), image, whole);
        if (!r->bits)
            return 0;
    }
    if (!r->bits) {
        if (!r->metafile)
            return Fail(kImgVector);
        SetLastStatus(ImgDrawMetafile(*r.get(), dc, *dest, src));
        return ImgLastStatus();
    }
    auto *p = static_cast<const uint8_t *>(GlobalLock(r->bits));
    HeaderView v = ViewHeader(p);
    int32_t sw = src.right - src.left + 1, sh = src.bottom - src.top + 1;
    // Rows are stored bottom-up: the source's y counts from the bottom.
    INT done = StretchDIBits(dc, dest->left, dest->top, dest->right - dest->left, dest->bottom - dest->top, src.left,
                             r->height - src.bottom - 1, sw, sh, p + 40 + size_t{v.colours} * 4,
                             reinterpret_cast<const BITMAPINFO *>(p), DIB_RGB_COLORS, r->rop);
    GlobalUnlock(r->bits);
    SetLastStatus(done ? kImgOk : kImgStretchBits);
    return ImgLastStatus();
}

HGLOBAL ImgFromDIB(HGLOBAL bits) {
    auto *p = bits && GlobalSize(bits) >= 40 ? static_cast<const uint8_t *>(GlobalLock(bits)) : nullptr;
    if (!p) {
        Fail(kImgNotAnImage);
        return nullptr;
    }
    int32_t width = static_cast<int32_t>(kst::LoadLE32(p + 4)), height = static_cast<int32_t>(kst::LoadLE32(p + 8));
    GlobalUnlock(bits);
    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(ImageRecord));
    auto *record = image ? static_cast<ImageRecord *>(GlobalLock(image)) : nullptr;
    if (!record) {
        if (image)
            GlobalFree(image);
        Fail(kImgNoMemory);
        return nullptr;
    }
    std::memcpy(record->signature, kSignature, 4);
    record->header = bits;
    record->bits = bits;
    record->flags = kImgFromMemory;
    record->width = width;
    record->height = height;
    record->filterRow = -1;
    record->rop = kImgSourceCopy;
    record->pageCount = 1;
    GlobalUnlock(image);
    SetLastStatus(kImgOk);
    return image;
}

bool ImgClose(HGLOBAL image) {
    {
        LockedImage r(image);
        if (!r)
            return false;
        if (r->filterRow > 0)
            CallFilterClose(r->filterRow, r->filterHandle);
        if (r->deviceBitmap)
            DeleteObject(r->deviceBitmap);
        if (r->metafile)
            DeleteMetaFile(r->metafile);
        FreeBits(r.get());
        if (r->header)
            GlobalFree(r->header);
        ClosePictureStream(r->ownedStream);
        *r.get() = ImageRecord{}; // the signature goes: the handle is no image any more
    }
    int32_t status = ImgLastStatus();
    GlobalFree(image);
    return status == kImgOk;
}

bool ImgUnload(HGLOBAL image, bool bits, bool deviceBitmap, bool metafile) {
    LockedImage r(image);
    if (!r)
        return false;
    if (!(r->flags & kImgFromMemory)) {
        if (bits)
            FreeBits(r.get());
        if (metafile && r->metafile) {
            DeleteMetaFile(r->metafile);
            r->metafile = nullptr;
        }
    }
    if (deviceBitmap && r->deviceBitmap) {
        DeleteObject(r->deviceBitmap);
        r->deviceBitmap = nullptr;
    }
    return true;
}

bool ImgStatusFunc(HGLOBAL image, intptr_t proc, intptr_t param, intptr_t data) {
    LockedImage r(image);
    if (!r)
        return false;
    r->statusProc = proc;
    r->statusParam = param;
    r->statusData = data;
    return true;
}

bool ImgGetPage(HGLOBAL image, int32_t *page) {
    LockedImage r(image);
    if (r)
        *page = r->currentPage;
    return static_cast<bool>(r);
}

bool ImgGetPageCount(HGLOBAL image, int32_t *count) {
    LockedImage r(image);
    if (r)
        *count = r->pageCount;
    return static_cast<bool>(r);
}

int32_t ImgSetPage(HGLOBAL image, int32_t page) {
    LockedImage r(image);
    if (!r)
        return kImgNotAnImage;
    if (page < 0 || page >= r->pageCount)
        return Fail(kImgBadPage);
    if (r->filterRow < 1)
        return Fail(kImgNoEntry);
    int32_t status = CallFilterBeginRead(r->filterRow, r->filterHandle, r->sourceStream);
    if (status != kImgOk)
        return status;
    status = CallFilterSetPage(r->filterRow, r->filterHandle, page);
    if (status == kImgOk) {
        FreeBits(r.get());
        if (r->deviceBitmap)
            DeleteObject(r->deviceBitmap);
        r->deviceBitmap = nullptr;
        if (r->metafile)
            DeleteMetaFile(r->metafile);
        r->metafile = nullptr;
        ImgInfo info{};
        info.pageCount = r->pageCount;
        status = CallFilterGetInfo(r->filterRow, r->filterHandle, &info);
        if (status == kImgOk) {
            GlobalFree(r->header);
            r->header = info.header;
            r->flags = info.flags;
            r->width = info.width;
            r->height = info.height;
            r->pageCount = info.pageCount;
            r->currentPage = page;
        }
    }
    CallFilterEndRead(r->filterRow, r->filterHandle);
    SetLastStatus(status);
    return status;
}

uint32_t ImgGetROP(HGLOBAL image) {
    LockedImage r(image);
    return r ? r->rop : 0;
}

bool ImgSetROP(HGLOBAL image, uint32_t rop) {
    LockedImage r(image);
    if (r)
        r->rop = rop;
    return static_cast<bool>(r);
}

bool ImgInvert(HGLOBAL image) {
    LockedImage r(image);
    if (!r)
        return false;
    if (!r->bits) {
        RECT whole{0, 0, r->width - 1, r->height - 1};
        r->bits = LoadImageRect(r.get(), image, whole);
        if (!r->bits)
            return false;
    }
    auto *p = static_cast<uint8_t *>(GlobalLock(r->bits));
    HeaderView v = ViewHeader(p);
    size_t table = size_t{v.colours} * 4;
    bool byTable = v.bits == 4 || v.bits == 8;
    uint8_t *from = byTable ? p + 40 : p + 40 + table;
    size_t count = byTable ? table : size_t{ImgStride(r->width, v.bits)} * static_cast<size_t>(r->height);
    for (size_t i = 0; i < count; ++i)
        from[i] = static_cast<uint8_t>(~from[i]);
    GlobalUnlock(r->bits);
    return true;
}

HGLOBAL DuplicateGlobalBlock(HGLOBAL block) {
    size_t size = block ? GlobalSize(block) : 0;
    HGLOBAL copy = size ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    void *to = copy ? GlobalLock(copy) : nullptr;
    const void *from = to ? GlobalLock(block) : nullptr;
    if (!from) {
        if (to)
            GlobalUnlock(copy);
        if (copy)
            GlobalFree(copy);
        Fail(kImgNoMemory);
        return nullptr;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(block);
    GlobalUnlock(copy);
    return copy;
}
