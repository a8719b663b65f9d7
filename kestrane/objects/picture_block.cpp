// Picture blocks: making, checking and taking apart the 23-byte-header
// blocks, and reading and writing picture files.
#include "kestrane/objects/picture_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/objects/imgman.h"
#include "kestrane/objects/imgman_ops.h"
#include "kestrane/shell/messages.h"
#include "platform/base/lstr.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"

namespace {

constexpr size_t kMetaHeader = 18;      // the metafile's own header
constexpr size_t kPlaceableHeader = 22; // a placeable file's header
constexpr uint16_t kDeleteObject = 0x01F0;
constexpr uint64_t kMaxPictureFile = kKstMaxBlockSize - kPictureHeaderSize;

// A locked view of a block and its size, unlocked when it goes.
class LockedBlock {
  public:
    explicit LockedBlock(HGLOBAL block) : lock_(block), size_(lock_ ? GlobalSize(block) : 0) {}
    uint8_t *bytes() const { return lock_.get(); }
    size_t size() const { return size_; }

  private:
    kst::Locked<uint8_t> lock_;
    size_t size_;
};

int16_t ClampShort(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// a * b / c rounded to the nearest integer (c > 0).
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
    int64_t n = a * b;
    return n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c);
}

// Offset of the end record of the metafile bits, or 0 when the records run
// past the metafile's size before one is found. deleteRun receives the
// offset of the first of the delete-object records just before the end
// record (0 when there are none).
size_t FindEndRecord(const uint8_t *bits, size_t size, size_t *deleteRun) {
    *deleteRun = 0;
    if (size < kMetaHeader)
        return 0;
    size_t limit = std::min<size_t>(size, static_cast<size_t>(kst::LoadLE32(bits + 6)) * 2);
    size_t at = kMetaHeader;
    size_t run = 0;
    while (at + 6 <= limit) {
        size_t bytes = static_cast<size_t>(kst::LoadLE32(bits + at)) * 2;
        uint16_t function = kst::LoadLE16(bits + at + 4);
        if (function == META_EOF) {
            *deleteRun = run;
            return at;
        }
        if (bytes < 6 || bytes > limit - at)
            return 0;
        if (function == kDeleteObject) {
            if (!run)
                run = at;
        } else {
            run = 0;
        }
        at += bytes;
    }
    return 0;
}

HGLOBAL NewBlock(size_t size) {
    if (size > kKstMaxBlockSize)
        return nullptr;
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
}

// A new block of a picture of size bytes behind its header (tag and type
// set), filled by fill; null when it cannot be had or fill fails.
template <class Fill> HGLOBAL NewPictureBlock(size_t size, uint32_t tag, const char *type, Fill fill) {
    HGLOBAL block = NewBlock(size + kPictureHeaderSize);
    if (!block)
        return nullptr;
    bool ok = false;
    {
        LockedBlock locked(block);
        if (locked.bytes()) {
            PictureBlock h;
            h.totalSize = static_cast<uint32_t>(size + kPictureHeaderSize);
            h.tag = tag;
            std::memcpy(h.typeName, type, std::min<size_t>(std::strlen(type), 3));
            WritePictureHeader(h, locked.bytes());
            ok = fill(locked.bytes());
        }
    }
    if (!ok) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

HANDLE OpenForReading(const char *name) {
    return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads exactly size bytes at offset.
bool ReadAt(HANDLE file, uint64_t offset, void *out, size_t size) {
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    auto *to = static_cast<uint8_t *>(out);
    while (size > 0) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file, to, chunk, &got, nullptr) || got == 0)
            return false;
        to += got;
        size -= got;
    }
    return true;
}

bool FileSize(HANDLE file, uint64_t *out) {
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return false;
    *out = (static_cast<uint64_t>(high) << 32) | low;
    return true;
}

class FileCloser {
  public:
    explicit FileCloser(HANDLE file) : file_(file) {}
    ~FileCloser() {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }
    FileCloser(const FileCloser &) = delete;
    FileCloser &operator=(const FileCloser &) = delete;

  private:
    HANDLE file_;
};

// Packs a metafile with the given picture description and frees it.
HGLOBAL PackAndDelete(HMETAFILE mf, int32_t mapMode, int32_t extentX, int32_t extentY, uint32_t *outSize) {
    METAFILEPICT pict{mapMode, extentX, extentY, mf};
    HGLOBAL block = PackMetafileBlock(&pict, false);
    DeleteMetaFile(mf);
    if (block && outSize)
        *outSize = static_cast<uint32_t>(GlobalSize(block));
    return block;
}

