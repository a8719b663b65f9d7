// The class registry: the tools INI profile, class records, the registry
// load and the cache file.
#include "kestrane/ole/afid/afid_registry.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_library.h"
#include "kestrane/ole/afid/afid_session.h"
#include "kestrane/ole/afid/afid_stream.h"
#include "platform/kernel/profile.h"
#include "platform/user/clipboard.h"

namespace {

constexpr char kMissingIni[] = "XXBADXX.INI";
// What a profile read answers for a missing key: never a real value.
constexpr char kMissingMarker[] = "@@XX Default String XX@@";
constexpr size_t kPathBytes = 260;
constexpr uint32_t kKeyListBytes = 4000;
constexpr uint32_t kLibraryNameBytes = 260;
constexpr uint32_t kDataFormatBytes = 80;
constexpr uint32_t kClipboardFormatsBytes = 256;
constexpr uint32_t kContextFormatBytes = 80;
constexpr char kDefaultContextFormat[] = "U";

} // namespace

// ---- Profile ---------------------------------------------------------------------------

AfidProfile::AfidProfile(AfidSession *session) : AfidObject(session) {
    char path[kPathBytes] = {};
    if (session->HostRequest(nullptr, AM_GET_TOOLS_INI_FILE_SPEC, reinterpret_cast<intptr_t>(path), 0) && path[0]) {
        path[kPathBytes - 1] = 0;
        file_.Assign(path);
    } else {
        file_.Assign(kMissingIni);
    }
    struct stat st;
    opened_ = ::stat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int32_t AfidProfile::ReadString(const char *section, const char *key, const char *fallback, char *buffer,
                                uint32_t size) {
    if (opened_ && size > 1) {
        const DWORD got = GetPrivateProfileStringA(section, key, kMissingMarker, buffer, size, file_.c_str());
        if (!key)
            return int32_t(got);
        if (std::strcmp(buffer, kMissingMarker) != 0)
            return int32_t(std::strlen(buffer));
    }
    const size_t length = std::min<size_t>(std::strlen(fallback ? fallback : ""), size ? size - 1 : 0);
    if (size) {
        std::memcpy(buffer, fallback ? fallback : "", length);
        buffer[length] = 0;
        if (!key && size > length + 1)
            buffer[length + 1] = 0;
    }
    return -1;
}

uint32_t AfidProfile::Stamp() {
    struct stat st;
    if (::stat(file_.c_str(), &st) != 0)
        AfidRaise(AFID_ERR_OPEN);
    // Any value that changes whenever the file is rewritten serves: the
    // modification time in nanoseconds, folded to 32 bits.
    const uint64_t ns = uint64_t(st.st_mtim.tv_sec) * 1000000000u + uint64_t(st.st_mtim.tv_nsec);
    return uint32_t(ns) ^ uint32_t(ns >> 32);
}

// ---- Class records ---------------------------------------------------------------------

AfidComponentClass::AfidComponentClass(AfidSession *session) : AfidListNode(session) { data_formats.Assign(""); }

AfidComponentClass::~AfidComponentClass() { delete library_; }

bool AfidNextListItem(const char *list, char *item, size_t size) {
    const char *p = list ? list : "";
    bool take_next = item[0] == 0;
    while (*p) {
        const char *end = std::strchr(p, ',');
        const size_t length = end ? size_t(end - p) : std::strlen(p);
        if (take_next) {
            const size_t n = std::min(length, size - 1);
            std::memcpy(item, p, n);
            item[n] = 0;
            return true;
        }
        if (std::strlen(item) == length && std::strncmp(item, p, length) == 0)
            take_next = true;
        p += length + (end ? 1 : 0);
        if (!end)
            break;
    }
    item[0] = 0;
    return false;
}

namespace {

// Calls `visit` with each item of a comma-separated list in order, until it
// answers true (walking by position, so repeated items end too).
template <typename Visit> bool AnyListItem(const char *list, Visit &&visit) {
    char item[AFID_FORMAT_NAME_BYTES];
    for (const char *p = list ? list : ""; *p;) {
        const char *end = std::strchr(p, ',');
        const size_t length = end ? size_t(end - p) : std::strlen(p);
        const size_t n = std::min(length, sizeof item - 1);
        std::memcpy(item, p, n);
        item[n] = 0;
        if (visit(static_cast<const char *>(item)))
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

} // namespace

bool AfidComponentClass::HasDataFormat(const char *format, int32_t mode) const {
    if (!AcceptsMode(mode))
        return false;
    return AnyListItem(data_formats.c_str(), [&](const char *item) { return AfidSameText(item, format); });
}

namespace {

bool ClipboardHolds(const char *name) {
    const UINT format = RegisterClipboardFormatA(name);
    return format && IsClipboardFormatAvailable(format);
}

void CopyFormatName(const char *name, char *result) {
    if (!result)
        return;
    const size_t length = std::min(std::strlen(name), AFID_FORMAT_NAME_BYTES - 1);
    std::memcpy(result, name, length);
    result[length] = 0;
}

} // namespace

bool AfidComponentClass::ReadsClipboardFormat(const char *name) const {
    return AnyListItem(clipboard_formats.c_str(), [&](const char *item) { return AfidSameText(item, name); });
}

bool AfidComponentClass::FindClipboardFormat(const char *name, char *result) const {
    if (name) {
        if (!ReadsClipboardFormat(name) || !ClipboardHolds(name))
            return false;
        CopyFormatName(name, result);
        return true;
    }
    return AnyListItem(clipboard_formats.c_str(), [&](const char *item) {
        if (!ClipboardHolds(item))
            return false;
        CopyFormatName(item, result);
        return true;
    });
}

void AfidComponentClass::ReadRecord(AfidStream *stream) {
    name.Read(stream);
    library_name.Read(stream);
    data_formats.Read(stream);
    context_format.Read(stream);
    clipboard_formats.Read(stream);
    capabilities = AfidReadU32(stream);
    library_ = nullptr;
    load_error_ = 0;
}

void AfidComponentClass::WriteRecord(AfidStream *stream) const {
    name.Write(stream);
    library_name.Write(stream);
    data_formats.Write(stream);
    context_format.Write(stream);
    clipboard_formats.Write(stream);
    AfidWriteU32(stream, capabilities);
}

// ---- Registry load ------------------------------------------------------------------------

bool AfidReadRegistryCache(AfidSession *session, AfidProfile *profile, const char *path) {
    AfidOwnedObjectGuard<AfidStream> stream(new AfidFileStream(session, path));
    stream->Open(AFID_OPEN_READ);
    AfidStreamCloseGuard close(stream.get());
    if (AfidReadU32(stream.get()) != AFID_CACHE_FORMAT)
        AfidRaise(AFID_ERR_GENERAL);
    const uint32_t stored = AfidReadU32(stream.get());
    uint32_t stamp = stored;
    // An INI that cannot be read for its stamp accepts any cache.
    AfidGuarded([&] { stamp = profile->Stamp(); });
    if (stamp != stored)
        AfidRaise(AFID_ERR_GENERAL);
    bool good = false;
    AfidGuarded([&] {
        for (;;) {
            const uint8_t separator = AfidReadU8(stream.get());
            if (separator != AFID_CACHE_CLASS) {
                good = separator == AFID_CACHE_END;
                break;
            }
            AfidOwnedObjectGuard<AfidComponentClass> record(new AfidComponentClass(session));
            record->ReadRecord(stream.get());
            session->AddClass(record.Release());
        }
    });
    if (!good) {
        // Never a partial class list: the INI is read again instead.
        session->ClearClasses();
        AfidRaise(AFID_ERR_GENERAL);
    }
    return true;
}

namespace {

void RegisterClass(AfidSession *session, AfidProfile *profile, const char *section, const char *key) {
    char library[kLibraryNameBytes] = {};
    if (profile->ReadString(section, key, "", library, sizeof library) == -1)
        AfidRaise(AFID_ERR_GENERAL);
    AfidOwnedObjectGuard<AfidComponentClass> record(new AfidComponentClass(session));
    record->library_name.Assign(library);
    record->clipboard_formats.Assign("");
    record->QueryCapabilities();
    record->name.Assign(key);
    char value[kClipboardFormatsBytes] = {};
    const AfidString data_key(key, "\\DataFormat");
    if (profile->ReadString(section, data_key.c_str(), "", value, kDataFormatBytes) == -1)
        AfidRaise(AFID_ERR_GENERAL);
    record->data_formats.Assign(value);
    const AfidString clip_key(key, "\\ClipboardReadFormats");
    profile->ReadString(section, clip_key.c_str(), "", value, kClipboardFormatsBytes);
    record->clipboard_formats.Assign(value);
    const AfidString context_key(key, "\\ContextFormat");
    profile->ReadString(section, context_key.c_str(), kDefaultContextFormat, value, kContextFormatBytes);
    record->context_format.Assign(value);
    session->AddClass(record.Release());
}

} // namespace

void AfidReadRegistryIni(AfidSession *session, AfidProfile *profile, const char *prefix) {
    const AfidString section(prefix, " ", "Servers");
    char keys[kKeyListBytes] = {};
    profile->ReadString(section.c_str(), nullptr, "", keys, sizeof keys);
    keys[kKeyListBytes - 1] = keys[kKeyListBytes - 2] = 0;
    for (const char *key = keys; *key; key += std::strlen(key) + 1) {
        if (std::strchr(key, '\\'))
            continue;
        // A class that cannot be registered is left out without a word.
        AfidGuarded([&] { RegisterClass(session, profile, section.c_str(), key); });
    }
}

void AfidWriteRegistryCache(AfidSession *session, AfidProfile *profile, const char *path) {
    AfidOwnedObjectGuard<AfidStream> stream(new AfidFileStream(session, path));
    stream->Open(AFID_OPEN_WRITE);
    AfidStreamCloseGuard close(stream.get());
    AfidWriteU32(stream.get(), AFID_CACHE_FORMAT);
    AfidWriteU32(stream.get(), profile->Stamp());
    for (AfidComponentClass *c = session->NextClass(nullptr); c; c = session->NextClass(c)) {
        AfidWriteU8(stream.get(), AFID_CACHE_CLASS);
        c->WriteRecord(stream.get());
    }
    AfidWriteU8(stream.get(), AFID_CACHE_END);
}

void AfidLoadRegistry(AfidSession *session, const char *prefix) {
    AfidOwnedObjectGuard<AfidProfile> profile(new AfidProfile(session));
    char buffer[kPathBytes] = {};
    if (!session->HostRequest(nullptr, AM_GET_TBL_FILE_SPEC, reinterpret_cast<intptr_t>(buffer), 0) || !buffer[0])
        AfidRaise(AFID_ERR_GENERAL);
    buffer[kPathBytes - 1] = 0;
    const AfidString path(buffer);
    if (AfidGuarded([&] { AfidReadRegistryCache(session, profile.get(), path.c_str()); }))
        return;
    AfidReadRegistryIni(session, profile.get(), prefix ? prefix : "");
    if (!AfidGuarded([&] { AfidWriteRegistryCache(session, profile.get(), path.c_str()); })) {
        AfidGuarded([&] {
            AfidFileStream cache(session, path.c_str());
            cache.Remove();
        });
    }
}
