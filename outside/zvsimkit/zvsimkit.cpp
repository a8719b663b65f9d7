// The entries the image-filter modules share.
#include "outside/zvsimkit/zvsimkit.h"

#include <string>
#include <vector>

namespace zvsim {

namespace {
std::string g_error;
}

int32_t FilterFail(int32_t status, const char *text) {
    g_error = text;
    return status;
}

int32_t FilterErrorText(char *buffer, int32_t size) { return CopyErrorText(g_error.c_str(), buffer, size); }

int32_t FilterSourceName(const char *name, HGLOBAL *out) {
    size_t n = std::strlen(name);
    *out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + 1);
    if (!*out)
        return kImgNoMemory;
    std::memcpy(GlobalLock(*out), name, n);
    GlobalUnlock(*out);
    return kImgOk;
}

int32_t FilterNoDrawing(intptr_t, HDC, const RECT *, const RECT *) {
    return FilterFail(kImgNoEntry, "The filter does not draw.");
}

int32_t FilterNoRendering(intptr_t, HDC, const RECT *, const RECT *, ImgStream *) {
    return FilterFail(kImgNoEntry, "The filter does not render.");
}

int32_t FilterNoMetafile(intptr_t, HMETAFILE *, int32_t *) {
    return FilterFail(kImgVector, "A raster image holds no metafile.");
}

int32_t FilterSinglePage(intptr_t, int32_t page) {
    return page == 0 ? kImgOk : FilterFail(kImgBadPage, "The image has one page.");
}

int32_t FilterReserved() { return 0; }

bool SeekStream(ImgStream *stream, int64_t at) {
    return at >= 0 && at <= INT32_MAX && stream->seek(stream->context, static_cast<int32_t>(at), 0) == at;
}

void OpenMemoryStream(MemoryImgStream *memory, const uint8_t *data, size_t size) {
    memory->data = data;
    memory->size = std::min<size_t>(size, INT32_MAX);
    memory->position = 0;
    memory->stream.context = memory;
    memory->stream.read = [](void *context, void *buffer, uint32_t count) -> int32_t {
        auto *m = static_cast<MemoryImgStream *>(context);
        if (m->position >= m->size)
            return -1;
        size_t n = std::min<size_t>(count, m->size - m->position);
        std::memcpy(buffer, m->data + m->position, n);
        m->position += n;
        return static_cast<int32_t>(n);
    };
    memory->stream.seek = [](void *context, int32_t offset, int origin) -> int32_t {
        auto *m = static_cast<MemoryImgStream *>(context);
        int64_t from = origin == 0   ? 0
                       : origin == 1 ? static_cast<int64_t>(m->position)
                                     : static_cast<int64_t>(m->size);
        int64_t at = from + offset;
        if (at < 0 || at > static_cast<int64_t>(m->size))
            return -1;
        m->position = static_cast<size_t>(at);
        return static_cast<int32_t>(at);
    };
}

namespace {
SequentialImage *SequentialOf(intptr_t handle) { return reinterpret_cast<SequentialImage *>(handle); }
} // namespace

int32_t SequentialOpen(std::unique_ptr<SequentialImage> image, const char *name, intptr_t *handle, ImgStream *stream,
                       int32_t offset) {
    if (!handle || !stream)
        return kImgSourceFailed;
    image->name = name ? name : "";
    image->base = offset;
    int32_t status = image->Start(stream, offset);
    image->Stop();
    if (status != kImgOk)
        return status;
    *handle = reinterpret_cast<intptr_t>(image.release());
    return kImgOk;
}

int32_t SequentialClose(intptr_t handle) {
    SequentialImage *image = SequentialOf(handle);
    image->Stop();
    delete image;
    return kImgOk;
}

int32_t SequentialBeginRead(intptr_t handle, ImgStream *stream) {
    SequentialImage *image = SequentialOf(handle);
    if (!stream)
        return FilterFail(kImgSourceFailed, "The image has no source.");
    image->Stop();
    image->stream = stream;
    image->started = false;
    return kImgOk;
}

int32_t SequentialEndRead(intptr_t handle) {
    SequentialImage *image = SequentialOf(handle);
    image->Stop();
    image->started = false;
    image->stream = nullptr;
    return kImgOk;
}

int32_t SequentialSeekRow(intptr_t handle, int32_t row) {
    SequentialImage *image = SequentialOf(handle);
    if (!image->stream)
        return FilterFail(kImgSourceFailed, "The image is not being read.");
    if (row < 0 || row >= image->height)
        return FilterFail(kImgBadRect, "The row is outside the image.");
    if (!image->started || row < image->nextRow) {
        image->Stop();
        int32_t width = image->width, height = image->height;
        int32_t status = image->Start(image->stream, image->base);
        if (status != kImgOk)
            return status;
        if (image->width != width || image->height != height)
            return FilterFail(kImgBadFile, "The image changed while it was read.");
        image->started = true;
        image->nextRow = 0;
    }
    std::vector<uint8_t> skip(static_cast<size_t>(image->width) * 3);
    while (image->nextRow < row) {
        if (!image->NextRow(skip.data()))
            return kImgBadFile;
        ++image->nextRow;
    }
    return kImgOk;
}

int32_t SequentialReadRows(intptr_t handle, uint8_t *dest, int32_t rows, int32_t stride, int32_t column,
                           ImgProgress *progress) {
    SequentialImage *image = SequentialOf(handle);
    if (!image->started)
        return FilterFail(kImgSourceFailed, "The image is not being read.");
    if (rows < 0 || image->nextRow > image->height - rows)
        return FilterFail(kImgBadRect, "The rows are outside the image.");
    std::vector<uint8_t> row(DibStride(image->width, 24));
    for (int32_t i = 0; i < rows; ++i) {
        if (!image->NextRow(row.data()))
            return kImgBadFile;
        ++image->nextRow;
        CopyRowPart(RequestRow(dest, rows, stride, i), stride, row.data(), row.size(), column);
        if (progress)
            progress->count[0] += static_cast<uint32_t>(stride);
    }
    return kImgOk;
}

int32_t SequentialGetInfo(intptr_t handle, ImgInfo *info) {
    SequentialImage *image = SequentialOf(handle);
    HGLOBAL header = NewInfoHeader(image->width, image->height, 24, 0);
    if (!header)
        return FilterFail(kImgNoMemory, "Out of memory.");
    info->header = header;
    info->flags = 0;
    info->width = image->width;
    info->height = image->height;
    return kImgOk;
}

int32_t SequentialSourceName(intptr_t handle, HGLOBAL *name) {
    return FilterSourceName(SequentialOf(handle)->name.c_str(), name);
}

} // namespace zvsim
