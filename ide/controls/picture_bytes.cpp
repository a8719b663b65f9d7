// Picture conversions over the platform's readers: bitmap bytes are checked
// here against the block and then read by the platform's bitmap-file
// reader; metafiles are the platform's and play into a memory bitmap.
#include "ide/controls/picture_bytes.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "ide/controls/stream.h"
#include "outside/zvoco30/igbitmap.h"
#include "platform/base/byteio.h"
#include "platform/gdi/bmp.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "zvscto31/zvscto31.h"

namespace zorva {

namespace {

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kPlaceableHeader = 22;
constexpr uint32_t kMetafileHeader = 18;
constexpr uint32_t kTrueColour = 1u << 24;
constexpr uint32_t kLargestFile = 1u << 28;
constexpr int32_t kWriteEmpty = 8;
constexpr uint8_t kNoPicture = 0xFF;
constexpr int32_t kTwipsPerInch = 1440;
constexpr uint16_t kStoredBitCount = 24;
constexpr uint32_t kWhite = 0xFFFFFF;

// Stream calls in an environment of their own.
class FreshStream {
  public:
    explicit FreshStream(SOMObject *s) : stream_(s), ev_(SOM_CreateLocalEnvironment()) {}
    ~FreshStream() {
        somExceptionFree(ev_);
        SOM_DestroyLocalEnvironment(ev_);
    }
    FreshStream(const FreshStream &) = delete;
    FreshStream &operator=(const FreshStream &) = delete;

    // Exactly n bytes, or false.
    bool Read(void *to, uint32_t n) {
        uint32_t got = 0;
        return StreamRead(stream_, ev_, to, n, &got) == ZORVA_STREAM_OK && got == n;
    }
    int32_t Write(const void *from, uint32_t n) {
        uint32_t written = 0;
        return StreamWrite(stream_, ev_, from, n, &written);
    }
    bool Seek(int32_t offset, int32_t origin, int32_t *position = nullptr) {
        int32_t at = 0;
        const bool ok = StreamSeek(stream_, ev_, offset, origin, &at) == ZORVA_STREAM_OK;
        if (position)
            *position = at;
        return ok;
    }
    int32_t Position() {
        int32_t at = -1;
        return Seek(0, ZORVA_SEEK_CUR, &at) ? at : -1;
    }
    // The bytes between the position and the end (the position kept).
    int64_t Left() {
        const int32_t at = Position();
        int32_t end = 0;
        if (at < 0 || !Seek(0, ZORVA_SEEK_END, &end) || !Seek(at, ZORVA_SEEK_SET))
            return -1;
        return static_cast<int64_t>(end) - at;
    }

  private:
    SOMObject *stream_;
    Environment *ev_;
};

} // namespace

uint32_t ColoursForBitCount(uint32_t bits) {
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    case 24:
        return kTrueColour;
    default:
        return 0;
    }
}

int32_t readBitmapFile(const char *path, MemoryBlock &block, uint32_t *bitsOffset) {
    if (!path)
        return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0);
    uint8_t header[kFileHeader];
    if (length < kFileHeader || length > kLargestFile || !in.read(reinterpret_cast<char *>(header), kFileHeader) ||
        kst::LoadLE16(header) != kBitmapFileKey)
        return 0;
    const uint32_t body = static_cast<uint32_t>(length) - kFileHeader;
    const uint32_t bits = kst::LoadLE32(header + 10);
    if (bits < kFileHeader || !block.resize(body) || !block.seek(0, 0))
        return 0;
    if (body && !in.read(reinterpret_cast<char *>(block.begin()), body))
        return 0;
    *bitsOffset = bits - kFileHeader;
    return 1;
}

HBITMAP bitmapFromDib(const MemoryBlock &block, uint32_t bitsOffset) {
    const uint8_t *b = block.begin();
    const uint32_t size = block.size();
    if (!b || size < 4)
        return nullptr;
    const uint32_t header = kst::LoadLE32(b);
    if ((header != kCoreHeader && header != kInfoHeader && header != kExtendedHeaderSize) || header > size)
        return nullptr;
    uint32_t colours;
    uint32_t entry = 4;
    if (header == kCoreHeader) {
        colours = ColoursForBitCount(kst::LoadLE16(b + 10));
        entry = 3;
    } else {
        colours = kst::LoadLE32(b + 32);
        if (colours == 0)
            colours = ColoursForBitCount(kst::LoadLE16(b + 14));
    }
    const uint64_t table = colours == kTrueColour ? 0 : static_cast<uint64_t>(colours) * entry;
    if (table > size - header)
        return nullptr;
    const uint64_t bits = bitsOffset ? bitsOffset : header + table;
    if (bits < header + table || bits > size)
        return nullptr;
    // The platform's reader takes a whole file image: the file header in
    // front, the bits offset counted from it. It checks the pixel rows
    // (width x height x bit count, in 64 bits) against the bytes left.
    std::vector<uint8_t> file(kFileHeader + static_cast<size_t>(size));
    kst::StoreLE16(file.data(), kBitmapFileKey);
    kst::StoreLE32(file.data() + 2, static_cast<uint32_t>(file.size()));
    kst::StoreLE32(file.data() + 10, static_cast<uint32_t>(bits + kFileHeader));
    std::memcpy(file.data() + kFileHeader, b, size);
    return KstBitmapFromBmp(file.data(), file.size());
}

