// DDE links (link_dde.h).
#include "chart/data/link_dde.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "chart/data/data_kinds.h"
#include "chart/data/number_text.h"
#include "platform/base/atom.h"
#include "platform/user/dde.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

constexpr UINT kTextFormat = 1; // the clipboard's text format

// The process's DDE client: its instance and the conversations open.
struct DdeClient {
    DWORD instance = 0;
    int32_t conversations = 0;
};

DdeClient &Client() {
    static DdeClient client;
    return client;
}

HCONV Conversation(const ChtLinkServer *server) { return HCONV::FromValue(uint32_t(server->conversation)); }

UINT FormatOf(const ChtLink *link) { return link->format == CHT_LINK_FORMAT_CHART ? kTextFormat : link->format; }

// A string handle of the client's instance, freed with the holder.
struct StringHandle {
    HSZ handle{};
    explicit StringHandle(const char *text) {
        if (Client().instance && text)
            handle = DdeCreateStringHandleA(Client().instance, text, CP_WINANSI);
    }
    ~StringHandle() {
        if (handle)
            DdeFreeStringHandle(Client().instance, handle);
    }
    StringHandle(const StringHandle &) = delete;
    StringHandle &operator=(const StringHandle &) = delete;
};

std::string Text(HSZ handle) {
    char text[256] = "";
    DdeQueryStringA(Client().instance, handle, text, sizeof text, CP_WINANSI);
    return text;
}

// The field receiver: each field becomes a text cell of the link.
struct Delivery {
    ChtRequestFn callback;
    void *context;
};

int32_t DeliverField(uintptr_t user, int32_t, int32_t, ChtFieldPosition *position) {
    const auto *d = reinterpret_cast<const Delivery *>(user);
    ImportCell cell{};
    cell.column = uint16_t(position->field ? position->field - 1 : 0);
    cell.row = uint16_t(position->line ? position->line - 1 : 0);
    cell.type = CHT_IMPORT_TEXT;
    cell.position = position->index;
    cell.value = position->text;
    return d->callback(CHT_REQUEST_CELL, d->context, 2, &cell);
}

// Data of a link handed to its callback; the link is up to date.
void Deliver(ChtLink *link, HDDEDATA data) {
    DWORD size = 0;
    const BYTE *bytes = DdeAccessData(data, &size);
    if (!bytes)
        return;
    const std::string text(reinterpret_cast<const char *>(bytes), strnlen(reinterpret_cast<const char *>(bytes), size));
    DdeUnaccessData(data);
    chLinkDeliverText(text.c_str(), link->callback, link->context);
    link->stamp = 0;
    link->flags &= uint16_t(~CHT_LINK_WAITING);
}

bool Request(ChtLink *link) {
    StringHandle item(link->item);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, Conversation(link->server), item.handle, FormatOf(link),
                                         XTYP_REQUEST, CHT_DDE_TIMEOUT_MS, nullptr);
    if (!data)
        return false;
    Deliver(link, data);
    DdeFreeDataHandle(data);
    return true;
}

bool SameItem(const ChtLink *a, const ChtLink *b) {
    return a->item && b->item && strcasecmp(a->item, b->item) == 0 && FormatOf(a) == FormatOf(b);
}

// Another link of the server runs an advise loop on the same item.
bool ItemAdvised(const ChtLink *link) {
    for (const ChtLink *l = link->server->links; l; l = l->next)
        if (l != link && (l->flags & CHT_LINK_ADVISING) && SameItem(l, link))
            return true;
    return false;
}

bool StartAdvise(ChtLink *link) {
    StringHandle item(link->item);
    if (DdeClientTransaction(nullptr, 0, Conversation(link->server), item.handle, FormatOf(link),
                             XTYP_ADVSTART | XTYPF_ACKREQ, CHT_DDE_TIMEOUT_MS, nullptr))
        return true;
    return ItemAdvised(link);
}

