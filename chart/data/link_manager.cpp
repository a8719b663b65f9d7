#include "chart/data/link_manager.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <vector>

#include "chart/core/drawing_state.h"
#include "chart/core/engine.h"
#include "chart/core/unicode.h"
#include "chart/data/data_kinds.h"
#include "chart/data/error_queue.h"
#include "chart/data/link_dde.h"
#include "chart/data/link_text.h"
#include "chart/data/ole_store.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/time.h"
#include "platform/user/input.h"

namespace {

ChtLinkList *g_lists = nullptr;
// Link errors are shown unless the settings turn them off.
bool g_link_errors_disabled = false;
bool g_settings_read = false;
uint32_t g_settings_tick = 0;
bool g_errors_overridden = false;
bool g_saved_disabled = false;
constexpr uint32_t kSettingsPauseMs = 1000;

void ReadLinkErrorSettings() {
    if (g_errors_overridden)
        return;
    const uint32_t now = GetTickCount();
    if (g_settings_read && now - g_settings_tick < kSettingsPauseMs)
        return;
    g_settings_read = true;
    g_settings_tick = now;
    HKEY key{};
    if (RegOpenKeyA(HKEY_CURRENT_USER, kChtChartDebugKey, &key) != ERROR_SUCCESS) {
        g_link_errors_disabled = false;
        return;
    }
    // A value that is missing keeps the setting as it was.
    const auto yes = [key](const char *name, bool *answer) {
        char value[8] = "";
        DWORD size = sizeof value, type = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(value), &size) != ERROR_SUCCESS ||
            type != REG_SZ || size == 0)
            return false;
        *answer = value[0] == 'y' || value[0] == 'Y';
        return true;
    };
    yes("DisableLinkErrors", &g_link_errors_disabled);
    if (bool connect = false; yes("ConnectMissingPoints", &connect))
        chSetConnectMissingPoints(connect ? 1 : 0);
    RegCloseKey(key);
}

constexpr uint32_t kTextBytes = 256;
constexpr uint32_t kRecordTextBytes = 500;
constexpr uint32_t kRecordTextAt = 12;
constexpr uint32_t kSkipBytes = 2048;

char *CopyText(const char *text, size_t n) {
    auto *copy = static_cast<char *>(chMEM_ALLOC(uint32_t(n + 1)));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

uint16_t Invalid(const char *operation) { return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_INVALID_LINK, operation); }

// Shows the newest queued error when asked and allowed, else drops it.
void ShowOrDrop(int32_t display) {
    if (display == 1 && !g_link_errors_disabled)
        chErrorShow(0);
    else
        chErrorDrop(0);
}

// A named data-file kind (not empty, automatic or unknown).
bool FileKind(const char *application) {
    const int32_t index = chDataKindIndex(application);
    return index != CHT_DATAKIND_NONE && index != CHT_DATAKIND_UNKNOWN;
}

bool FileLink(const ChtLink *link) {
    return link->format == CHT_LINK_FORMAT_CHART && FileKind(link->server->application);
}

void Disconnect(ChtLink *link) {
    chLinkDisconnectDde(link);
    link->flags &= uint16_t(~(CHT_LINK_AUTOMATIC | CHT_LINK_WAITING | CHT_LINK_ADVISING));
}

