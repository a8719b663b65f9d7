// The PNG image filter over libpng: every image is read as 24-bit rows
// (palettes and grey expanded, 16-bit samples cut to 8, alpha dropped).
// The size in the header is checked before any row is read; an interlaced
// image is read whole, so it must fit the largest pixel area.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "outside/zvsimkit/zvsimkit.h"
#include "platform/kernel/module.h"

using namespace zvsim;

namespace {

constexpr uint64_t kMaxWholeImage = 0xF90000; // bytes of an interlaced image's rows

void ReadData(png_structp png, png_bytep out, size_t count) {
    auto *stream = static_cast<ImgStream *>(png_get_io_ptr(png));
    if (count > UINT32_MAX || !ReadExactly(stream, out, static_cast<uint32_t>(count)))
        png_error(png, "The file ends early.");
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    FilterFail(kImgBadFile, message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

class PngImage : public SequentialImage {
  public:
    ~PngImage() override { Stop(); }
    int32_t Start(ImgStream *source, int64_t at) override;
    bool NextRow(uint8_t *pixels) override;
    void Stop() override {
        if (png_)
            png_destroy_read_struct(&png_, &info_, nullptr);
        png_ = nullptr;
        info_ = nullptr;
        whole_.clear();
    }

  private:
    int32_t ReadHeader();
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool interlaced_ = false;
    std::vector<uint8_t> whole_; // an interlaced image's rows
    int32_t row_ = 0;
};

// The header and the transforms; libpng's errors come back here.
int32_t PngImage::ReadHeader() {
    if (setjmp(png_jmpbuf(png_)))
        return kImgBadFile;
    png_read_info(png_, info_);
    png_uint_32 w = png_get_image_width(png_, info_), h = png_get_image_height(png_, info_);
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide)
        return FilterFail(kImgBadFile, "The image's size is out of range.");
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    png_set_expand(png_);
    png_set_strip_16(png_);
    png_set_strip_alpha(png_);
    png_set_gray_to_rgb(png_);
    png_set_bgr(png_);
    interlaced_ = png_set_interlace_handling(png_) > 1;
    png_read_update_info(png_, info_);
    if (png_get_rowbytes(png_, info_) != size_t{w} * 3)
        return FilterFail(kImgBadFile, "The image's pixels are not read.");
    return kImgOk;
}

int32_t PngImage::Start(ImgStream *source, int64_t at) {
    Stop();
    if (!SeekStream(source, at))
        return FilterFail(kImgSourceFailed, "The image's source cannot be read.");
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    if (!info_)
        return FilterFail(kImgNoMemory, "Out of memory.");
    png_set_read_fn(png_, source, ReadData);
    row_ = 0;
    int32_t status = ReadHeader();
    if (status != kImgOk)
        return status;
    if (interlaced_) {
        uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * 3 * static_cast<uint32_t>(height);
        if (bytes > kMaxWholeImage)
            return FilterFail(kImgTooLarge, "The interlaced image is too large.");
        whole_.assign(static_cast<size_t>(bytes), 0);
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int32_t i = 0; i < height; ++i)
            rows[static_cast<size_t>(i)] = whole_.data() + static_cast<size_t>(i) * width * 3;
        png_bytepp list = rows.data();
        if (setjmp(png_jmpbuf(png_)))
            return kImgBadFile;
        png_read_image(png_, list);
    }
    return kImgOk;
}

bool PngImage::NextRow(uint8_t *pixels) {
    if (!png_ || row_ >= height)
        return FilterFail(kImgBadFile, "No more rows.") == kImgOk;
    if (interlaced_) {
        std::memcpy(pixels, whole_.data() + static_cast<size_t>(row_) * width * 3, static_cast<size_t>(width) * 3);
    } else {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_row(png_, pixels, nullptr);
    }
    ++row_;
    return true;
}

int32_t Open(const char *name, intptr_t *handle, ImgStream *stream, int32_t offset, int32_t /*length*/) {
    return SequentialOpen(std::make_unique<PngImage>(), name, handle, stream, offset);
}

const char *Description() { return "PNG image filter"; }

int32_t Test(const uint8_t *header, ImgStream *) { return header && png_sig_cmp(header, 0, 8) == 0; }

} // namespace

ZVSIM_SEQUENTIAL_ORDINALS();
