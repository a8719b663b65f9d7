// Descriptors (VIRTUALFILE): the text form, components and comparison.
//
// The descriptor's block holds a header (kVfMagic, a flags byte) and then
// kSlotCount zero-ended texts, one per kept component, in kSlots order; an
// empty text means "none". Components 7 to 10 are kept already split, so
// that a component read answers a pointer into the block. The reader checks
// the whole layout before it answers anything.
#include <cctype>
#include <cstring>
#include <string>

#include "outside/vyback32/store.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/path.h"
#include "vyiso32/vyiso32.h"

namespace vyback {
namespace {

constexpr uint8_t kVfMagic = 0x56;
constexpr uint8_t kFlagRooted = 1; // the path starts at a root ("\x" or "C:\x")
constexpr size_t kHeaderSize = 2;
constexpr uint32_t kSlots[] = {RS_PART_PATH,      RS_PART_DRIVE,     RS_PART_DIRECTORY, RS_PART_NAME,
                               RS_PART_EXTENSION, RS_PART_ARGUMENTS, RS_PART_DISPLAY};
constexpr size_t kSlotCount = sizeof kSlots / sizeof kSlots[0];
constexpr size_t kMaxBlock = kHeaderSize + kSlotCount * RS_PATH_SIZE;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int SlotOf(uint32_t part) {
    for (size_t i = 0; i < kSlotCount; ++i)
        if (kSlots[i] == part)
            return static_cast<int>(i);
    return -1;
}

// Splits a path into drive, directory, name and extension.
void Split(VfParts *p) {
    const std::string &t = p->text[0];
    size_t at = 0;
    p->text[1].clear();
    if (t.size() >= 2 && t[1] == ':' && std::isalpha(static_cast<unsigned char>(t[0]))) {
        p->text[1] = t.substr(0, 1);
        at = 2;
    }
    p->rooted = at < t.size() && IsSeparator(t[at]);
    while (at < t.size() && IsSeparator(t[at]))
        ++at;
    size_t last = t.find_last_of("\\/");
    std::string dir, file;
    if (last == std::string::npos || last < at) {
        file = t.substr(at);
    } else {
        dir = t.substr(at, last - at);
        file = t.substr(last + 1);
    }
    while (!dir.empty() && IsSeparator(dir.back()))
        dir.pop_back();
    size_t dot = file.rfind('.');
    p->text[2] = dir;
    p->text[3] = dot == std::string::npos ? file : file.substr(0, dot);
    p->text[4] = dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

// Puts the path back together from its parts.
void Join(VfParts *p) {
    std::string t;
    if (!p->text[1].empty())
        t = p->text[1] + ":";
    if (!p->text[2].empty() || p->rooted)
        t += "\\";
    if (!p->text[2].empty())
        t += p->text[2] + "\\";
    t += p->text[3];
    if (!p->text[4].empty())
        t += "." + p->text[4];
    p->text[0] = t;
}

} // namespace

bool ReadVf(const VIRTUALFILE *file, VfParts *parts) {
    if (!file || file->kind != RS_VF_KIND || !file->data || file->size < kHeaderSize + kSlotCount ||
        file->size > kMaxBlock)
        return false;
    const auto *b = static_cast<const uint8_t *>(GlobalLock(file->data));
    if (!b)
        return false;
    bool ok = GlobalSize(file->data) >= file->size && b[0] == kVfMagic && (b[1] & ~kFlagRooted) == 0;
    size_t at = kHeaderSize;
    for (size_t i = 0; ok && i < kSlotCount; ++i) {
        const void *end = memchr(b + at, 0, file->size - at);
        if (!end) {
            ok = false;
            break;
        }
        size_t n = static_cast<size_t>(static_cast<const uint8_t *>(end) - (b + at));
        parts->text[i].assign(reinterpret_cast<const char *>(b + at), n);
        parts->offset[i] = at;
        at += n + 1;
    }
    ok = ok && at == file->size;
    parts->rooted = ok && (b[1] & kFlagRooted);
    GlobalUnlock(file->data);
    return ok;
}

bool WriteVf(VIRTUALFILE *file, const VfParts &parts) {
    std::string bytes;
    bytes += static_cast<char>(kVfMagic);
    bytes += static_cast<char>(parts.rooted ? kFlagRooted : 0);
    for (size_t i = 0; i < kSlotCount; ++i) {
        if (parts.text[i].size() >= RS_PATH_SIZE || parts.text[i].find('\0') != std::string::npos)
            return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(RS_PATH_SIZE)), false;
        bytes += parts.text[i];
        bytes += '\0';
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    void *at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        if (block)
            GlobalFree(block);
        return PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(bytes.size())), false;
    }
    memcpy(at, bytes.data(), bytes.size());
    RsReleaseFileName(file);
    file->kind = RS_VF_KIND;
    file->data = block; // stays locked while the descriptor holds it
    file->size = static_cast<uint32_t>(bytes.size());
    return true;
}