void PutU16(uint8_t *at, uint16_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t *at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}
uint16_t GetU16(const uint8_t *at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t GetU32(const uint8_t *at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

bool ReadAll(ChtStream *stream, void *buffer, int32_t count) {
    return count == 0 || (stream->read && stream->read(stream->user, stream->handle, buffer, count) == count);
}
bool WriteRecord(ChtStream *stream, uint16_t type, const uint8_t *body, uint16_t length) {
    uint8_t head[4];
    PutU16(head, type);
    PutU16(head + 2, length);
    if (!stream->write || stream->write(stream->user, stream->handle, head, 4) != 4)
        return false;
    return length == 0 || stream->write(stream->user, stream->handle, body, length) == length;
}

void BindContext(uint8_t *context, ChtInstance *instance) {
    const auto bits = reinterpret_cast<uint64_t>(instance);
    for (int i = 0; i < 8; ++i)
        context[9 + i] = uint8_t(bits >> (8 * i));
}

// The chart's client context of a link.
uint8_t *MakeContext(ChtLinkList *list, uint32_t id) {
    auto *context = static_cast<uint8_t *>(chMEM_ALLOC(CHT_LINK_CONTEXT_BYTES));
    if (!context)
        return nullptr;
    context[0] = 3;
    PutU32(context + 5, id);
    BindContext(context, list->instance);
    return context;
}

ChtLink *CopyLink(ChtLinkList *list, ChtLink *link, uint16_t keep, const char *operation) {
    if (!chLinkIsValid(link)) {
        Invalid(operation);
        return nullptr;
    }
    char text[kTextBytes] = "";
    if (LMQueryString(link, 1, text, sizeof text) != 0)
        return nullptr;
    return chLinkAdd(list, link->id, text, link->format, uint16_t(link->flags & keep), link->callback);
}

ChtLinkServer *FindOrMakeServer(ChtLinkList *list, char *topic) {
    for (ChtLinkServer *s = list->servers; s; s = s->next)
        if (strcasecmp(s->topic, topic) == 0) {
            chMEM_FREE(topic);
            return s;
        }
    auto *server = static_cast<ChtLinkServer *>(chMEM_ALLOC(sizeof(ChtLinkServer)));
    const char *kind = chDataFileKindOfFile(topic);
    chErrorDrop(0);
    char *application = CopyText(kind ? kind : "", kind ? std::strlen(kind) : 0);
    if (!server || !application) {
        chMEM_FREE(server);
        chMEM_FREE(application);
        chMEM_FREE(topic);
        return nullptr;
    }
    server->list = list;
    server->application = application;
    server->topic = topic;
    server->next = list->servers;
    list->servers = server;
    return server;
}

} // namespace

int32_t chLinkParse(const char *text, char **application, char **topic, char **item) {
    *application = *topic = *item = nullptr;
    const char *bang = text ? std::strchr(text, '!') : nullptr;
    if (!text || std::strlen(text) > CHT_LINK_TEXT_MAX || !bang)
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, text ? text : "");
    *topic = CopyText(text, size_t(bang - text));
    *item = CopyText(bang + 1, std::strlen(bang + 1));
    if (!*topic || !*item) {
        chMEM_FREE(*topic);
        chMEM_FREE(*item);
        *topic = *item = nullptr;
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, text);
    }
    return 0;
}

int32_t chLinkQueryParts(const char *application, const char *topic, const char *item, int32_t kind, char *buffer,
                         uint32_t *size) {
    const char *part = nullptr;
    switch (kind) {
    case 1:
    case 5:
        return chLinkCompose(application, topic, item, buffer, size);
    case 2:
    case 6:
    case 7:
        part = application;
        break;
    case 3:
        part = topic;
        break;
    case 4:
        part = item;
        break;
    default:
        return chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT);
    }
    if (!part)
        part = "";
    const uint32_t needed = uint32_t(std::strlen(part) + 1);
    const uint32_t given = *size;
    *size = needed;
    if (!buffer || given < needed)
        return 1;
    std::memcpy(buffer, part, needed);
    return 0;
}

ChtLinkList *chLinkListFirst() { return g_lists; }

ChtLinkList *chLinkListCreate(ChtInstance *instance, void *ole_context) {
    ReadLinkErrorSettings();
    auto *list = static_cast<ChtLinkList *>(chMEM_ALLOC(sizeof(ChtLinkList)));
    if (!list)
        return nullptr;
    list->instance = instance;
    list->ole_context = ole_context;
    // No OLE link object can be made here: the store's elements stay
    // empty, so it needs no operations on them.
    list->ole_store = ole_context ? chOleLinkStoreCreate(nullptr) : nullptr;
    list->auto_connect = 1;
    list->one = 1;
    list->next = g_lists;
    if (g_lists)
        g_lists->previous = list;
    g_lists = list;
    return list;
}

void chLinkListFree(ChtLinkList *list) {
    if (!list)
        return;
    while (list->servers)
        LMTerminateLink(list->servers->links);
    chOleLinkStoreFree(list->ole_store);
    if (list->previous)
        list->previous->next = list->next;
    else if (g_lists == list)
        g_lists = list->next;
    if (list->next)
        list->next->previous = list->previous;
    chMEM_FREE(list);
}

int32_t chLinkListHasLinks(const ChtLinkList *list) { return list && list->servers ? 1 : 0; }

void chLinkListRefresh(ChtLinkList *list, int32_t display) {
    if (!list)
        return;
    list->refreshing = 1;
    for (ChtLinkServer *s = list->servers; s; s = s->next)
        for (ChtLink *l = s->links; l; l = l->next)
            if (l->flags & CHT_LINK_ACTIVE) {
                l->flags &= uint16_t(~(CHT_LINK_ADVISING | CHT_LINK_RANGE_REPORTED));
                s->flags &= uint16_t(~CHT_SERVER_REPORTED);
            }
    ChtLink *link = LMEnumServers(list, nullptr);
    while (link) {
        ChtLink *next = LMEnumServers(list, link);
        chLinkConnect(link, 1, display);
        link = next;
    }
}