void StopAdvise(ChtLink *link) {
    const bool ran = link->flags & CHT_LINK_ADVISING;
    link->flags &= uint16_t(~CHT_LINK_ADVISING);
    if (!ran || ItemAdvised(link) || !link->server->conversation)
        return;
    StringHandle item(link->item);
    DdeClientTransaction(nullptr, 0, Conversation(link->server), item.handle, FormatOf(link), XTYP_ADVSTOP,
                         CHT_DDE_STOP_TIMEOUT_MS, nullptr);
}

void CloseConversation(ChtLinkServer *server) {
    if (!server->conversation)
        return;
    DdeDisconnect(Conversation(server));
    server->conversation = 0;
    if (Client().conversations > 0)
        Client().conversations -= 1;
}

// Advise data go to every automatic (or waiting) link of every list on
// that topic and item; a closed conversation leaves its server's links
// unconnected.
HDDEDATA CALLBACK ClientCallback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item, HDDEDATA data,
                                 ULONG_PTR, ULONG_PTR) {
    if (type == XTYP_DISCONNECT) {
        for (ChtLinkList *list = chLinkListFirst(); list; list = list->next)
            for (ChtLinkServer *s = list->servers; s; s = s->next)
                if (s->conversation && Conversation(s) == conversation) {
                    s->conversation = 0;
                    if (Client().conversations > 0)
                        Client().conversations -= 1;
                    for (ChtLink *l = s->links; l; l = l->next)
                        l->flags &= uint16_t(~(CHT_LINK_CONNECTED | CHT_LINK_ATTEMPTED | CHT_LINK_ADVISING));
                }
        return HDDEDATA();
    }
    if (type != XTYP_ADVDATA)
        return HDDEDATA();
    const std::string topic_text = Text(topic), item_text = Text(item);
    for (ChtLinkList *list = chLinkListFirst(); list; list = list->next)
        for (ChtLinkServer *s = list->servers; s; s = s->next) {
            if (!s->topic || strcasecmp(s->topic, topic_text.c_str()) != 0)
                continue;
            for (ChtLink *l = s->links; l; l = l->next)
                if (l->item && strcasecmp(l->item, item_text.c_str()) == 0 && FormatOf(l) == format &&
                    (l->flags & CHT_LINK_ACTIVE) && (l->flags & (CHT_LINK_AUTOMATIC | CHT_LINK_WAITING)))
                    Deliver(l, data);
        }
    return HDDEDATA::FromValue(DDE_FACK);
}

bool MakeClient() {
    DdeClient &c = Client();
    if (c.instance)
        return true;
    DWORD instance = 0;
    if (DdeInitializeA(&instance, ClientCallback,
                       APPCMD_CLIENTONLY | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS |
                           CBF_SKIP_CONNECT_CONFIRMS,
                       0) != DMLERR_NO_ERROR)
        return false;
    c.instance = instance;
    return true;
}

bool OpenConversation(ChtLinkServer *server) {
    if (server->conversation)
        return true;
    if (!MakeClient())
        return false;
    StringHandle topic(server->topic);
    HCONV conversation = DdeConnect(Client().instance, HSZ(), topic.handle, nullptr);
    if (!conversation)
        return false;
    DdeSetUserHandle(conversation, QID_SYNC, reinterpret_cast<DWORD_PTR>(server));
    server->conversation = conversation.Value();
    Client().conversations += 1;
    return true;
}

// The first step: the conversation, the advise loop of an automatic link.
bool ConnectOne(ChtLink *link) {
    if (link->stop || !OpenConversation(link->server))
        return false;
    link->flags = uint16_t((link->flags | CHT_LINK_CONNECTED) & ~(CHT_LINK_OLE | CHT_LINK_EXAMINE));
    if (!(link->flags & CHT_LINK_AUTOMATIC)) {
        link->flags |= CHT_LINK_ATTEMPTED | CHT_LINK_WAITING;
        return true;
    }
    if (!StartAdvise(link)) {
        link->flags &= uint16_t(~CHT_LINK_CONNECTED);
        return false;
    }
    link->flags = uint16_t((link->flags | CHT_LINK_ADVISING | CHT_LINK_ATTEMPTED) & ~CHT_LINK_QUEUED);
    return true;
}

} // namespace