namespace {

struct MetafileWindow {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool org = false, ext = false;
};

INT CollectWindow(HDC, HANDLETABLE *, METARECORD *record, INT, LPARAM data) {
    auto *w = reinterpret_cast<MetafileWindow *>(data);
    if (record->rdSize < 5)
        return 1;
    const int32_t y = static_cast<int16_t>(record->rdParm[0]);
    const int32_t x = static_cast<int16_t>(record->rdParm[1]);
    if (record->rdFunction == META_SETWINDOWORG && !w->org) {
        w->left = x;
        w->top = y;
        w->org = true;
    } else if (record->rdFunction == META_SETWINDOWEXT && !w->ext) {
        w->width = x;
        w->height = y;
        w->ext = true;
    }
    return 1;
}

} // namespace

HBITMAP bitmapFromMetafile(const MemoryBlock &block, int32_t width, int32_t height) {
    if (!block.begin() || block.size() < kMetafileHeader || width <= 0 || height <= 0)
        return nullptr;
    HMETAFILE mf = SetMetaFileBitsEx(block.size(), block.begin());
    if (!mf)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    MetafileWindow window;
    EnumMetaFile(dc, mf, &CollectWindow, reinterpret_cast<LPARAM>(&window));
    HBITMAP result = nullptr;
    if (window.width != 0 && window.height != 0) {
        result = CreateBitmap(width, height, 1, 32, nullptr);
        if (result) {
            HGDIOBJ old = SelectObject(dc, result);
            const RECT all{0, 0, width, height};
            HBRUSH white = CreateSolidBrush(kWhite);
            FillRect(dc, &all, white);
            DeleteObject(white);
            // The metafile's own window records map onto the whole bitmap.
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowOrgEx(dc, window.left, window.top, nullptr);
            SetWindowExtEx(dc, window.width, window.height, nullptr);
            SetViewportOrgEx(dc, 0, 0, nullptr);
            SetViewportExtEx(dc, width, height, nullptr);
            PlayMetaFile(dc, mf);
            SelectObject(dc, old);
        }
    }
    DeleteDC(dc);
    DeleteMetaFile(mf);
    return result;
}

int32_t dibFromBitmap(const IGBitmap *bitmap, MemoryBlock &block, uint32_t *colourBytes, uint32_t *imageBytes) {
    if (!bitmap || !bitmap->handle() || bitmap->width() <= 0 || bitmap->height() <= 0)
        return 0;
    const uint32_t width = static_cast<uint32_t>(bitmap->width());
    const uint32_t height = static_cast<uint32_t>(bitmap->height());
    const uint64_t row = (static_cast<uint64_t>(kStoredBitCount) * width + 31) / 32 * 4;
    const uint64_t image = row * height;
    if (kExtendedHeaderSize + image > kLargestFile || !block.resize(static_cast<int64_t>(kExtendedHeaderSize + image)))
        return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = kInfoHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kStoredBitCount;
    info.bmiHeader.biCompression = BI_RGB;
    if (GetDIBits(nullptr, bitmap->handle(), 0, height, block.begin() + kExtendedHeaderSize, &info, DIB_RGB_COLORS) !=
        static_cast<INT>(height))
        return 0;
    uint8_t *h = block.begin();
    std::memset(h, 0, kExtendedHeaderSize);
    kst::StoreLE32(h, kExtendedHeaderSize);
    kst::StoreLE32(h + 4, width);
    kst::StoreLE32(h + 8, height);
    kst::StoreLE16(h + 12, 1);
    kst::StoreLE16(h + 14, kStoredBitCount);
    kst::StoreLE32(h + 20, static_cast<uint32_t>(image)); // image size
    kst::StoreLE32(h + 32, kTrueColour);                  // colours used
    *colourBytes = 0;
    *imageBytes = static_cast<uint32_t>(image);
    return 1;
}