void chLinkListDisconnect(ChtLinkList *list) {
    if (!list)
        return;
    list->refreshing = 0;
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        Disconnect(l);
}

ChtLink *chLinkAdd(ChtLinkList *list, uint32_t id, const char *text, uint16_t format, uint16_t flags,
                   ChtRequestFn callback) {
    if (!list)
        return nullptr;
    char *application = nullptr, *topic = nullptr, *item = nullptr;
    if (chLinkParse(text, &application, &topic, &item) != 0)
        return nullptr;
    auto *link = static_cast<ChtLink *>(chMEM_ALLOC(sizeof(ChtLink)));
    uint8_t *context = MakeContext(list, id);
    ChtLinkServer *server = link && context ? FindOrMakeServer(list, topic) : nullptr;
    if (!server) {
        if (!link || !context)
            chMEM_FREE(topic);
        chMEM_FREE(item);
        chMEM_FREE(link);
        chMEM_FREE(context);
        return nullptr;
    }
    PutU32(context + 1, uint32_t(reinterpret_cast<uintptr_t>(link)));
    link->server = server;
    link->signature = CHT_LINK_SIGNATURE;
    link->flags = uint16_t(flags & ~CHT_LINK_ATTEMPTED);
    link->item = item;
    link->format = format;
    link->callback = callback;
    link->context = context;
    link->retry = 1;
    link->id = id;
    link->next = server->links;
    server->links = link;
    list->modified = 1;
    if ((flags & CHT_LINK_ATTEMPTED) && list->auto_connect)
        chLinkConnect(link, 0, 1);
    return link;
}

ChtLink *chLinkFind(ChtLinkList *list, uint32_t id) {
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        if (l->id == id)
            return l;
    return nullptr;
}

void chLinkRemove(ChtLinkList *list, uint32_t id) {
    ChtLink *link = chLinkFind(list, id);
    if (!link)
        return;
    LMTerminateLink(link);
    list->modified = 1;
}

ChtLink *EnumLinks(ChtLinkList *list, ChtLink *previous) {
    if (!list)
        return nullptr;
    if (!previous)
        return list->servers ? list->servers->links : nullptr;
    if (!chLinkIsValid(previous)) {
        Invalid("EnumLinks");
        return nullptr;
    }
    if (previous->next)
        return previous->next;
    for (ChtLinkServer *s = previous->server->next; s; s = s->next)
        if (s->links)
            return s->links;
    return nullptr;
}

ChtLink *LMEnumServers(ChtLinkList *list, ChtLink *link) {
    if (!list)
        return nullptr;
    ChtLinkServer *from = list->servers;
    if (link) {
        if (!chLinkIsValid(link)) {
            Invalid("LMEnumServers");
            return nullptr;
        }
        from = link->server->next;
    }
    for (ChtLinkServer *s = from; s; s = s->next)
        for (ChtLink *l = s->links; l; l = l->next)
            if (l->flags & CHT_LINK_ACTIVE)
                return l;
    return nullptr;
}

int32_t LMTerminateLink(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("LMTerminateLink");
    Disconnect(link);
    ChtLinkServer *server = link->server;
    ChtLink **at = &server->links;
    while (*at && *at != link)
        at = &(*at)->next;
    if (!*at)
        return Invalid("LMTerminateLink");
    *at = link->next;
    link->signature = 0;
    chMEM_FREE(link->item);
    chMEM_FREE(link->context);
    chMEM_FREE(link);
    if (server->links)
        return 0;
    ChtLinkServer **s = &server->list->servers;
    while (*s && *s != server)
        s = &(*s)->next;
    if (!*s)
        return Invalid("LMTerminateLink");
    *s = server->next;
    chLinkServerGoneDde(server);
    chMEM_FREE(server->application);
    chMEM_FREE(server->topic);
    chMEM_FREE(server);
    return 0;
}

int32_t LMSetLinkActive(ChtLink *link, int32_t on) {
    if (!chLinkIsValid(link))
        return Invalid("LMSetLinkActive");
    if (on) {
        link->flags |= CHT_LINK_ACTIVE;
    } else {
        link->flags &= uint16_t(~CHT_LINK_ACTIVE);
        Disconnect(link);
    }
    return 0;
}

