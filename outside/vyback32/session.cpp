// Sessions (one per book window), their directory caches, log-on, and what
// the installation offers.
#include <cstdlib>
#include <cstring>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

namespace vyback {
namespace {

constexpr char kDefaultUser[] = "User";

_tagSESSION *Known(SESSION *session) {
    State &s = Global();
    for (auto &k : s.sessions)
        if (k.get() == session)
            return k.get();
    return nullptr;
}

} // namespace

State &Global() {
    static State state;
    return state;
}

std::string CurrentUser() {
    for (const char *name : {"KESTRANE_USER", "USER", "LOGNAME"}) {
        const char *v = std::getenv(name);
        if (v && *v)
            return v;
    }
    return kDefaultUser;
}

MEMFILE *OpenBookAt(const std::string &linuxPath) {
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    for (MEMFILE *f : s.open)
        if (f->path == linuxPath)
            return f;
    return nullptr;
}

} // namespace vyback

using namespace vyback;

BOOL RsMakeSureSession(HWND window, SESSION **slot) {
    if (!slot)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "session");
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    if (*slot) {
        if (!Known(*slot))
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "session");
        return TRUE;
    }
    auto session = std::make_unique<_tagSESSION>();
    session->window = window;
    session->cache.session = session.get();
    *slot = session.get();
    s.sessions.push_back(std::move(session));
    return TRUE;
}

BOOL RsFreeSession(SESSION *session) {
    State &s = Global();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    for (auto it = s.sessions.begin(); it != s.sessions.end(); ++it) {
        if (it->get() == session) {
            s.sessions.erase(it);
            return TRUE;
        }
    }
    return PlReportError(RS_ERROR_BAD_ARGUMENT, "session");
}

BOOL RsLogOn(HWND, uint32_t) { return TRUE; }
BOOL RsLogOff(HWND) { return TRUE; }

DIRCACHE *RsNewSessionObject(SESSION *session) {
    std::lock_guard<std::recursive_mutex> hold(Global().lock);
    if (!Known(session))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "session"), nullptr;
    ++session->cache.takes;
    return &session->cache;
}

BOOL RsReleaseSessionObject(DIRCACHE *cache) {
    std::lock_guard<std::recursive_mutex> hold(Global().lock);
    if (!cache || !Known(cache->session) || cache->takes <= 0)
        return PlReportError(PL_ERROR_LIST);
    --cache->takes;
    return TRUE;
}

int32_t RsGetUserName(DIRCACHE *cache, LPSTR buffer, uint32_t size) {
    {
        std::lock_guard<std::recursive_mutex> hold(Global().lock);
        if (!cache || !Known(cache->session) || cache->takes <= 0)
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "session"), -1;
    }
    std::string user = CurrentUser();
    if (!buffer || user.size() >= size)
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    memcpy(buffer, user.c_str(), user.size() + 1);
    return static_cast<int32_t>(user.size());
}

BOOL RsIsSessionUsable(SESSION *session) {
    std::lock_guard<std::recursive_mutex> hold(Global().lock);
    return Known(session) != nullptr;
}

BOOL RsSetSessionFile(SESSION *session, MEMFILE *file) {
    std::lock_guard<std::recursive_mutex> hold(Global().lock);
    if (!Known(session))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "session");
    session->file = file;
    return TRUE;
}

MEMFILE *RsGetSessionFile(SESSION *session) {
    std::lock_guard<std::recursive_mutex> hold(Global().lock);
    return Known(session) ? session->file : nullptr;
}

BOOL RsQueryCapability(uint32_t) { return FALSE; }
BOOL RsHasFeature(uint32_t) { return FALSE; }
BOOL RsAttachNameEdit(HWND edit, DIRCACHE *, uint32_t) {
    return edit ? TRUE : PlReportError(RS_ERROR_BAD_ARGUMENT, "edit");
}
BOOL RsChooseDatabase(DIRCACHE *, HWND, int32_t) { return PlReportError(RS_ERROR_FAILED); }
BOOL RsGetDataDirectory(LPSTR buffer, uint32_t size) {
    if (buffer && size)
        buffer[0] = '\0';
    return PlReportError(RS_ERROR_FAILED);
}
int32_t RsAreReplicas(MEMFILE *, MEMFILE *) { return RS_NOT_REPLICAS; }
BOOL RsImportIntoDatabase(MEMFILE *, const VIRTUALFILE *) { return PlReportError(RS_ERROR_FAILED); }
int32_t RsGetStorageMode(void) { return RS_STORAGE_PLATFORM; }
