// Screenshots to PNG with libpng.
#include "platform/testkit/screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"

namespace testkit {

namespace {

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

} // namespace

bool WritePng(const std::string &path, int w, int h, const std::vector<uint32_t> &px) {
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return false;
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(w) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[static_cast<size_t>(y) * w + x];
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Screenshot(HDC dc, const std::string &png_path) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!KstGdiCopyPixels(dc, &w, &h, &px))
        return false;
    return WritePng(png_path, w, h, px);
}

bool Screenshot(HWND window, const std::string &png_path) {
    HDC dc = KstGdiCreateWindowDC(window, 0);
    if (!dc)
        return false;
    bool ok = Screenshot(dc, png_path);
    DeleteDC(dc);
    return ok;
}

bool ReadPng(const std::string &png_path, int *width, int *height, std::vector<uint32_t> *pixels) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, png_path.c_str()))
        return false;
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    *width = static_cast<int>(img.width);
    *height = static_cast<int>(img.height);
    pixels->resize(static_cast<size_t>(*width) * *height);
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = (static_cast<uint32_t>(buf[i * 3]) << 16) | (buf[i * 3 + 1] << 8) | buf[i * 3 + 2];
    return true;
}

} // namespace testkit