int32_t LMSetLinkAutomatic(ChtLink *link, int32_t on) {
    if (!chLinkIsValid(link))
        return Invalid("LMSetLinkAutomatic");
    if (bool(link->flags & CHT_LINK_AUTOMATIC) == bool(on))
        return 0;
    if (on) {
        link->flags |= CHT_LINK_AUTOMATIC;
        if (link->flags & CHT_LINK_ACTIVE)
            LMQueueLinkUpdate(link);
    } else {
        link->flags &= uint16_t(~CHT_LINK_AUTOMATIC);
    }
    // A DDE link starts or stops its advise loop; the bit stays as asked.
    chLinkAdviseDde(link, on != 0);
    link->flags = uint16_t(on ? link->flags | CHT_LINK_AUTOMATIC : link->flags & ~CHT_LINK_AUTOMATIC);
    return 0;
}

int32_t LMQueueLinkUpdate(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("LMQueueLinkUpdate");
    link->flags = uint16_t((link->flags | CHT_LINK_QUEUED) & ~CHT_LINK_WAITING);
    return 0;
}

int32_t LMQueryStatus(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("LMQueryStatus");
    return link->flags;
}

int32_t LMSetInitialTimeDate(ChtLink *link, uint32_t stamp) {
    if (!chLinkIsValid(link))
        return Invalid("LMSetInitialTimeDate");
    if (stamp)
        link->stamp = stamp;
    return 0;
}

uint32_t LMQueryTimeDate(ChtLink *link) {
    if (!chLinkIsValid(link)) {
        Invalid("LMQueryTimeDate");
        return 0;
    }
    return link->stamp;
}

int32_t LMQueryString(ChtLink *link, int32_t kind, char *buffer, uint32_t size) {
    if (!chLinkIsValid(link))
        return Invalid("LMQueryString");
    return chLinkQueryParts(link->server->application, link->server->topic, link->item, kind, buffer, &size);
}

bool chLinkIsValid(const ChtLink *link) { return link && link->signature == CHT_LINK_SIGNATURE; }

uint32_t chLinkRecordSize() { return CHT_LINK_RECORD_SIZE; }

namespace {
// A link made ready to connect: an active link not yet attempted is no
// longer connected, and a file link is marked for the file path. No OLE
// link object can be made here, so none is asked for.
void PrepareLink(ChtLink *link) {
    if ((link->flags & CHT_LINK_ACTIVE) && !(link->flags & CHT_LINK_ATTEMPTED))
        link->flags &= uint16_t(~(CHT_LINK_CONNECTED | CHT_LINK_OLE));
    if (FileLink(link))
        link->flags |= CHT_LINK_EXAMINE;
}

// A link that could not be connected: its retry word cleared and 1109
// queued once per server. Whether it was queued now.
bool ReportNotConnected(ChtLink *link) {
    ChtLinkServer *server = link->server;
    link->retry = 0;
    if (server->flags & CHT_SERVER_REPORTED)
        return false;
    server->flags |= CHT_SERVER_REPORTED;
    chErrorQueue3(CHT_ERRKIND_INFORMATION, CHT_ERR_LINK_CONNECT, server->application, server->topic, link->item);
    return true;
}
} // namespace

int32_t chLinkConnect(ChtLink *link, int32_t force, int32_t display) {
    if (!chLinkIsValid(link))
        return Invalid("chLinkConnect");
    ChtLinkServer *server = link->server;
    // A stored OLE link keeps its record as it is: no OLE link object can be
    // made here, which is told once per server.
    if (link->flags & CHT_LINK_OLE) {
        if (!(server->flags & CHT_SERVER_REPORTED)) {
            server->flags |= CHT_SERVER_REPORTED;
            chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_OLE_UNAVAILABLE);
            ShowOrDrop(display);
        }
        return CHT_ERR_OLE_UNAVAILABLE;
    }
    // No OLE link objects answer here: a DDE server of the topic is asked
    // first, then a file link is left to the file path, and any other link
    // fails to connect (told only once the DDE server did not answer).
    PrepareLink(link);
    if (!(link->flags & CHT_LINK_ACTIVE))
        return CHT_ERR_LINK_CONNECT;
    const uint16_t automatic = link->flags & CHT_LINK_AUTOMATIC;
    const int32_t dde = chLinkConnectDde(link, force);
    if (!chLinkServerConnected(link))
        link->flags = uint16_t((link->flags & ~CHT_LINK_AUTOMATIC) | automatic);
    if (dde == 0)
        return 0;
    if (link->retry && FileLink(link))
        return chLinkUpdateFromFile(link, force, display);
    if (ReportNotConnected(link))
        ShowOrDrop(display);
    return CHT_ERR_LINK_CONNECT;
}

int32_t LMInitializeLink(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("LMInitializeLink");
    PrepareLink(link);
    if (FileLink(link))
        return 0;
    ReportNotConnected(link);
    return CHT_ERR_LINK_CONNECT;
}