int32_t chLinkConnectDde(ChtLink *link, int32_t force) {
    if (!chLinkIsValid(link))
        return CHT_ERR_LINK_CONNECT;
    if (!ConnectOne(link))
        return CHT_ERR_LINK_CONNECT;
    // Forced, every link of the server waits for new data until a request
    // brings it.
    ChtLinkServer *server = link->server;
    if (force)
        for (ChtLink *l = server->links; l; l = l->next)
            l->flags |= CHT_LINK_WAITING;
    if (!Request(link))
        return CHT_ERR_LINK_CONNECT;
    link->flags = uint16_t((link->flags | CHT_LINK_ATTEMPTED) & ~CHT_LINK_EXAMINE);
    for (ChtLink *l = server->links; l; l = l->next) {
        if (l != link && (l->flags & CHT_LINK_ACTIVE) && (force || (l->flags & CHT_LINK_AUTOMATIC)) && ConnectOne(l))
            Request(l);
        if (force || (l->flags & CHT_LINK_QUEUED)) {
            l->flags &= uint16_t(~CHT_LINK_QUEUED);
            if (l->client_word & 1) {
                l->client_word &= uint16_t(~1);
                LMSetLinkActive(l, 0);
            }
        }
    }
    return 0;
}

void chLinkDisconnectDde(ChtLink *link) {
    if (!link || !link->server)
        return;
    StopAdvise(link);
    ChtLinkServer *server = link->server;
    if (!server->conversation)
        return;
    link->flags &= uint16_t(~CHT_LINK_CONNECTED);
    // The conversation stays while another link of the server is connected.
    for (const ChtLink *l = server->links; l; l = l->next)
        if (l != link && (l->flags & CHT_LINK_CONNECTED))
            return;
    CloseConversation(server);
}

bool chLinkAdviseDde(ChtLink *link, bool on) {
    if (!link || !link->server || !link->server->conversation)
        return false;
    if (!on) {
        StopAdvise(link);
        return true;
    }
    if (ConnectOne(link))
        Request(link);
    return link->server->conversation != 0;
}

bool chLinkServerConnected(const ChtLink *link) { return link && link->server && link->server->conversation; }

void chLinkServerGoneDde(ChtLinkServer *server) {
    if (server)
        CloseConversation(server);
}

namespace {
void ReleaseProbeClass();
} // namespace

void chLinkDdeRelease() {
    DdeClient &c = Client();
    if (c.instance && c.conversations == 0) {
        DdeUninitialize(c.instance);
        c.instance = 0;
    }
    ReleaseProbeClass();
}

int32_t chLinkDdeConversations() { return Client().conversations; }

void chLinkDeliverText(const char *text, ChtRequestFn callback, void *context) {
    if (!callback)
        return;
    uint16_t shape[6] = {};
    const int32_t per_page = chTextShape(text, shape);
    ImportCell whole{};
    std::memcpy(&whole.range, shape, sizeof whole.range);
    whole.type = CHT_IMPORT_TEXT;
    callback(CHT_REQUEST_BEGIN, context, 2, &whole);
    Delivery delivery{callback, context};
    const ChtFieldReceiver receiver{DeliverField, reinterpret_cast<uintptr_t>(&delivery)};
    ChtFieldPosition position{};
    position.step = uint16_t(per_page > 0 ? per_page : 1);
    chTextDeliverFields(&receiver, text, &position);
    callback(CHT_REQUEST_END, context, 2, nullptr);
}

// ---- Whether a server runs -------------------------------------------------------

