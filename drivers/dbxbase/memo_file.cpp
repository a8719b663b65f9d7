// The ".DBT" memo file (see memo_file.h).
#include "memo_file.h"

#include <cstring>
#include <vector>

#include "zvsqry01/services.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"

namespace dbx {

namespace {

constexpr uint8_t kDbase4Signature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr uint32_t kDbase4BlockHead = 8;

int32_t LockResult(int32_t r) {
    if (r == 0)
        return kDbOk;
    return r == ERROR_LOCK_VIOLATION ? kDbBusy : kDbxLockFailed;
}

} // namespace

int32_t MemoFile::Open(const char *path, MemoForm form, bool readOnly) {
    form_ = form;
    int32_t r = file_.Open(path, readOnly);
    if (r != kDbOk)
        return r;
    uint8_t head[32];
    uint64_t size = 0;
    if ((r = file_.Size(&size)) != kDbOk || (r = file_.ReadExact(0, head, sizeof head)) != kDbOk) {
        file_.Close();
        return r == kDbOk ? kDbxDamaged : r;
    }
    blockSize_ = kMemoBlockSize;
    if (form_ == MemoForm::Dbase4) {
        uint32_t length = kst::LoadLE16(head + 20);
        if (length != 0) {
            if (length < 64 || length % 64 != 0) { // dBASE IV block lengths are multiples of 64
                file_.Close();
                return kDbxDamaged;
            }
            blockSize_ = length;
        }
    }
    return kDbOk;
}

int32_t MemoFile::Create(const char *path, MemoForm form, const std::string &baseName) {
    form_ = form;
    blockSize_ = kMemoBlockSize;
    int32_t r = file_.Create(path);
    if (r != kDbOk)
        return r;
    std::vector<uint8_t> head(blockSize_, 0);
    kst::StoreLE32(head.data(), 1);
    if (form == MemoForm::Dbase4) {
        for (size_t i = 0; i < 8 && i < baseName.size(); ++i)
            head[8 + i] = static_cast<uint8_t>(baseName[i]);
        head[16] = 0x00;
        head[17] = 0x02; // dBASE IV files carry these two bytes here
        head[18] = 0x01;
        kst::StoreLE16(head.data() + 20, static_cast<uint16_t>(blockSize_));
    } else {
        head[16] = 0x03; // the version byte of the dBASE III form
    }
    return file_.WriteAt(0, head.data(), head.size());
}

int32_t MemoFile::Read(uint32_t block, std::string *out) {
    out->clear();
    uint64_t size = 0;
    int32_t r = file_.Size(&size);
    if (r != kDbOk)
        return r;
    const uint64_t start = static_cast<uint64_t>(block) * blockSize_;
    if (block == 0 || start >= size)
        return kDbxDamaged;
    if (form_ == MemoForm::Dbase4) {
        uint8_t head[kDbase4BlockHead];
        if ((r = file_.ReadExact(start, head, sizeof head)) != kDbOk)
            return r;
        uint32_t length = kst::LoadLE32(head + 4);
        if (std::memcmp(head, kDbase4Signature, 4) != 0 || length < kDbase4BlockHead ||
            length - kDbase4BlockHead > kMaxMemoLength || start + length > size)
            return kDbxDamaged;
        out->resize(length - kDbase4BlockHead);
        return file_.ReadExact(start + kDbase4BlockHead, out->data(), out->size());
    }
    // dBASE III: up to the first 0x1A; the end of the file before it means
    // the file was cut in the middle of the memo.
    std::vector<uint8_t> chunk(blockSize_ * 8);
    uint64_t at = start;
    for (;;) {
        size_t got = 0;
        if ((r = file_.ReadAt(at, chunk.data(), chunk.size(), &got)) != kDbOk)
            return r;
        const void *end = std::memchr(chunk.data(), kEndOfFile, got);
        size_t take = end ? static_cast<size_t>(static_cast<const uint8_t *>(end) - chunk.data()) : got;
        if (out->size() + take > kMaxMemoLength)
            return kDbxDamaged;
        out->append(reinterpret_cast<const char *>(chunk.data()), take);
        if (end != nullptr)
            return kDbOk;
        if (got < chunk.size())
            return kDbxDamaged;
        at += got;
    }
}

int32_t MemoFile::Write(const std::string &data, uint32_t *block) {
    *block = 0;
    if (file_.ReadOnly())
        return kDbNoAccess;
    if (data.size() > kMaxMemoLength)
        return kDbxValueTooWide;
    std::vector<uint8_t> bytes;
    if (form_ == MemoForm::Dbase4) {
        // The length counts the block head; the two end bytes after the text
        // are for readers that look for them.
        bytes.resize(kDbase4BlockHead + data.size());
        std::memcpy(bytes.data(), kDbase4Signature, 4);
        kst::StoreLE32(bytes.data() + 4, static_cast<uint32_t>(bytes.size()));
        std::memcpy(bytes.data() + kDbase4BlockHead, data.data(), data.size());
        bytes.push_back(kEndOfFile);
        bytes.push_back(kEndOfFile);
    } else {
        if (data.find(static_cast<char>(kEndOfFile)) != std::string::npos)
            return kDbxBadField; // the dBASE III form ends a memo at this byte
        bytes.assign(data.begin(), data.end());
        bytes.push_back(kEndOfFile);
        bytes.push_back(kEndOfFile);
    }
    const uint32_t needed = static_cast<uint32_t>((bytes.size() + blockSize_ - 1) / blockSize_);
    // Pad to whole blocks so that the next append starts on a block of its own.
    bytes.resize(static_cast<size_t>(needed) * blockSize_, 0);

    int32_t r = LockResult(flock(file_.Handle(), kMemoLockOffset, 1));
    if (r != kDbOk)
        return r;
    // The next free block as another program may have left it.
    uint8_t head[4];
    uint64_t size = 0;
    if ((r = file_.ReadExact(0, head, 4)) == kDbOk && (r = file_.Size(&size)) == kDbOk) {
        uint64_t next = kst::LoadLE32(head);
        uint64_t fileBlocks = (size + blockSize_ - 1) / blockSize_;
        if (next < 1 || next < fileBlocks)
            next = fileBlocks < 1 ? 1 : fileBlocks; // never overwrite what lies past a stale pointer
        if (next + needed > 0xFFFFFFFFull)
            r = kDbxValueTooWide;
        // The memo first, then the pointer that covers it.
        if (r == kDbOk)
            r = file_.WriteAt(next * blockSize_, bytes.data(), bytes.size());
        if (r == kDbOk) {
            kst::StoreLE32(head, static_cast<uint32_t>(next + needed));
            r = file_.WriteAt(0, head, 4);
        }
        if (r == kDbOk)
            *block = static_cast<uint32_t>(next);
    }
    fulock(file_.Handle(), kMemoLockOffset, 1);
    return r;
}

} // namespace dbx