int32_t chLinkUpdateFromFile(ChtLink *link, int32_t force, int32_t display) {
    if (!chLinkIsValid(link))
        return Invalid("chLinkUpdateFromFile");
    ChtLinkServer *server = link->server;
    if (!link->retry || !FileKind(server->application))
        return 1;
    int32_t exists = 0;
    chDataFileChanged(server->application, server->topic, 0, &exists);
    if (!exists) {
        if (!(server->flags & CHT_SERVER_REPORTED)) {
            server->flags |= CHT_SERVER_REPORTED;
            chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_LINK_FILE_MISSING, server->topic);
            ShowOrDrop(display);
        }
        for (ChtLink *l = server->links; l; l = l->next)
            l->flags = uint16_t((l->flags | CHT_LINK_EXAMINE | CHT_LINK_ATTEMPTED | CHT_LINK_ADVISING) &
                                ~(CHT_LINK_CONNECTED | CHT_LINK_WAITING | CHT_LINK_OLE | CHT_LINK_QUEUED));
        return CHT_ERR_LINK_FILE_MISSING;
    }
    for (ChtLink *l = server->links; l; l = l->next)
        l->flags = uint16_t((l->flags | CHT_LINK_CONNECTED | CHT_LINK_EXAMINE | CHT_LINK_ATTEMPTED) & ~CHT_LINK_OLE);

    // Which links read this time: forced, queued, or automatic ones whose
    // file changed since they last read it.
    DataFileHandle *handle = nullptr;
    int32_t result = 0;
    for (ChtLink *l = server->links; l; l = l->next) {
        l->reading = 0;
        if (!(l->flags & CHT_LINK_ACTIVE) || l->format != CHT_LINK_FORMAT_CHART)
            continue;
        if (!force && !(l->flags & (CHT_LINK_QUEUED | CHT_LINK_WAITING)) &&
            chDataFileChanged(server->application, server->topic, l->stamp, nullptr)) {
            if (l->flags & CHT_LINK_AUTOMATIC)
                l->flags |= CHT_LINK_QUEUED;
            else
                l->flags |= CHT_LINK_WAITING;
        }
        if (!force && !(l->flags & CHT_LINK_QUEUED))
            continue;
        l->reading = 1;
        if (!handle && result == 0) {
            result = chDataFileOpen(server->application, server->topic, &handle);
            if (result != 0) {
                handle = nullptr;
                ShowOrDrop(display);
            }
        }
        if (handle && chDataFileAddRequestText(handle, l->item, l->context, l->callback) != 0) {
            chErrorDrop(0);
            if (!(l->flags & CHT_LINK_RANGE_REPORTED)) {
                l->flags |= CHT_LINK_RANGE_REPORTED;
                chErrorQueue3(CHT_ERRKIND_HAND, CHT_ERR_LINK_RANGE, server->application, server->topic, l->item);
                ShowOrDrop(display);
            }
        }
    }
    uint32_t stamp = 0;
    if (handle) {
        const int32_t read = chDataFileRead(handle, &stamp);
        chDataFileClose(handle);
        if (read != 0) {
            ShowOrDrop(display);
            result = read;
        }
    }
    for (ChtLink *l = server->links; l; l = l->next) {
        if (!l->reading)
            continue;
        l->reading = 0;
        l->flags &= uint16_t(~(CHT_LINK_QUEUED | CHT_LINK_WAITING));
        if (l->client_word & 1) {
            l->client_word &= uint16_t(~1);
            LMSetLinkActive(l, 0);
        } else if (!(l->flags & CHT_LINK_RANGE_REPORTED) && result == 0) {
            l->stamp = stamp;
        }
    }
    return result;
}

int32_t GetLinkRecord(ChtLink *link, uint8_t *record, uint32_t size, ChtLinkConvertFn convert) {
    if (!chLinkIsValid(link))
        return Invalid("GetLinkRecord");
    char text[kTextBytes] = "";
    char stored[kRecordTextBytes] = "";
    if (!record || size < CHT_LINK_RECORD_SIZE || LMQueryString(link, 5, text, sizeof text) != 0) {
        chErrorDrop(0);
        return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_LINK_RECORD, "GetLinkRecord");
    }
    if (convert) {
        if (convert(stored, kRecordTextBytes, text) != 0)
            return chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_BAD_RANGE_TEXT, text);
    } else {
        std::memcpy(stored, text, sizeof text);
    }
    std::memset(record, 0, CHT_LINK_RECORD_SIZE);
    PutU32(record, link->stamp);
    PutU16(record + 4, link->format);
    PutU16(record + 6, link->flags);
    PutU32(record + 8, link->id);
    std::memcpy(record + kRecordTextAt, stored, kRecordTextBytes);
    return 0;
}

