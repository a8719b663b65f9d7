// The JPEG image filter over libjpeg-turbo: every image is read as 24-bit
// rows (grey expanded). The size in the header is checked before decoding
// starts, and the decoder's memory is capped, so a progressive image too
// large to decode fails instead of taking the machine's memory.
#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <memory>

#include "outside/zvsimkit/zvsimkit.h"
#include "platform/kernel/module.h"

using namespace zvsim;

namespace {

constexpr long kDecoderMemory = 256L << 20;
constexpr uint32_t kInputChunk = 4096;

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    FilterFail(kImgBadFile, text);
    longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr) {}

// The decoder's input: chunks read from the image stream; the end of the
// stream gives an end-of-image marker, as libjpeg expects.
struct StreamSource {
    jpeg_source_mgr base;
    ImgStream *stream;
    JOCTET buffer[kInputChunk];
};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto *src = reinterpret_cast<StreamSource *>(info->src);
    int32_t got = src->stream->read(src->stream->context, src->buffer, kInputChunk);
    if (got <= 0) {
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->base.next_input_byte = src->buffer;
    src->base.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    auto *src = reinterpret_cast<StreamSource *>(info->src);
    while (count > 0) {
        if (src->base.bytes_in_buffer == 0)
            FillInput(info);
        size_t n = std::min(static_cast<size_t>(count), src->base.bytes_in_buffer);
        src->base.next_input_byte += n;
        src->base.bytes_in_buffer -= n;
        count -= static_cast<long>(n);
    }
}

void TermSource(j_decompress_ptr) {}

class JpegImage : public SequentialImage {
  public:
    ~JpegImage() override { Stop(); }
    int32_t Start(ImgStream *source, int64_t at) override;
    bool NextRow(uint8_t *pixels) override;
    void Stop() override {
        if (live_)
            jpeg_destroy_decompress(&info_);
        live_ = false;
    }

  private:
    int32_t Decode();
    jpeg_decompress_struct info_{};
    ErrorManager error_{};
    StreamSource source_{};
    bool live_ = false;
};

int32_t JpegImage::Decode() {
    if (setjmp(error_.jump))
        return kImgBadFile;
    jpeg_read_header(&info_, TRUE);
    if (info_.image_width == 0 || info_.image_height == 0 || info_.image_width > kMaxImageSide ||
        info_.image_height > kMaxImageSide)
        return FilterFail(kImgBadFile, "The image's size is out of range.");
    if (info_.num_components != 1 && info_.num_components != 3)
        return FilterFail(kImgBadFile, "The image's colours are not read.");
    width = static_cast<int32_t>(info_.image_width);
    height = static_cast<int32_t>(info_.image_height);
    info_.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info_);
    if (info_.output_components != 3)
        return FilterFail(kImgBadFile, "The image's colours are not read.");
    return kImgOk;
}

int32_t JpegImage::Start(ImgStream *source, int64_t at) {
    Stop();
    if (!SeekStream(source, at))
        return FilterFail(kImgSourceFailed, "The image's source cannot be read.");
    info_.err = jpeg_std_error(&error_.base);
    error_.base.error_exit = OnError;
    error_.base.output_message = OnMessage;
    if (setjmp(error_.jump))
        return kImgNoMemory;
    jpeg_create_decompress(&info_);
    live_ = true;
    info_.mem->max_memory_to_use = kDecoderMemory;
    source_.base.init_source = InitSource;
    source_.base.fill_input_buffer = FillInput;
    source_.base.skip_input_data = SkipInput;
    source_.base.resync_to_restart = jpeg_resync_to_restart;
    source_.base.term_source = TermSource;
    source_.base.bytes_in_buffer = 0;
    source_.base.next_input_byte = nullptr;
    source_.stream = source;
    info_.src = &source_.base;
    return Decode();
}

bool JpegImage::NextRow(uint8_t *pixels) {
    if (!live_ || info_.output_scanline >= info_.output_height)
        return FilterFail(kImgBadFile, "No more rows.") == kImgOk;
    if (setjmp(error_.jump))
        return false;
    JSAMPROW row = pixels;
    return jpeg_read_scanlines(&info_, &row, 1) == 1;
}

int32_t Open(const char *name, intptr_t *handle, ImgStream *stream, int32_t offset, int32_t /*length*/) {
    return SequentialOpen(std::make_unique<JpegImage>(), name, handle, stream, offset);
}

const char *Description() { return "JPEG image filter"; }

int32_t Test(const uint8_t *header, ImgStream *) {
    return header && header[0] == 0xFF && header[1] == 0xD8 && header[2] == 0xFF;
}

} // namespace

ZVSIM_SEQUENTIAL_ORDINALS();