int32_t writeDibToStream(SOMObject *stream, const MemoryBlock &block, uint32_t colourBytes, uint32_t imageBytes) {
    FreshStream s(stream);
    if (imageBytes == 0)
        return s.Write(&kNoPicture, 1);
    if (!block.begin() || block.size() < kExtendedHeaderSize ||
        static_cast<uint64_t>(colourBytes) + imageBytes > block.size() - kExtendedHeaderSize)
        return kWriteEmpty;
    const uint32_t offset = kFileHeader + kInfoHeader + colourBytes;
    const uint32_t total = offset + imageBytes;
    uint8_t head[4 + kFileHeader + kInfoHeader] = {};
    kst::StoreLE32(head, total);
    kst::StoreLE16(head + 4, kBitmapFileKey);
    kst::StoreLE32(head + 6, total);
    kst::StoreLE32(head + 14, offset);
    std::memcpy(head + 18, block.begin(), kInfoHeader);
    kst::StoreLE32(head + 18, kInfoHeader);
    int32_t status = s.Write(head, sizeof head);
    if (status == ZORVA_STREAM_OK)
        status = s.Write(block.begin() + kExtendedHeaderSize, colourBytes + imageBytes);
    return status;
}

int32_t readDibFromStream(SOMObject *stream, MemoryBlock &block, uint32_t *bitsOffset) {
    FreshStream s(stream);
    uint8_t header[kFileHeader];
    if (!s.Read(header, kFileHeader) || kst::LoadLE16(header) != kBitmapFileKey)
        return 0;
    const uint32_t total = kst::LoadLE32(header + 2), bits = kst::LoadLE32(header + 10);
    const int64_t left = s.Left();
    if (total < kFileHeader || bits < kFileHeader || left < 0 || total - kFileHeader > left)
        return 0;
    const uint32_t body = total - kFileHeader;
    if (!block.resize(body) || !block.seek(0, 0) || (body && !s.Read(block.begin(), body)))
        return 0;
    *bitsOffset = bits - kFileHeader;
    return 1;
}

int32_t readMetafileFromStream(SOMObject *stream, MemoryBlock &block, int32_t *placeable, int32_t *widthTwips,
                               int32_t *heightTwips) {
    FreshStream s(stream);
    const int32_t start = s.Position();
    uint8_t key[4];
    if (start < 0 || !s.Read(key, 4) || !s.Seek(start, ZORVA_SEEK_SET))
        return 0;
    bool has_placeable = false;
    int32_t width = 0, height = 0;
    if (kst::LoadLE32(key) == kPlaceableMetafileKey) {
        uint8_t p[kPlaceableHeader];
        if (!s.Read(p, kPlaceableHeader))
            return 0;
        const int32_t left = static_cast<int16_t>(kst::LoadLE16(p + 6));
        const int32_t top = static_cast<int16_t>(kst::LoadLE16(p + 8));
        const int32_t right = static_cast<int16_t>(kst::LoadLE16(p + 10));
        const int32_t bottom = static_cast<int16_t>(kst::LoadLE16(p + 12));
        const int32_t inch = kst::LoadLE16(p + 14);
        if (inch == 0)
            return 0;
        width = (right - left) * kTwipsPerInch / inch;
        height = (bottom - top) * kTwipsPerInch / inch;
        has_placeable = true;
    }
    const int32_t header_at = s.Position();
    uint8_t m[kMetafileHeader];
    if (header_at < 0 || !s.Read(m, kMetafileHeader) || !s.Seek(header_at, ZORVA_SEEK_SET))
        return 0;
    const uint16_t type = kst::LoadLE16(m);
    const uint64_t bytes = static_cast<uint64_t>(kst::LoadLE32(m + 6)) * 2;
    const int64_t left = s.Left();
    if ((type != 1 && type != 2) || bytes < kMetafileHeader || left < 0 || bytes > static_cast<uint64_t>(left))
        return 0;
    if (!block.resize(static_cast<int64_t>(bytes)) || !block.seek(0, 0) ||
        !s.Read(block.begin(), static_cast<uint32_t>(bytes)))
        return 0;
    *placeable = has_placeable ? 1 : 0;
    if (has_placeable) {
        *widthTwips = width;
        *heightTwips = height;
    }
    return 1;
}

int32_t streamHasPicture(SOMObject *stream) {
    FreshStream s(stream);
    uint8_t b = 0;
    return s.Read(&b, 1) && b != kNoPicture ? 1 : 0;
}

} // namespace zorva
