// Reading and writing the driver registry file.
#include "dataobj/drivertable/registry.h"

#include <cstring>

#include "dataobj/drivertable/module_dir.h"
#include "zvsqry01/services.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/path.h"

namespace dataobj {

namespace {

constexpr int kOpenTries = 5;
constexpr uint32_t kOpenRetryWait = 500;

std::string FixedText(const uint8_t *p) {
    size_t n = 0;
    while (n < kRegistryTextSize - 1 && p[n])
        ++n;
    return std::string(reinterpret_cast<const char *>(p), n);
}

void PutFixedText(kst::ByteWriter &w, const std::string &text) {
    size_t n = text.size() < kRegistryTextSize - 1 ? text.size() : kRegistryTextSize - 1;
    w.Bytes(text.data(), n);
    w.Zeros(kRegistryTextSize - n);
}

// The file is written at run time, so it lives with the user's settings:
// the program directory is the installation's and may be read-only or
// shared by several users.
std::string RegistryPath() {
    std::string ansi;
    if (!KstUtf8ToAnsi(KstSettingsDir(), &ansi))
        ansi = KstSettingsDir();
    if (ansi.empty() || (ansi.back() != '/' && ansi.back() != '\\'))
        ansi += '\\';
    return ansi + kRegistryFileName;
}

// Opens the file, retrying a sharing violation 500 ms apart (5 opens in all).
HANDLE OpenWithRetry(DWORD access, DWORD share, DWORD disposition) {
    std::string path = RegistryPath();
    for (int i = 0;; ++i) {
        HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION || i + 1 >= kOpenTries)
            return h;
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return h;
        waitmsec(kOpenRetryWait);
    }
}

} // namespace

uint32_t RegistryChecksum(const uint8_t *image) {
    uint32_t s = 0;
    for (size_t i = 0; i < kDriverInfoImageSize; ++i)
        s = 2 * s + image[i];
    return s;
}

bool ParseDriverRegistry(const uint8_t *data, size_t size, const char *language, RegistryContents *out) {
    *out = RegistryContents{};
    kst::ByteReader r(data, size);
    uint32_t magic = 0;
    uint16_t version = 0, word255 = 0, headerSize = 0, count = 0;
    uint8_t lang[2] = {};
    r.U32(&magic), r.U16(&version), r.U16(&word255), r.U16(&headerSize), r.U16(&count), r.Bytes(lang, 2);
    if (!r.ok() || !r.Seek(headerSize))
        return false;
    uint8_t want[2] = {static_cast<uint8_t>(language[0]), static_cast<uint8_t>(language[0] ? language[1] : 0)};
    if (magic != kRegistryMagic || version != kRegistryVersion || count == 0 || lang[0] != want[0] ||
        lang[1] != want[1])
        return false;
    if (r.remaining() / kRegistryRecordSize < count)
        return false; // all records or none
    std::vector<RegistryRecord> records(count);
    for (RegistryRecord &rec : records) {
        const uint8_t *p = r.View(kRegistryRecordSize);
        if (kst::LoadLE32(p) != RegistryChecksum(p + 12))
            return false; // one bad record discards them all
        DecodeDriverInfo(p + 12, &rec.info);
        rec.extensions = FixedText(p + 727);
        rec.second = FixedText(p + 983);
        rec.third = FixedText(p + 1239);
    }
    for (auto &snap : out->snapshots)
        if (!r.Bytes(snap, kSnapshotSize))
            std::memset(snap, 0, kSnapshotSize);
    out->records = std::move(records);
    out->read = true;
    return true;
}

std::vector<uint8_t> BuildDriverRegistry(const std::vector<RegistryRecord> &records, const char *language,
                                         const uint8_t (*snapshots)[kSnapshotSize]) {
    std::vector<uint8_t> out;
    kst::ByteWriter w(&out);
    w.U32(kRegistryMagic);
    w.U16(kRegistryVersion);
    w.U16(255);
    w.U16(kRegistryHeaderSize);
    w.U16(static_cast<uint16_t>(records.size()));
    w.U8(static_cast<uint8_t>(language[0]));
    w.U8(static_cast<uint8_t>(language[0] ? language[1] : 0));
    for (const RegistryRecord &rec : records) {
        uint8_t image[kDriverInfoImageSize];
        EncodeDriverInfo(rec.info, image);
        w.U32(RegistryChecksum(image));
        w.Zeros(8);
        w.Bytes(image, sizeof image);
        PutFixedText(w, rec.extensions);
        PutFixedText(w, rec.second);
        PutFixedText(w, rec.third);
    }
    for (int i = 0; i < 2; ++i)
        w.Bytes(snapshots[i], kSnapshotSize);
    return out;
}

RegistryContents ReadDriverRegistry(const char *language) {
    RegistryContents contents;
    HANDLE h = OpenWithRetry(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE)
        return contents;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    DWORD got = 0;
    constexpr size_t kMaxFile = kRegistryHeaderSize + kRegistryRecordSize * 0xFFFFu + 2 * kSnapshotSize + 0x10000;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0 && data.size() < kMaxFile)
        data.insert(data.end(), buf, buf + got);
    CloseHandle(h);
    ParseDriverRegistry(data.data(), data.size(), language, &contents);
    return contents;
}

void WriteDriverRegistry(const std::vector<RegistryRecord> &records, const char *language,
                         const uint8_t (*snapshots)[kSnapshotSize]) {
    std::vector<uint8_t> bytes = BuildDriverRegistry(records, language, snapshots);
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HANDLE h = OpenWithRetry(GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    SetErrorMode(oldMode);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    bool ok =
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(h);
    if (!ok)
        DeleteFileA(RegistryPath().c_str()); // a short file would only be read as damaged
}

} // namespace dataobj