bool SameTextNoCase(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

bool WriteAll(HANDLE file, const uint8_t *bytes, size_t size) {
    while (size > 0) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes, chunk, &put, nullptr) || put != chunk)
            return false;
        bytes += put;
        size -= put;
    }
    return true;
}

// The placeable header of a metafile picture: its extents in 1/1440 inch
// at 1440 units per inch.
void PlaceableHeader(const METAFILEPICT &pict, uint8_t *out) {
    int32_t width = 0, height = 0;
    GetPictureExtents(&width, &height, pict, kDefaultPictureExtent, kDefaultPictureExtent);
    std::memset(out, 0, kPlaceableHeader);
    kst::StoreLE32(out, KST_PLACEABLE_KEY);
    kst::StoreLE16(out + 10, static_cast<uint16_t>(ClampShort(width)));
    kst::StoreLE16(out + 12, static_cast<uint16_t>(ClampShort(height)));
    kst::StoreLE16(out + 14, 1440);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= kst::LoadLE16(out + i);
    kst::StoreLE16(out + 20, sum);
}

} // namespace

bool ReadPictureHeader(const uint8_t *bytes, size_t size, PictureBlock *out) {
    if (!bytes || size < kPictureHeaderSize)
        return false;
    PictureBlock h;
    h.totalSize = kst::LoadLE32(bytes);
    h.headerSize = kst::LoadLE16(bytes + 4);
    h.tag = kst::LoadLE32(bytes + 6);
    std::memcpy(h.typeName, bytes + 10, 4);
    h.typeName[3] = 0;
    h.mapMode = static_cast<int16_t>(kst::LoadLE16(bytes + 15));
    h.metaExtentX = static_cast<int16_t>(kst::LoadLE16(bytes + 17));
    h.metaExtentY = static_cast<int16_t>(kst::LoadLE16(bytes + 19));
    if (h.headerSize < kPictureHeaderSize || h.totalSize < h.headerSize || h.totalSize > size)
        return false;
    *out = h;
    return true;
}

void WritePictureHeader(const PictureBlock &header, uint8_t *bytes) {
    std::memset(bytes, 0, kPictureHeaderSize);
    kst::StoreLE32(bytes, header.totalSize);
    kst::StoreLE16(bytes + 4, header.headerSize);
    kst::StoreLE32(bytes + 6, header.tag);
    std::memcpy(bytes + 10, header.typeName, 3);
    kst::StoreLE16(bytes + 15, static_cast<uint16_t>(header.mapMode));
    kst::StoreLE16(bytes + 17, static_cast<uint16_t>(header.metaExtentX));
    kst::StoreLE16(bytes + 19, static_cast<uint16_t>(header.metaExtentY));
}

void MetafilePict16To32(const uint8_t *bytes, METAFILEPICT *out) {
    out->mm = static_cast<int16_t>(kst::LoadLE16(bytes));
    out->xExt = static_cast<int16_t>(kst::LoadLE16(bytes + 2));
    out->yExt = static_cast<int16_t>(kst::LoadLE16(bytes + 4));
}

void MetafilePict32To16(const METAFILEPICT &pict, uint8_t *bytes) {
    kst::StoreLE16(bytes, static_cast<uint16_t>(ClampShort(pict.mm)));
    kst::StoreLE16(bytes + 2, static_cast<uint16_t>(ClampShort(pict.xExt)));
    kst::StoreLE16(bytes + 4, static_cast<uint16_t>(ClampShort(pict.yExt)));
    kst::StoreLE16(bytes + 6, 0);
}

HGLOBAL NewMetafilePictBlock(HMETAFILE mf, LONG xExt, LONG yExt) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    auto *pict = block ? static_cast<METAFILEPICT *>(GlobalLock(block)) : nullptr;
    if (!pict) {
        if (block)
            GlobalFree(block);
        DeleteMetaFile(mf);
        return HGLOBAL();
    }
    pict->mm = MM_ANISOTROPIC;
    pict->xExt = xExt;
    pict->yExt = yExt;
    pict->hMF = mf;
    GlobalUnlock(block);
    return block;
}

