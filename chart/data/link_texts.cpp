// More of the link texts (link_texts.h).
#include "chart/data/link_texts.h"

#include <cstring>
#include <string>

#include "chart/core/engine.h"
#include "chart/core/unicode.h"
#include "chart/data/data_file.h"
#include "chart/data/error_queue.h"
#include "chart/data/link_text.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"

namespace {

constexpr uint32_t kLinkPartBytes = 256;

// The texts of a clipboard block, cut at its end.
std::string BlockText(HANDLE data, size_t *length) {
    const HGLOBAL block = HGLOBAL::FromValue(data.Value());
    const auto *bytes = static_cast<const char *>(GlobalLock(block));
    if (!bytes)
        return std::string();
    const std::string text(bytes, GlobalSize(block));
    GlobalUnlock(block);
    if (length)
        *length = text.size();
    return text;
}

// The clipboard's link as its three parts; false without one.
bool ClipboardLink(std::string *application, std::string *topic, std::string *item, std::string *whole) {
    if (!OpenClipboard(HWND()))
        return false;
    bool found = false;
    if (HANDLE own = GetClipboardData(CHT_CLIPBOARD_OWN_LINK)) {
        *whole = BlockText(own, nullptr).c_str(); // up to its terminator
        found = true;
    } else {
        for (const char *name : {"ObjectLink", "Link"}) {
            HANDLE data = GetClipboardData(RegisterClipboardFormatA(name));
            if (!data)
                continue;
            const std::string bytes = BlockText(data, nullptr);
            char parts[3][CHT_LINK_PART_BYTES];
            if (!chSplitLinkBlock(bytes.data(), bytes.size(), parts))
                break; // no link: the block lacks its terminators
            *application = parts[0];
            *topic = parts[1];
            *item = parts[2];
            found = true;
            break;
        }
    }
    CloseClipboard();
    return found;
}

} // namespace

bool chSplitLinkBlock(const char *bytes, size_t size, char parts[3][CHT_LINK_PART_BYTES]) {
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const void *end = bytes && at < size ? std::memchr(bytes + at, 0, size - at) : nullptr;
        if (!end)
            return false;
        const size_t length = size_t(static_cast<const char *>(end) - (bytes + at));
        const size_t kept = length < CHT_LINK_PART_BYTES - 1 ? length : CHT_LINK_PART_BYTES - 1;
        std::memcpy(parts[i], bytes + at, kept);
        parts[i][kept] = 0;
        at += length + 1;
    }
    return true;
}

int32_t chLinkTextWithRange(const char *link_text, const CellRange *range, char *buffer, uint32_t size) {
    char *application = nullptr, *topic = nullptr, *item = nullptr;
    int32_t result = chLinkParse(link_text, &application, &topic, &item);
    DataFileHandle *handle = nullptr;
    if (result == 0)
        result = chDataFileMake("", topic, &handle);
    char text[kLinkPartBytes] = "";
    uint32_t room = sizeof text;
    if (result == 0)
        result = chDataFileQueryText(handle, 4, range, text, &room);
    if (result == 0) {
        uint32_t given = size;
        result = chLinkCompose(nullptr, topic, text, buffer, &given);
    }
    chDataFileClose(handle);
    chMEM_FREE(topic);
    chMEM_FREE(item);
    return result;
}

int32_t chLinkTextFromClipboard(int32_t kind, char *buffer, uint32_t *size) {
    std::string application, topic, item, whole;
    if (!size)
        return 1;
    if (!ClipboardLink(&application, &topic, &item, &whole))
        return chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_NO_CLIPBOARD_LINK);
    if (whole.empty())
        return chLinkQueryParts(application.c_str(), topic.c_str(), item.c_str(), kind, buffer, size);
    if (kind == 1) {
        const uint32_t needed = uint32_t(whole.size() + 1);
        const uint32_t given = *size;
        *size = needed;
        if (!buffer || given < needed)
            return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, whole.c_str());
        std::memcpy(buffer, whole.c_str(), needed);
        return 0;
    }
    char *a = nullptr, *t = nullptr, *i = nullptr;
    if (const int32_t bad = chLinkParse(whole.c_str(), &a, &t, &i))
        return bad;
    const int32_t result = chLinkQueryParts(a, t, i, kind, buffer, size);
    chMEM_FREE(t);
    chMEM_FREE(i);
    return result;
}

int32_t LMQueryUniString(ChtLink *link, int32_t kind, uint16_t *buffer, uint32_t *size) {
    if (!chLinkIsValid(link))
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_INVALID_LINK, "LMQueryUniString");
    if (!size)
        return 1;
    char text[kLinkPartBytes * 2] = "";
    if (LMQueryString(link, kind, text, sizeof text) != 0)
        return 1;
    const uint32_t needed = 2 * (uint32_t(std::strlen(text)) + 1);
    const uint32_t given = *size;
    *size = needed;
    if (!buffer || given < needed)
        return 1;
    std::memset(buffer, 0, needed);
    chAnsiToUni(buffer, needed, text);
    return 0;
}

int32_t LMSetClientContext(ChtLink *link, uint8_t *context) {
    if (!chLinkIsValid(link))
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_INVALID_LINK, "LMSetClientContext");
    if (link->context != context)
        chMEM_FREE(link->context);
    link->context = context;
    return 0;
}
