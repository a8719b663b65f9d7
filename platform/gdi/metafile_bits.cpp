// Metafiles as bytes: handing out and taking in their bits, copies, files,
// and placeable files (a 22-byte header in front of the metafile).
#include <fstream>
#include <iterator>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/metafile_private.h"

using namespace kst::gdi;

namespace {

constexpr size_t kPlaceableBytes = 22;
constexpr size_t kMaxFile = size_t{1} << 28;

std::shared_ptr<MetaFileObj> GetMeta(HMETAFILE mf) { return Get<MetaFileObj>(mf.Value(), OBJ_METAFILE); }

// Checked bits as a metafile object; the bits end at the end record.
HMETAFILE Adopt(const uint8_t *bits, size_t size) {
    if (!MetaValidate(bits, size)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    size_t at = kMetaHeaderBytes;
    for (;;) {
        size_t bytes = static_cast<size_t>(kst::LoadLE32(bits + at)) * 2;
        bool end = kst::LoadLE16(bits + at + 4) == META_EOF;
        at += bytes;
        if (end)
            break;
    }
    auto mf = std::make_shared<MetaFileObj>();
    mf->bits.assign(bits, bits + at);
    kst::StoreLE32(&mf->bits[6], static_cast<uint32_t>(at / 2)); // the size counts what is kept
    KST_GDI_LOCK;
    return HMETAFILE::FromValue(Objects().Add(mf));
}

bool ReadWhole(LPCSTR file, std::vector<uint8_t> *out) {
    if (!file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    in.seekg(0, std::ios::end);
    auto len = static_cast<std::streamoff>(in.tellg());
    if (len < 0 || static_cast<uint64_t>(len) > kMaxFile) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    in.seekg(0);
    out->resize(static_cast<size_t>(len));
    in.read(reinterpret_cast<char *>(out->data()), len);
    return static_cast<bool>(in) || len == 0;
}

bool WriteWhole(LPCSTR file, const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(a.data()), static_cast<std::streamsize>(a.size()));
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    out.close();
    if (!out) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

} // namespace

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT size, LPVOID bits) {
    KST_GDI_LOCK;
    auto mf = GetMeta(hmf);
    if (!mf) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    UINT n = static_cast<UINT>(mf->bits.size());
    if (!bits)
        return n;
    if (size < n) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(bits, mf->bits.data(), n);
    return n;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE *bits) { return Adopt(bits, size); }

BOOL DeleteMetaFile(HMETAFILE hmf) {
    KST_GDI_LOCK;
    if (!GetMeta(hmf)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Objects().Remove(hmf.Value());
    return TRUE;
}

HMETAFILE CopyMetaFileA(HMETAFILE hmf, LPCSTR file) {
    std::vector<uint8_t> bits;
    {
        KST_GDI_LOCK;
        auto mf = GetMeta(hmf);
        if (!mf) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        bits = mf->bits;
    }
    kst::StoreLE16(bits.data(), file ? 2 : 1);
    if (file && !WriteWhole(file, {}, bits))
        return nullptr;
    return Adopt(bits.data(), bits.size());
}

HMETAFILE GetMetaFileA(LPCSTR file) {
    std::vector<uint8_t> bits;
    if (!ReadWhole(file, &bits))
        return nullptr;
    return Adopt(bits.data(), bits.size());
}

HMETAFILE KstReadPlaceableMetaFile(LPCSTR file, KSTPLACEABLE *header) {
    std::vector<uint8_t> bits;
    if (!ReadWhole(file, &bits))
        return nullptr;
    KSTPLACEABLE h{};
    size_t skip = 0;
    kst::ByteReader r(bits.data(), bits.size());
    uint32_t key = 0;
    if (r.U32(&key) && key == KST_PLACEABLE_KEY) {
        uint16_t hmf = 0, inch = 0, sum = 0;
        uint32_t reserved = 0;
        r.U16(&hmf);
        r.I16(&h.left);
        r.I16(&h.top);
        r.I16(&h.right);
        r.I16(&h.bottom);
        r.U16(&inch);
        r.U32(&reserved);
        r.U16(&sum);
        if (!r.ok()) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        // The checksum is not checked: programs that write these files
        // often leave it wrong, and the records are checked anyway.
        h.inch = inch;
        skip = kPlaceableBytes;
    }
    HMETAFILE mf = Adopt(bits.data() + skip, bits.size() - skip);
    if (mf && header)
        *header = h;
    return mf;
}

BOOL KstWritePlaceableMetaFile(LPCSTR file, HMETAFILE hmf, const KSTPLACEABLE *header) {
    if (!file || !header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<uint8_t> bits;
    {
        KST_GDI_LOCK;
        auto mf = GetMeta(hmf);
        if (!mf) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        bits = mf->bits;
    }
    std::vector<uint8_t> head;
    kst::ByteWriter w(&head);
    w.U32(KST_PLACEABLE_KEY);
    w.U16(0);
    w.I16(header->left);
    w.I16(header->top);
    w.I16(header->right);
    w.I16(header->bottom);
    w.U16(header->inch);
    w.U32(0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= kst::LoadLE16(&head[i]);
    w.U16(sum);
    return WriteWhole(file, head, bits);
}