HGLOBAL PackMetafileBlock(const METAFILEPICT *pict, bool drawing) {
    if (!pict || !pict->hMF)
        return nullptr;
    UINT size = GetMetaFileBitsEx(pict->hMF, 0, nullptr);
    if (size == 0)
        return nullptr;
    return NewPictureBlock(size, drawing ? kDrawingPicture : kPlainPicture, kMetafileType, [&](uint8_t *bytes) {
        MetafilePict32To16(*pict, bytes + 15);
        return GetMetaFileBitsEx(pict->hMF, size, bytes + kPictureHeaderSize) == size;
    });
}

HMETAFILE MetafileFromBlock(HGLOBAL block, METAFILEPICT *out, bool drawing) {
    LockedBlock locked(block);
    const uint8_t *at = locked.bytes();
    size_t room = locked.size();
    PictureBlock h;
    if (!ReadPictureHeader(at, room, &h))
        return nullptr;
    if (drawing) {
        if (h.tag == kPictureWithDrawing) {
            at += h.totalSize;
            room -= h.totalSize;
            if (!ReadPictureHeader(at, room, &h))
                return nullptr;
        }
        if (h.tag != kDrawingPicture || !SameTextNoCase(h.typeName, kMetafileType))
            return nullptr;
    } else if (h.tag == kDrawingPicture || std::strcmp(h.typeName, kMetafileType) != 0) {
        return nullptr;
    }
    HMETAFILE mf = SetMetaFileBitsEx(h.totalSize - h.headerSize, at + h.headerSize);
    if (mf && out) {
        MetafilePict16To32(at + 15, out);
        out->hMF = mf;
    }
    return mf;
}

HGLOBAL AppendDrawingBlock(HGLOBAL picture, HGLOBAL drawing, uint32_t *outSize) {
    LockedBlock first(picture);
    LockedBlock second(drawing);
    PictureBlock ph, dh;
    if (!ReadPictureHeader(first.bytes(), first.size(), &ph)) {
        if (outSize)
            *outSize = static_cast<uint32_t>(first.size());
        return picture;
    }
    bool whole = false;
    if (ReadPictureHeader(second.bytes(), second.size(), &dh) && dh.totalSize - dh.headerSize >= kMetaHeader + 6) {
        // A drawing that counts objects or holds any record before its end
        // record is kept whole.
        const uint8_t *bits = second.bytes() + dh.headerSize;
        size_t run = 0;
        size_t end = FindEndRecord(bits, dh.totalSize - dh.headerSize, &run);
        whole = kst::LoadLE16(bits + 10) != 0 || end > kMetaHeader;
    }
    size_t drawingSize = whole ? dh.totalSize : kPictureHeaderSize;
    HGLOBAL joined = NewBlock(size_t{ph.totalSize} + drawingSize);
    if (!joined) {
        if (outSize)
            *outSize = ph.totalSize;
        return picture;
    }
    {
        LockedBlock out(joined);
        std::memcpy(out.bytes(), first.bytes(), ph.totalSize);
        kst::StoreLE32(out.bytes() + 6, whole ? kPictureWithDrawing : kPlainPicture);
        uint8_t *tail = out.bytes() + ph.totalSize;
        if (whole) {
            std::memcpy(tail, second.bytes(), dh.totalSize);
        } else {
            PictureBlock empty;
            empty.totalSize = kPictureHeaderSize;
            WritePictureHeader(empty, tail);
        }
    }
    if (outSize)
        *outSize = static_cast<uint32_t>(ph.totalSize + drawingSize);
    return joined;
}

bool IsOleBlock(const uint8_t *bytes, size_t size) {
    PictureBlock h;
    return ReadPictureHeader(bytes, size, &h) && std::strcmp(h.typeName, kOleType) == 0 &&
           uint32_t{h.headerSize} + 4 < h.totalSize;
}

bool GetPictureExtents(int32_t *width, int32_t *height, const METAFILEPICT &pict, int32_t defaultWidth,
                       int32_t defaultHeight) {
    bool scalable = pict.mm == MM_ISOTROPIC || pict.mm == MM_ANISOTROPIC;
    if (scalable && pict.xExt == 0 && pict.yExt == 0) {
        *width = defaultWidth;
        *height = defaultHeight;
    } else if (scalable && (pict.xExt < 0 || pict.yExt < 0) && pict.xExt != 0 && pict.yExt != 0) {
        // Only an aspect ratio: the largest size of it within the defaults.
        int64_t w = std::llabs(pict.xExt), h = std::llabs(pict.yExt);
        if (w * defaultHeight <= h * defaultWidth) {
            *height = defaultHeight - 1;
            *width = static_cast<int32_t>(w * defaultHeight / h) - 1;
        } else {
            *width = defaultWidth - 1;
            *height = static_cast<int32_t>(h * defaultWidth / w) - 1;
        }
    } else {
        // 0.01 mm to 1/1440 inch.
        *width = static_cast<int32_t>(MulDivRound(pict.xExt, 1440, 2540));
        *height = static_cast<int32_t>(MulDivRound(pict.yExt, 1440, 2540));
    }
    return scalable;
}