int32_t chLinkListSave(ChtStream *stream, ChtLinkList *list, ChtLinkConvertFn convert) {
    const uint8_t version[2] = {1, 0};
    if (!stream || !list || !WriteRecord(stream, CHT_REC_LINKS_HEADER, version, 2))
        return 1;
    uint8_t record[CHT_LINK_RECORD_SIZE];
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        if (GetLinkRecord(l, record, sizeof record, convert) != 0 ||
            !WriteRecord(stream, CHT_REC_LINK, record, CHT_LINK_RECORD_SIZE))
            return 1;
    return WriteRecord(stream, CHT_REC_LINKS_END, nullptr, 0) ? 0 : 1;
}

int32_t chLinkListLoad(ChtStream *stream, ChtLinkList *list, ChtLinkConvertFn convert, ChtRequestFn callback) {
    if (!stream || !list)
        return 1;
    // The records are kept until the end record and added last first: the
    // list then enumerates them in the order they were saved.
    std::vector<std::array<uint8_t, CHT_LINK_RECORD_SIZE>> records;
    uint8_t body[kSkipBytes];
    for (;;) {
        uint8_t head[4];
        if (!ReadAll(stream, head, 4))
            return 1;
        const uint16_t type = GetU16(head);
        uint16_t length = GetU16(head + 2);
        if (type == CHT_REC_LINKS_END) {
            if (length != 0)
                return 1;
            break;
        }
        if (type == CHT_REC_LINKS_HEADER) {
            if (length != 2 || !ReadAll(stream, body, 2) || GetU16(body) != 1)
                return 1;
            continue;
        }
        if (type != CHT_REC_LINK) {
            // Another record: skipped by its length, a piece at a time.
            while (length) {
                const uint16_t piece = length < kSkipBytes ? length : uint16_t(kSkipBytes);
                if (!ReadAll(stream, body, piece))
                    return 1;
                length = uint16_t(length - piece);
            }
            continue;
        }
        // A record that does not fill its slot exactly, or whose text does
        // not end inside it, is refused (1111).
        if (length != CHT_LINK_RECORD_SIZE) {
            chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_LINK_RECORD, "chLinkListLoad");
            return 1;
        }
        if (!ReadAll(stream, body, CHT_LINK_RECORD_SIZE))
            return 1;
        if (!std::memchr(body + kRecordTextAt, 0, kRecordTextBytes)) {
            chErrorQueue1(CHT_ERRKIND_HAND, CHT_ERR_LINK_RECORD, "chLinkListLoad");
            return 1;
        }
        records.emplace_back();
        std::memcpy(records.back().data(), body, CHT_LINK_RECORD_SIZE);
    }
    for (size_t i = records.size(); i-- > 0;) {
        const uint8_t *record = records[i].data();
        const char *stored = reinterpret_cast<const char *>(record + kRecordTextAt);
        char text[kTextBytes] = "";
        if (convert) {
            if (convert(text, sizeof text, stored) != 0 || !std::memchr(text, 0, sizeof text))
                continue;
        } else {
            chBoundedCopy(text, stored, kTextBytes - 1);
        }
        const uint16_t flags = uint16_t(GetU16(record + 6) & ~CHT_LINK_ATTEMPTED);
        ChtLink *link = chLinkAdd(list, GetU32(record + 8), text, GetU16(record + 4), flags, callback);
        if (link)
            LMSetInitialTimeDate(link, GetU32(record));
        else
            chErrorDrop(0);
    }
    chLinkListRefresh(list, 1);
    list->modified = 0;
    return 0;
}

ChtLinkList *chLinkListCopy(ChtLinkList *source, ChtInstance *instance, void *ole_context) {
    ChtLinkList *list = chLinkListCreate(instance, ole_context);
    if (!list)
        return nullptr;
    for (ChtLink *l = EnumLinks(source, nullptr); l; l = EnumLinks(source, l))
        ChLMCopyLink(list, l);
    list->modified = 0;
    return list;
}

void chLinkListSetInstance(ChtLinkList *list, ChtInstance *instance) {
    if (!list)
        return;
    list->instance = instance;
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        if (l->context && l->context[0] == 3)
            BindContext(l->context, instance);
}

namespace {
void SetActiveWhere(ChtLinkList *list, int32_t on, bool attempted) {
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        if (bool(l->flags & CHT_LINK_ATTEMPTED) == attempted && !(l->flags & CHT_LINK_ACTIVE)) {
            if (on)
                l->flags |= CHT_LINK_ACTIVE;
            else
                l->flags &= uint16_t(~CHT_LINK_ACTIVE);
        }
}
bool Hidden(const ChtLink *link) { return link->state & (1 << 1 | 1 << 10); }
} // namespace

