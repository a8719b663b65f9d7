// BMP files read and written through the DIB calls.
#include "platform/gdi/bmp.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/metafile_private.h"

using namespace kst::gdi;

namespace {

constexpr size_t kMaxFile = size_t{1} << 28;

HBITMAP Fail() {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
}

} // namespace

std::vector<RGBQUAD> kst::gdi::StandardDibTable(UINT bits) {
    std::vector<RGBQUAD> t;
    auto add = [&](int r, int g, int b) {
        t.push_back(RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0});
    };
    static const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                   {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                   {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                   {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto &c : vga)
        add(c[0], c[1], c[2]);
    if (bits == 8) {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    add(r * 51, g * 51, b * 51);
        for (int i = 0; t.size() < 256; ++i)
            add(8 + i * 10, 8 + i * 10, 8 + i * 10);
    }
    return t;
}

int kst::gdi::NearestDibEntry(const std::vector<RGBQUAD> &t, uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    long best_d = -1;
    for (size_t i = 0; i < t.size(); ++i) {
        long dr = t[i].rgbRed - r, dg = t[i].rgbGreen - g, db = t[i].rgbBlue - b;
        long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

HBITMAP KstBitmapFromBmp(const void *data, size_t size) {
    if (!data)
        return Fail();
    kst::ByteReader r(data, size);
    uint16_t magic = 0;
    uint32_t file_size = 0, reserved = 0, off_bits = 0, hsize = 0;
    r.U16(&magic);
    r.U32(&file_size);
    r.U32(&reserved);
    r.U32(&off_bits);
    r.U32(&hsize);
    if (!r.ok() || magic != 0x4D42)
        return Fail();
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    size_t entry = 4;
    if (hsize == 12) {
        uint16_t w = 0, hh = 0;
        r.U16(&w);
        r.U16(&hh);
        r.U16(&h.biPlanes);
        r.U16(&h.biBitCount);
        h.biWidth = w;
        h.biHeight = static_cast<int16_t>(hh);
        entry = 3;
    } else if (hsize >= 40 && hsize <= 1024) {
        r.I32(&h.biWidth);
        r.I32(&h.biHeight);
        r.U16(&h.biPlanes);
        r.U16(&h.biBitCount);
        r.U32(&h.biCompression);
        r.U32(&h.biSizeImage);
        r.I32(&h.biXPelsPerMeter);
        r.I32(&h.biYPelsPerMeter);
        r.U32(&h.biClrUsed);
        r.U32(&h.biClrImportant);
    } else {
        return Fail();
    }
    if (!r.ok() || h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight == 0 || h.biHeight > 32767 ||
        h.biHeight < -32767 || h.biCompression != BI_RGB)
        return Fail();
    UINT bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Fail();
    size_t colors = bits <= 8 ? (h.biClrUsed ? h.biClrUsed : size_t{1} << bits) : 0;
    if (colors > (size_t{1} << (bits <= 8 ? bits : 0)) && bits <= 8)
        return Fail();
    if (bits > 8)
        h.biClrUsed = 0;
    // The colour table follows the header, whatever its length.
    if (!r.Seek(14 + hsize) || colors * entry > r.remaining())
        return Fail();
    std::vector<uint32_t> store(10 + 256, 0);
    auto *info = reinterpret_cast<BITMAPINFO *>(store.data());
    info->bmiHeader = h;
    info->bmiHeader.biClrUsed = static_cast<DWORD>(colors);
    RGBQUAD *table = reinterpret_cast<RGBQUAD *>(reinterpret_cast<uint8_t *>(store.data()) + 40);
    for (size_t i = 0; i < colors; ++i) {
        uint8_t c[4] = {};
        r.Bytes(c, entry);
        table[i] = RGBQUAD{c[0], c[1], c[2], 0};
    }
    size_t image = DibImageBytes(info->bmiHeader);
    if (!image || off_bits > size || image > size - off_bits)
        return Fail();
    const uint8_t *pixels = static_cast<const uint8_t *>(data) + off_bits;
    std::vector<uint8_t> copy(pixels, pixels + image);
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    HBITMAP bm = CreateBitmap(h.biWidth, height, 1, 32, nullptr);
    if (!bm)
        return nullptr;
    if (SetDIBits(nullptr, bm, 0, static_cast<UINT>(height), copy.data(), info, DIB_RGB_COLORS) != height) {
        DeleteObject(bm);
        return Fail();
    }
    return bm;
}

HBITMAP KstLoadBmpFile(LPCSTR file) {
    if (!file)
        return Fail();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    auto len = static_cast<std::streamoff>(in.tellg());
    if (len < 0 || static_cast<uint64_t>(len) > kMaxFile)
        return Fail();
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    in.read(reinterpret_cast<char *>(bytes.data()), len);
    if (!in)
        return Fail();
    return KstBitmapFromBmp(bytes.data(), bytes.size());
}

BOOL KstSaveBmpFile(LPCSTR file, HBITMAP bitmap, UINT bit_count) {
    if (!file || (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 24 && bit_count != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BITMAP bm{};
    if (!GetObjectA(bitmap, sizeof bm, &bm)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    LONG w = bm.bmWidth, h = bm.bmHeight;
    // The pixels as 32 bits first; the depth asked for is made from them.
    std::vector<uint32_t> store(10 + 256, 0);
    auto *info = reinterpret_cast<BITMAPINFO *>(store.data());
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = w;
    info->bmiHeader.biHeight = h;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bit_count == 1 ? 1 : 32);
    size_t stride = ((static_cast<size_t>(w) * info->bmiHeader.biBitCount + 31) / 32) * 4;
    std::vector<uint8_t> px(stride * static_cast<size_t>(h));
    if (GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(h), px.data(), info, DIB_RGB_COLORS) != h)
        return FALSE;
    std::vector<RGBQUAD> table;
    std::vector<uint8_t> out = px;
    size_t out_stride = ((static_cast<size_t>(w) * bit_count + 31) / 32) * 4;
    const RGBQUAD *given = reinterpret_cast<const RGBQUAD *>(reinterpret_cast<uint8_t *>(store.data()) + 40);
    if (bit_count == 1) {
        table.assign(given, given + 2);
    } else if (bit_count != 32) {
        if (bit_count <= 8)
            table = StandardDibTable(bit_count);
        out.assign(out_stride * static_cast<size_t>(h), 0);
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) {
                const uint8_t *p = &px[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4];
                uint8_t *row = &out[static_cast<size_t>(y) * out_stride];
                if (bit_count == 24) {
                    std::memcpy(row + x * 3, p, 3);
                } else {
                    int i = NearestDibEntry(table, p[2], p[1], p[0]);
                    if (bit_count == 8)
                        row[x] = static_cast<uint8_t>(i);
                    else
                        row[x / 2] |= static_cast<uint8_t>(x % 2 ? i : i << 4);
                }
            }
    }
    std::vector<uint8_t> bytes;
    kst::ByteWriter wr(&bytes);
    uint32_t off = 14 + 40 + static_cast<uint32_t>(table.size() * 4);
    wr.U16(0x4D42);
    wr.U32(off + static_cast<uint32_t>(out.size()));
    wr.U32(0);
    wr.U32(off);
    wr.U32(40);
    wr.I32(w);
    wr.I32(h);
    wr.U16(1);
    wr.U16(static_cast<uint16_t>(bit_count));
    wr.U32(BI_RGB);
    wr.U32(static_cast<uint32_t>(out.size()));
    wr.I32(3780); // 96 pixels per inch
    wr.I32(3780);
    wr.U32(static_cast<uint32_t>(table.size()));
    wr.U32(0);
    for (const RGBQUAD &q : table) {
        wr.U8(q.rgbBlue);
        wr.U8(q.rgbGreen);
        wr.U8(q.rgbRed);
        wr.U8(0);
    }
    wr.Bytes(out.data(), out.size());
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