void TrimTrailingDeleteObjects(HGLOBAL block) {
    LockedBlock locked(block);
    PictureBlock h;
    if (!ReadPictureHeader(locked.bytes(), locked.size(), &h) || std::strcmp(h.typeName, kMetafileType) != 0)
        return;
    uint8_t *bits = locked.bytes() + h.headerSize;
    size_t run = 0;
    if (FindEndRecord(bits, h.totalSize - h.headerSize, &run) == 0 || run == 0)
        return;
    kst::StoreLE32(bits + run, 3);
    kst::StoreLE16(bits + run + 4, META_EOF);
    kst::StoreLE32(bits + 6, static_cast<uint32_t>((run + 6) / 2));
}

uint32_t DibColorCount(const uint8_t *info, size_t size) {
    if (!info || size < 4)
        return 0;
    uint32_t headerSize = kst::LoadLE32(info);
    uint16_t bits = 0;
    if (headerSize == 12) {
        if (size < 12)
            return 0;
        bits = kst::LoadLE16(info + 10);
    } else {
        if (size < 40)
            return 0;
        bits = kst::LoadLE16(info + 14);
        uint32_t used = kst::LoadLE32(info + 32);
        if (used)
            return used;
    }
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

uint32_t DibColorTableSize(const uint8_t *info, size_t size) {
    uint32_t perColour = size >= 4 && kst::LoadLE32(info) == 12 ? 3 : 4;
    return DibColorCount(info, size) * perColour;
}

PictureImageHooks &PictureImages() {
    static PictureImageHooks hooks{};
    return hooks;
}

bool IsSupportedImageType(const char *extension) {
    if (!extension || !*extension)
        return false;
    if (SameTextNoCase(extension, kMetafileType))
        return true;
    if (PictureImages().hasFilter)
        return PictureImages().hasFilter(extension);
    return ImgFindFilterForFile(extension, nullptr, nullptr) != 0;
}

bool ValidatePictureBlock(HGLOBAL block, RECT *rect) {
    PictureBlock h;
    int32_t width = 0, height = 0;
    {
        LockedBlock locked(block);
        if (!ReadPictureHeader(locked.bytes(), locked.size(), &h))
            return false;
        if (auto measure = PictureImages().measure; measure && std::strcmp(h.typeName, kMetafileType) != 0) {
            if (!measure(h.typeName, locked.bytes() + h.headerSize, h.totalSize - h.headerSize, &width, &height))
                return false;
            if (rect)
                *rect = RECT{0, 0, width, height};
            return true;
        }
    }
    if (std::strcmp(h.typeName, kMetafileType) != 0) {
        // Other pictures: the image must open through its filter.
        HGLOBAL image = ImgOpenSolo(&block, h.typeName);
        const uint8_t *info = image ? ImgGetInfo(image, nullptr) : nullptr;
        if (info) {
            width = static_cast<int32_t>(kst::LoadLE32(info + 4));
            height = static_cast<int32_t>(kst::LoadLE32(info + 8));
        }
        bool closed = image && ImgClose(image);
        if (!info || !closed)
            return false;
        if (rect)
            *rect = RECT{0, 0, width, height};
        return true;
    }
    TrimTrailingDeleteObjects(block);
    METAFILEPICT pict{};
    HMETAFILE mf = MetafileFromBlock(block, &pict, h.tag == kDrawingPicture);
    if (!mf)
        return false;
    DeleteMetaFile(mf);
    if (rect) {
        GetPictureExtents(&width, &height, pict, kDefaultPictureExtent, kDefaultPictureExtent);
        *rect = RECT{0, 0, width, height};
    }
    return true;
}

HGLOBAL ReadMetafileFile(const char *name, uint32_t *outSize) {
    HANDLE file = OpenForReading(name);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    FileCloser closer(file);
    uint64_t fileSize = 0;
    uint8_t head[kPlaceableHeader + kMetaHeader];
    if (!FileSize(file, &fileSize) || fileSize < 4 || !ReadAt(file, 0, head, 4))
        return nullptr;
    if (kst::LoadLE32(head) != KST_PLACEABLE_KEY) {
        HMETAFILE mf = GetMetaFileA(name);
        return mf ? PackAndDelete(mf, MM_ANISOTROPIC, 0, 0, outSize) : nullptr;
    }
    if (fileSize < sizeof head || !ReadAt(file, 0, head, sizeof head))
        return nullptr;
    auto box = [&](size_t at) { return static_cast<int16_t>(kst::LoadLE16(head + at)); };
    int32_t inch = kst::LoadLE16(head + 14);
    uint64_t bytes = uint64_t{kst::LoadLE32(head + kPlaceableHeader + 6)} * 2;
    if (inch == 0 || bytes < kMetaHeader || bytes > fileSize - kPlaceableHeader)
        return nullptr;
    std::vector<uint8_t> bits(static_cast<size_t>(bytes));
    if (!ReadAt(file, kPlaceableHeader, bits.data(), bits.size()))
        return nullptr;
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    if (!mf)
        return nullptr;
    int64_t width = std::abs(box(10) - box(6)), height = std::abs(box(12) - box(8));
    return PackAndDelete(mf, MM_ANISOTROPIC, ClampShort(MulDivRound(width, 2540, inch)),
                         ClampShort(MulDivRound(height, 2540, inch)), outSize);
}

HGLOBAL ReadPictureFile(const char *name, uint32_t *outSize) {
    char extension[8];
    ImgExtensionOfName(extension, sizeof extension, name);
    if (std::strlen(extension) > 3 || !IsSupportedImageType(extension))
        return nullptr;
    if (SameTextNoCase(extension, kMetafileType))
        return ReadMetafileFile(name, outSize);
    HANDLE file = OpenForReading(name);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    FileCloser closer(file);
    uint64_t fileSize = 0;
    if (!FileSize(file, &fileSize) || fileSize > kMaxPictureFile)
        return nullptr;
    HGLOBAL block = NewPictureBlock(static_cast<size_t>(fileSize), kPlainPicture, extension, [&](uint8_t *bytes) {
        return ReadAt(file, 0, bytes + kPictureHeaderSize, static_cast<size_t>(fileSize));
    });
    if (!block || !ValidatePictureBlock(block, nullptr)) {
        GlobalFree(block);
        return nullptr;
    }
    if (outSize)
        *outSize = static_cast<uint32_t>(GlobalSize(block));
    return block;
}

bool WritePictureBlockToFile(const char *name, HGLOBAL block) {
    LockedBlock locked(block);
    PictureBlock h;
    if (!ReadPictureHeader(locked.bytes(), locked.size(), &h)) {
        ShowMessageById(kMsgPictureBlockLocked, MB_OK);
        return false;
    }
    std::string folder = name;
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    char temp[MAX_PATH];
    if (GetTempFileNameA(folder.c_str(), "kpi", 0, temp) == 0) {
        ShowMessageById(kMsgPictureFileCreate, MB_OK, name);
        return false;
    }
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    if (written && std::strcmp(h.typeName, kMetafileType) == 0) {
        METAFILEPICT pict{};
        MetafilePict16To32(locked.bytes() + 15, &pict);
        uint8_t placeable[kPlaceableHeader];
        PlaceableHeader(pict, placeable);
        written = WriteAll(file, placeable, sizeof placeable);
    }
    if (written)
        written = WriteAll(file, locked.bytes() + h.headerSize, h.totalSize - h.headerSize);
    if (file != INVALID_HANDLE_VALUE)
        written = CloseHandle(file) && written;
    if (!written) {
        DeleteFileA(temp);
        ShowMessageById(kMsgPictureFileCreate, MB_OK, name);
        return false;
    }
    // The complete new file replaces the old one.
    if (!DeleteFileA(name) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        DWORD error = GetLastError();
        DeleteFileA(temp);
        ShowMessageById(error == ERROR_SHARING_VIOLATION ? kMsgPictureFileInUse : kMsgPictureFileReplace, MB_OK, name);
        return false;
    }
    if (!MoveFileA(temp, name)) {
        ShowMessageById(kMsgPictureFileCreate, MB_OK, name);
        return false;
    }
    return true;
}