void chLinkListSetAllActive(ChtLinkList *list, int32_t on) { SetActiveWhere(list, on, true); }
void chLinkListSetUnconnectedActive(ChtLinkList *list, int32_t on) { SetActiveWhere(list, on, false); }

int32_t chLinkListCountFormat(ChtLinkList *list, uint16_t format) {
    int32_t n = 0;
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        if (!Hidden(l) && (format == 0 || l->format == format))
            ++n;
    return n;
}

ChtLink *chLinkListNextWithContext(ChtLinkList *list, ChtLink *link, uint8_t **context) {
    ChtLink *next = EnumLinks(list, link);
    while (next && Hidden(next))
        next = EnumLinks(list, next);
    if (context)
        *context = next ? next->context : nullptr;
    return next;
}

int32_t chLinkListAnyHidden(ChtLinkList *list) {
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        if (Hidden(l))
            return 1;
    return 0;
}

ChtLink *ChLMCopyLink(ChtLinkList *list, ChtLink *link) {
    return CopyLink(list, link, CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC, "ChLMCopyLink");
}

ChtLink *LMCopyLink(ChtLinkList *list, ChtLink *link) { return CopyLink(list, link, CHT_LINK_ACTIVE, "LMCopyLink"); }

int32_t chLinkGetText(ChtLinkList *list, uint32_t id, int32_t kind, char *buffer, uint32_t *size) {
    ChtLink *link = chLinkFind(list, id);
    if (!link) {
        if (*size == 0) {
            *size = 1;
            return 7;
        }
        if (buffer)
            buffer[0] = 0;
        return 2;
    }
    const int32_t result =
        chLinkQueryParts(link->server->application, link->server->topic, link->item, kind, buffer, size);
    chErrorDrop(0);
    return result == 0 ? 2 : 7;
}

void chLinkSetClientWord(ChtLinkList *list, uint32_t id, uint16_t value) {
    if (ChtLink *link = chLinkFind(list, id))
        link->client_word = value;
}

uint16_t chLinkGetClientWord(ChtLinkList *list, uint32_t id) {
    ChtLink *link = chLinkFind(list, id);
    return link ? link->client_word : 0;
}

int32_t LMQueryStringLength(ChtLink *link, int32_t kind) {
    if (!chLinkIsValid(link))
        return Invalid("LMQueryStringLength");
    uint32_t size = 0;
    chLinkQueryParts(link->server->application, link->server->topic, link->item, kind, nullptr, &size);
    return size ? int32_t(size - 1) : 0;
}

int32_t LMQueryFormat(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("LMQueryFormat");
    return link->format;
}

ChtRequestFn LMQueryCallback(ChtLink *link) {
    if (!chLinkIsValid(link)) {
        Invalid("LMQueryCallback");
        return nullptr;
    }
    return link->callback;
}

uint8_t *LMQueryClientContext(ChtLink *link) {
    if (!chLinkIsValid(link)) {
        Invalid("LMQueryClientContext");
        return nullptr;
    }
    return link->context;
}

int32_t LMSetStatus(ChtLink *link, uint16_t status) {
    if (!chLinkIsValid(link))
        return Invalid("LMSetStatus");
    link->flags = status;
    if (status & CHT_LINK_ADVISING)
        link->server->flags |= CHT_SERVER_REPORTED;
    return 0;
}

uint16_t chLinkRetryWord(const ChtLink *link) { return chLinkIsValid(link) ? link->retry : 0; }

void chLinkSetRetryWord(ChtLink *link, uint16_t value) {
    if (chLinkIsValid(link))
        link->retry = value;
}

void chLinkErrorsSuppress(int32_t on) {
    if (on && !g_errors_overridden) {
        g_saved_disabled = g_link_errors_disabled;
        g_errors_overridden = true;
        g_link_errors_disabled = true;
    } else if (!on && g_errors_overridden) {
        g_link_errors_disabled = g_saved_disabled;
        g_errors_overridden = false;
    }
}

bool chLinkErrorsDisabled() { return g_link_errors_disabled; }

ChtLink *LMEditLink(ChtLinkList *list, uint32_t id, const char *text, uint16_t format, int32_t automatic,
                    ChtRequestFn callback, ChtLink *old_link) {
    if (old_link && !chLinkIsValid(old_link)) {
        Invalid("LMEditLink");
        return nullptr;
    }
    if (old_link) {
        if (!callback)
            callback = old_link->callback;
        if (!format)
            format = old_link->format;
    }
    ChtLink *link = nullptr;
    if (text && text[0])
        link = chLinkAdd(list, id, text, format, uint16_t(CHT_LINK_ACTIVE | (automatic ? CHT_LINK_AUTOMATIC : 0)),
                         callback);
    if (!link)
        return old_link;
    if (old_link) {
        if (!automatic)
            LMQueueLinkUpdate(link);
        LMTerminateLink(old_link);
    }
    return link;
}