namespace {

constexpr const char *kProbeClass = "ZorvaChart.DDE_Wind";
constexpr uint16_t kProbing = 1; // the probe's state while its initiate goes out

// A probe for a server: the atoms it asks with, and the first window that
// acknowledged them.
struct ServerProbe {
    uint16_t state;
    ATOM application;
    ATOM topic;
    HWND self;
    HWND partner;
};

// The probe under way (probing runs to its end before the call returns).
ServerProbe *g_probe = nullptr;

ServerProbe *ProbeOf(HWND window) { return g_probe && g_probe->self == window ? g_probe : nullptr; }

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ServerProbe *probe = ProbeOf(window);
    if (message == WM_DDE_ACK && probe) {
        const HWND from = HWND::FromValue(uint32_t(wparam));
        const ATOM application = LOWORD(lparam), topic = HIWORD(lparam);
        const bool matches = (probe->state & kProbing) && topic == probe->topic &&
                             (!probe->application || application == probe->application);
        if (matches && !probe->partner)
            probe->partner = from;
        else if (IsWindow(from))
            PostMessageA(from, WM_DDE_TERMINATE, WPARAM(window.Value()), 0);
        if (application)
            GlobalDeleteAtom(application);
        if (topic)
            GlobalDeleteAtom(topic);
        return 0;
    }
    if (message == WM_DDE_INITIATE || message == WM_DDE_TERMINATE)
        return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

BOOL CALLBACK SendInitiate(HWND window, LPARAM lparam) {
    auto *probe = reinterpret_cast<ServerProbe *>(lparam);
    if (window != probe->self)
        SendMessageA(window, WM_DDE_INITIATE, WPARAM(probe->self.Value()),
                     MAKELPARAM(probe->application, probe->topic));
    return TRUE;
}

// Whether this module registered the probe window's class. The class goes
// with the DDE client (chLinkDdeRelease): a class left behind by an engine
// that was unloaded would keep a window procedure that is gone.
bool g_probe_class = false;

bool RegisterProbeClass() {
    if (!g_probe_class) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.cbWndExtra = 4;
        wc.lpszClassName = kProbeClass;
        g_probe_class = RegisterClassA(&wc) != 0;
    }
    return g_probe_class;
}

void ReleaseProbeClass() {
    // Not while a probe window is open (the class would refuse).
    if (g_probe_class && !g_probe && UnregisterClassA(kProbeClass, HINSTANCE()))
        g_probe_class = false;
}

} // namespace

int32_t chLinkServerRunsDde(const char *application, const char *topic) {
    if (!topic || !topic[0] || !RegisterProbeClass())
        return 0;
    const HWND owner = GetActiveWindow();
    const HWND window = CreateWindowExA(0, kProbeClass, "", owner ? WS_CHILD : WS_POPUP, 0, 0, 0, 0, owner, HMENU(),
                                        HINSTANCE(), nullptr);
    if (!window)
        return 0;
    ServerProbe probe{};
    probe.self = window;
    ServerProbe *outer = g_probe;
    g_probe = &probe;
    const char *key = application && application[0] ? chDataKindKey(application) : nullptr;
    probe.application = key && key[0] ? GlobalAddAtomA(key) : ATOM(0);
    probe.topic = GlobalAddAtomA(topic);
    probe.state |= kProbing;
    EnumWindows(SendInitiate, reinterpret_cast<LPARAM>(&probe));
    probe.state &= uint16_t(~kProbing);
    if (probe.application)
        GlobalDeleteAtom(probe.application);
    if (probe.topic)
        GlobalDeleteAtom(probe.topic);
    const bool found = probe.partner && IsWindow(probe.partner);
    // The partner's own terminate, should it answer, finds no window: the
    // probe is gone at once.
    if (found)
        PostMessageA(probe.partner, WM_DDE_TERMINATE, WPARAM(window.Value()), 0);
    g_probe = outer;
    DestroyWindow(window);
    return found ? 1 : 0;
}