bool VfPath(const VIRTUALFILE *file, std::string *linuxPath) {
    VfParts p;
    if (!ReadVf(file, &p) || p.text[0].empty())
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE"), false;
    *linuxPath = KstMapPath(p.text[0].c_str());
    return true;
}

} // namespace vyback

using namespace vyback;

void RsReleaseFileName(VIRTUALFILE *file) {
    if (!file)
        return;
    if (file->data) {
        GlobalUnlock(file->data);
        GlobalFree(file->data);
    }
    file->data = HGLOBAL{};
    file->size = 0;
}

BOOL RsSetFileNameText(VIRTUALFILE *file, DIRCACHE *, LPCSTR text) {
    if (!file || !text || !*text)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    if (strlen(text) >= RS_PATH_SIZE)
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(RS_PATH_SIZE));
    VfParts p;
    p.text[0] = text;
    Split(&p);
    return WriteVf(file, p);
}

int32_t RsGetFileNameText(const VIRTUALFILE *file, LPSTR buffer, uint32_t size) {
    VfParts p;
    if (!ReadVf(file, &p))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE"), -1;
    if (!buffer || p.text[0].size() >= size)
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    memcpy(buffer, p.text[0].c_str(), p.text[0].size() + 1);
    return static_cast<int32_t>(p.text[0].size());
}

BOOL RsGetFileFullName(const VIRTUALFILE *file, uint32_t index, LPSTR buffer) {
    VfParts p;
    if (!buffer || index > 1 || !ReadVf(file, &p))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    const std::string &t =
        index == 1 && !p.text[SlotOf(RS_PART_DISPLAY)].empty() ? p.text[SlotOf(RS_PART_DISPLAY)] : p.text[0];
    memcpy(buffer, t.c_str(), t.size() + 1); // every kept text is shorter than RS_PATH_SIZE
    return TRUE;
}

LPCSTR RsGetNamePart(const VIRTUALFILE *file, uint32_t part) {
    VfParts p;
    if (part > RS_PART_LAST || !ReadVf(file, &p))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE"), RS_PART_ERROR;
    int slot = SlotOf(part);
    if (slot < 0 || p.text[slot].empty())
        return nullptr;
    // The block stays locked while the descriptor holds it, so the address
    // lasts until the descriptor changes.
    const char *b = static_cast<const char *>(GlobalLock(file->data));
    GlobalUnlock(file->data);
    return b ? b + p.offset[slot] : RS_PART_ERROR;
}

BOOL RsSetNamePart(VIRTUALFILE *file, uint32_t part, LPCSTR text) {
    VfParts p;
    int slot = SlotOf(part);
    if (slot < 0 || !ReadVf(file, &p))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    std::string t = text ? text : "";
    if (t.size() >= RS_PATH_SIZE)
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(RS_PATH_SIZE));
    bool pathPart =
        part == RS_PART_DRIVE || part == RS_PART_DIRECTORY || part == RS_PART_NAME || part == RS_PART_EXTENSION;
    if (part == RS_PART_DRIVE && !(t.empty() || (t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0])))))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "drive");
    if (pathPart && part != RS_PART_DIRECTORY && t.find_first_of("\\/") != std::string::npos)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "name part");
    if (part == RS_PART_DIRECTORY) {
        while (!t.empty() && IsSeparator(t.back()))
            t.pop_back();
        size_t lead = 0;
        while (lead < t.size() && IsSeparator(t[lead]))
            ++lead;
        p.rooted = p.rooted || lead > 0 || !t.empty();
        t.erase(0, lead);
    }
    p.text[slot] = t;
    if (part == RS_PART_PATH)
        Split(&p);
    else if (pathPart)
        Join(&p);
    if (p.text[0].size() >= RS_PATH_SIZE)
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(RS_PATH_SIZE));
    return WriteVf(file, p);
}

BOOL RsCompareFiles(const VIRTUALFILE *a, DIRCACHE *, const VIRTUALFILE *b, int32_t *result) {
    std::string pa, pb;
    if (!result || !VfPath(a, &pa) || !VfPath(b, &pb))
        return FALSE;
    *result = pa == pb ? 0 : 1;
    return TRUE;
}

BOOL RsIsDatabaseFile(const VIRTUALFILE *file, int32_t *flag) {
    VfParts p;
    if (!flag || !ReadVf(file, &p))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    *flag = 0;
    return TRUE;
}