ChtLink *chLinkAddEdited(ChtLinkList *list, uint32_t id, const char *text, uint16_t format, uint16_t flags,
                         ChtRequestFn callback) {
    if (!list || !text || !text[0])
        return nullptr;
    ChtLink *link = chLinkAdd(list, id, text, format, uint16_t(flags & ~CHT_LINK_ATTEMPTED), callback);
    if (link && (flags & CHT_LINK_ATTEMPTED) && list->auto_connect && chLinkConnect(link, 0, 1) != 0) {
        LMTerminateLink(link);
        return nullptr;
    }
    return link;
}

int32_t chLinkTextRange(const char *text, CellRange *range) {
    char *application = nullptr, *topic = nullptr, *item = nullptr;
    int32_t result = chLinkParse(text, &application, &topic, &item);
    if (result == 0)
        result = chDataFileResolveRange(nullptr, item, range);
    chMEM_FREE(topic);
    chMEM_FREE(item);
    if (result != 0)
        chErrorDrop(0);
    return result;
}

int32_t ServerOnLine(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("ServerOnLine");
    // Only a list with an OLE link store asks; no OLE link object runs
    // here, so a DDE server of the topic decides.
    const ChtLinkServer *server = link->server;
    if (!server->list || !server->list->ole_store)
        return 0;
    return chLinkServerRunsDde(server->application, server->topic);
}

namespace {
// A server came on line: the lists being refreshed that hold another
// server of its topic connect their first active link of it again.
void ReconnectOtherLists(const ChtLinkServer *online) {
    const char *topic = online->topic;
    if (!topic)
        return;
    for (ChtLinkList *list = g_lists; list; list = list->next) {
        if (!list->refreshing)
            continue;
        for (ChtLinkServer *s = list->servers; s; s = s->next) {
            if (s == online || !s->topic || strcasecmp(s->topic, topic) != 0)
                continue;
            ChtLink *first = s->links;
            while (first && !(first->flags & CHT_LINK_ACTIVE))
                first = first->next;
            if (first)
                chLinkConnect(first, 0, 0);
            break;
        }
    }
}
} // namespace

int32_t LMOpenServer(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("LMOpenServer");
    const uint16_t open = link->flags & CHT_LINK_OPEN_SERVER;
    link->flags |= CHT_LINK_OPEN_SERVER;
    chLinkConnect(link, 1, 0);
    if (chLinkIsValid(link))
        link->flags = uint16_t((link->flags & ~CHT_LINK_OPEN_SERVER) | open);
    chErrorDrop(0);
    if (chLinkIsValid(link) && ServerOnLine(link) == 1)
        ReconnectOtherLists(link->server);
    return 0;
}

int32_t LMActivateInPlaceServer(ChtLink *link) {
    if (!chLinkIsValid(link))
        return Invalid("LMActivateInPlaceServer");
    const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const HWND captured = SetCapture(GetActiveWindow());
    LMOpenServer(link);
    if (!captured)
        ReleaseCapture();
    SetCursor(before);
    return 0;
}

ChtLink *chLinkAddUnicode(ChtLinkList *list, uint32_t id, const uint16_t *text, uint16_t format, uint16_t flags,
                          ChtRequestFn callback) {
    if (!text || !text[0])
        return nullptr;
    char ansi[kTextBytes] = "";
    chUniToAnsi(ansi, sizeof ansi, text);
    return chLinkAdd(list, id, ansi, format, flags, callback);
}

int32_t chLinkTextIsReadable(int32_t flag, const uint16_t *text) {
    if (!flag || !text || !text[0])
        return 0;
    char ansi[kTextBytes] = "";
    chUniToAnsi(ansi, sizeof ansi, text);
    char *application = nullptr, *topic = nullptr, *item = nullptr;
    int32_t readable = 0;
    DataFileHandle *handle = nullptr;
    if (chLinkParse(ansi, &application, &topic, &item) == 0 && chDataFileOpen("", topic, &handle) == 0) {
        CellRange range{};
        readable = chDataFileResolveRange(handle, item, &range) == 0 ? 1 : 0;
        chDataFileClose(handle);
    }
    chMEM_FREE(topic);
    chMEM_FREE(item);
    chErrorDrop(0);
    return readable;
}
