// The DDE management calls within the process. Instances, string handles,
// conversations and data handles live in tables under one lock, which is
// never held while a callback runs. A callback runs on its instance's
// thread: directly when that is the calling thread, else through a message
// sent to the instance's hidden window. Advise data are queued for the
// client instance and handed over when its thread looks at its queue.
#include "platform/user/dde.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/atom.h"
#include "platform/base/handle_table.h"
#include "platform/kernel/thread.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

// Messages of the instance windows.
constexpr UINT kCallMsg = WM_USER + 1;   // lParam: a Call to run here
constexpr UINT kAdviseMsg = WM_USER + 2; // queued advise data are due
constexpr DWORD kMaxData = 0x10000000;   // a data handle holds at most this many bytes

struct Advice {
    uint32_t conv;
    uint32_t topic, item;
    UINT fmt;
    bool nodata;
    std::vector<BYTE> bytes;
};

struct Inst {
    DWORD id = 0;
    PFNCALLBACK cb = nullptr;
    DWORD flags = 0;
    DWORD tid = 0;
    HWND window;
    UINT last_error = 0;
    bool filter = false;
    std::vector<uint32_t> services;
    std::map<uint32_t, int> strings; // string handles this instance holds, with counts
    std::deque<Advice> advices;      // advise data waiting for the callback
};

struct Str {
    std::string text;
    std::string key; // lower case
    int refs = 0;
};

struct Link {
    uint32_t item;
    UINT fmt;
    UINT flags; // XTYPF_NODATA, XTYPF_ACKREQ
};

struct Conv {
    uint32_t self = 0, partner = 0;
    DWORD inst = 0;
    bool client = false;
    uint32_t service = 0, topic = 0;
    DWORD_PTR user = 0;
    std::vector<Link> links; // on the server's side
};

struct Data {
    DWORD inst = 0;
    std::vector<BYTE> bytes;
    UINT fmt = 0;
    uint32_t item = 0;
    bool appowned = false;
};

struct State {
    std::recursive_mutex mu;
    std::map<DWORD, std::shared_ptr<Inst>> insts;
    DWORD next_inst = 1;
    kst::HandleTable<Str> strs;
    std::map<std::string, uint32_t> by_key;
    kst::HandleTable<Conv> convs;
    kst::HandleTable<Data> data;
};

template <class T> std::vector<uint32_t> Ids(const kst::HandleTable<T> &t) {
    std::vector<uint32_t> ids;
    t.ForEach([&](uint32_t id, const std::shared_ptr<T> &) { ids.push_back(id); });
    return ids;
}

State &G() {
    static auto *s = new State;
    return *s;
}
using Lock = std::lock_guard<std::recursive_mutex>;

std::string Lower(const std::string &s) {
    std::string out = s;
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::shared_ptr<Inst> FindInst(DWORD id) {
    Lock lock(G().mu);
    auto it = G().insts.find(id);
    return it == G().insts.end() ? nullptr : it->second;
}

std::shared_ptr<Inst> FindInstByWindow(HWND h) {
    Lock lock(G().mu);
    for (auto &[id, in] : G().insts)
        if (in->window == h)
            return in;
    return nullptr;
}

void SetError(DWORD id, UINT err) {
    Lock lock(G().mu);
    if (auto in = FindInst(id))
        in->last_error = err;
}

// String references (under the lock).
void StrAddRef(uint32_t h) {
    if (auto s = G().strs.Get(h))
        s->refs++;
}
void StrRelease(uint32_t h) {
    auto s = G().strs.Get(h);
    if (!s || --s->refs > 0)
        return;
    G().by_key.erase(s->key);
    G().strs.Remove(h);
}

// ---------------------------------------------------------------- callbacks

struct Call {
    PFNCALLBACK cb;
    UINT type, fmt;
    HCONV conv;
    HSZ h1, h2;
    HDDEDATA data;
    ULONG_PTR d1, d2;
};

HDDEDATA RunCall(const Call &c) { return c.cb(c.type, c.fmt, c.conv, c.h1, c.h2, c.data, c.d1, c.d2); }

// Runs an instance's callback on its thread (null when it is gone).
HDDEDATA Callback(DWORD inst, UINT type, UINT fmt, HCONV conv, HSZ h1, HSZ h2, HDDEDATA data, ULONG_PTR d1,
                  ULONG_PTR d2) {
    auto in = FindInst(inst);
    if (!in || !in->cb)
        return HDDEDATA();
    Call c{in->cb, type, fmt, conv, h1, h2, data, d1, d2};
    if (in->tid == GetCurrentThreadId())
        return RunCall(c);
    return HDDEDATA::FromValue(
        static_cast<uint32_t>(SendMessageA(in->window, kCallMsg, 0, reinterpret_cast<LPARAM>(&c))));
}

HDDEDATA NewData(DWORD inst, const BYTE *src, size_t n, UINT fmt, uint32_t item, bool appowned) {
    auto d = std::make_shared<Data>();
    d->inst = inst;
    d->bytes.assign(n, 0);
    if (src && n)
        std::memcpy(d->bytes.data(), src, n);
    d->bytes.reserve(n + 1); // DdeAccessData answers a real pointer even for no bytes
    d->fmt = fmt;
    d->item = item;
    d->appowned = appowned;
    return HDDEDATA::FromValue(G().data.Add(d));
}

// The bytes of a handle a callback returned, which is freed unless the
// application owns it.
bool TakeReturned(HDDEDATA h, std::vector<BYTE> *out) {
    auto d = G().data.Get(h.Value());
    if (!d)
        return false;
    *out = d->bytes;
    if (!d->appowned)
        G().data.Remove(h.Value());
    return true;
}

void DeliverAdvices(DWORD inst) {
    for (;;) {
        Advice a;
        {
            Lock lock(G().mu);
            auto in = FindInst(inst);
            if (!in || in->advices.empty())
                return;
            a = std::move(in->advices.front());
            in->advices.pop_front();
        }
        if (G().convs.Get(a.conv)) {
            HDDEDATA h = a.nodata ? HDDEDATA() : NewData(inst, a.bytes.data(), a.bytes.size(), a.fmt, a.item, false);
            Callback(inst, XTYP_ADVDATA, a.fmt, HCONV::FromValue(a.conv), HSZ::FromValue(a.topic),
                     HSZ::FromValue(a.item), h, 0, 0);
            if (h)
                G().data.Remove(h.Value());
        }
        Lock lock(G().mu);
        StrRelease(a.topic);
        StrRelease(a.item);
    }
}

// A raw WM_DDE_INITIATE (application and topic atoms) reaching the
// instance's window: a server that has the name registered and whose
// callback takes the topic acknowledges, so that a program looking for
// servers window by window finds it. Conversations themselves are held
// through the DDE management calls only.
void AnswerInitiate(HWND self, HWND client, ATOM app, ATOM topic_atom) {
    auto in = FindInstByWindow(self);
    if (!in || (in->flags & (APPCMD_CLIENTONLY | CBF_FAIL_CONNECTIONS)) || !topic_atom || !IsWindow(client))
        return;
    char app_name[256] = {}, topic_name[256] = {};
    if (app)
        GlobalGetAtomNameA(app, app_name, sizeof app_name);
    if (!GlobalGetAtomNameA(topic_atom, topic_name, sizeof topic_name))
        return;
    HSZ topic = DdeCreateStringHandleA(in->id, topic_name, CP_WINANSI);
    std::vector<std::pair<uint32_t, std::string>> names;
    {
        Lock lock(G().mu);
        for (uint32_t sv : in->services)
            if (auto str = G().strs.Get(sv); str && (!app || str->key == Lower(app_name)))
                names.emplace_back(sv, str->text);
    }
    for (const auto &[sv, text] : names) {
        HDDEDATA ok = Callback(in->id, XTYP_CONNECT, 0, HCONV(), topic, HSZ::FromValue(sv), HDDEDATA(), 0, 0);
        if (!ok)
            continue;
        ATOM a = GlobalAddAtomA(text.c_str()), t = GlobalAddAtomA(topic_name);
        SendMessageA(client, WM_DDE_ACK, static_cast<WPARAM>(self.Value()), MAKELPARAM(a, t));
    }
    if (topic)
        DdeFreeStringHandle(in->id, topic);
}

LRESULT CALLBACK InstProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DDE_INITIATE:
        AnswerInitiate(h, HWND::FromValue(static_cast<uint32_t>(wp)), LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_DDE_TERMINATE: {
        // The partner of a raw exchange ends it: answered in kind.
        HWND partner = HWND::FromValue(static_cast<uint32_t>(wp));
        if (IsWindow(partner))
            PostMessageA(partner, WM_DDE_TERMINATE, static_cast<WPARAM>(h.Value()), 0);
        return 0;
    }
    case kCallMsg:
        return static_cast<LRESULT>(RunCall(*reinterpret_cast<const Call *>(lp)).Value());
    case kAdviseMsg:
        DeliverAdvices(static_cast<DWORD>(wp));
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

HWND MakeInstWindow() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = InstProc;
        wc.lpszClassName = "#DDEInstance";
        KstUserRegisterSystemClass(&wc);
    });
    return CreateWindowExA(0, "#DDEInstance", "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
}

// Removes a conversation and its partner; the partner's instance hears of
// it. Returns false when hConv is not a conversation.
bool EndConversation(uint32_t self) {
    std::shared_ptr<Conv> c, p;
    {
        Lock lock(G().mu);
        c = G().convs.Remove(self);
        if (!c)
            return false;
        p = G().convs.Remove(c->partner);
        for (auto &conv : {c, p})
            if (conv) {
                StrRelease(conv->service);
                StrRelease(conv->topic);
                for (const Link &l : conv->links)
                    StrRelease(l.item);
            }
    }
    if (p) {
        auto pin = FindInst(p->inst);
        if (pin && !(pin->flags & CBF_SKIP_DISCONNECTS))
            Callback(p->inst, XTYP_DISCONNECT, 0, HCONV::FromValue(p->self), HSZ(), HSZ(), HDDEDATA(), 0,
                     p->inst == c->inst);
    }
    return true;
}

std::vector<uint32_t> ConversationsOf(DWORD inst) {
    std::vector<uint32_t> out;
    Lock lock(G().mu);
    for (uint32_t id : Ids(G().convs))
        if (auto c = G().convs.Get(id); c && c->inst == inst)
            out.push_back(id);
    return out;
}

void Notify(DWORD from, UINT type, uint32_t service) {
    std::vector<std::shared_ptr<Inst>> others;
    {
        Lock lock(G().mu);
        for (auto &[id, in] : G().insts)
            if (id != from)
                others.push_back(in);
    }
    DWORD skip = type == XTYP_REGISTER ? CBF_SKIP_REGISTRATIONS : CBF_SKIP_UNREGISTRATIONS;
    for (auto &in : others)
        if (!(in->flags & skip))
            Callback(in->id, type, 0, HCONV(), HSZ::FromValue(service), HSZ::FromValue(service), HDDEDATA(), 0, 0);
}

} // namespace

// ---------------------------------------------------------------- instances

UINT DdeInitializeA(LPDWORD pid, PFNCALLBACK cb, DWORD cmd, DWORD) {
    if (!pid || !cb)
        return DMLERR_INVALIDPARAMETER;
    if (*pid) { // a new set of flags for an instance of this thread
        Lock lock(G().mu);
        auto in = FindInst(*pid);
        if (!in || in->tid != GetCurrentThreadId())
            return DMLERR_INVALIDPARAMETER;
        in->flags = cmd;
        in->filter = in->filter || (cmd & APPCMD_FILTERINITS);
        return DMLERR_NO_ERROR;
    }
    HWND window = MakeInstWindow();
    if (!window)
        return DMLERR_SYS_ERROR;
    auto in = std::make_shared<Inst>();
    in->cb = cb;
    in->flags = cmd;
    in->tid = GetCurrentThreadId();
    in->window = window;
    in->filter = (cmd & APPCMD_FILTERINITS) != 0;
    Lock lock(G().mu);
    in->id = G().next_inst++;
    G().insts[in->id] = in;
    *pid = in->id;
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD id) {
    auto in = FindInst(id);
    if (!in)
        return FALSE;
    for (uint32_t c : ConversationsOf(id))
        EndConversation(c);
    DdeNameService(id, HSZ(), HSZ(), DNS_UNREGISTER);
    {
        Lock lock(G().mu);
        for (auto &[h, n] : in->strings)
            for (int i = 0; i < n; ++i)
                StrRelease(h);
        in->strings.clear();
        for (const Advice &a : in->advices) {
            StrRelease(a.topic);
            StrRelease(a.item);
        }
        in->advices.clear();
        for (uint32_t d : Ids(G().data))
            if (auto data = G().data.Get(d); data && data->inst == id)
                G().data.Remove(d);
        G().insts.erase(id);
    }
    if (in->tid == GetCurrentThreadId())
        DestroyWindow(in->window);
    else
        PostMessageA(in->window, WM_CLOSE, 0, 0);
    return TRUE;
}

UINT DdeGetLastError(DWORD id) {
    Lock lock(G().mu);
    auto in = FindInst(id);
    if (!in)
        return DMLERR_DLL_NOT_INITIALIZED;
    UINT e = in->last_error;
    in->last_error = 0;
    return e;
}

// ---------------------------------------------------------------- strings

HSZ DdeCreateStringHandleA(DWORD id, LPCSTR psz, int) {
    Lock lock(G().mu);
    auto in = FindInst(id);
    if (!in)
        return HSZ();
    if (!psz || !*psz || std::strlen(psz) > 255) {
        in->last_error = DMLERR_INVALIDPARAMETER;
        return HSZ();
    }
    std::string key = Lower(psz);
    uint32_t h;
    auto it = G().by_key.find(key);
    if (it != G().by_key.end()) {
        h = it->second;
    } else {
        auto s = std::make_shared<Str>();
        s->text = psz;
        s->key = key;
        h = G().strs.Add(s);
        if (!h) {
            in->last_error = DMLERR_MEMORY_ERROR;
            return HSZ();
        }
        G().by_key[key] = h;
    }
    StrAddRef(h);
    in->strings[h]++;
    return HSZ::FromValue(h);
}

BOOL DdeFreeStringHandle(DWORD id, HSZ hsz) {
    Lock lock(G().mu);
    auto in = FindInst(id);
    if (!in)
        return FALSE;
    auto it = in->strings.find(hsz.Value());
    if (it == in->strings.end()) {
        in->last_error = DMLERR_INVALIDPARAMETER;
        return FALSE;
    }
    if (--it->second == 0)
        in->strings.erase(it);
    StrRelease(hsz.Value());
    return TRUE;
}

BOOL DdeKeepStringHandle(DWORD id, HSZ hsz) {
    Lock lock(G().mu);
    auto in = FindInst(id);
    if (!in || !G().strs.Get(hsz.Value()))
        return FALSE;
    StrAddRef(hsz.Value());
    in->strings[hsz.Value()]++;
    return TRUE;
}

DWORD DdeQueryStringA(DWORD id, HSZ hsz, LPSTR psz, DWORD cch, int) {
    Lock lock(G().mu);
    auto s = G().strs.Get(hsz.Value());
    if (!FindInst(id) || !s)
        return 0;
    if (!psz)
        return static_cast<DWORD>(s->text.size());
    if (cch == 0)
        return 0;
    size_t n = std::min<size_t>(s->text.size(), cch - 1);
    std::memcpy(psz, s->text.data(), n);
    psz[n] = '\0';
    return static_cast<DWORD>(n);
}

int DdeCmpStringHandles(HSZ a, HSZ b) {
    if (a == b)
        return 0;
    if (!a || !b)
        return a ? 1 : -1;
    Lock lock(G().mu);
    auto sa = G().strs.Get(a.Value()), sb = G().strs.Get(b.Value());
    std::string ka = sa ? sa->key : std::string(), kb = sb ? sb->key : std::string();
    int r = ka.compare(kb);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// ---------------------------------------------------------------- services

HDDEDATA DdeNameService(DWORD id, HSZ hsz1, HSZ, UINT cmd) {
    auto in = FindInst(id);
    if (!in)
        return HDDEDATA();
    if (in->flags & APPCMD_CLIENTONLY) {
        SetError(id, DMLERR_DLL_USAGE);
        return HDDEDATA();
    }
    if ((cmd & DNS_REGISTER) && (cmd & DNS_UNREGISTER)) {
        SetError(id, DMLERR_INVALIDPARAMETER);
        return HDDEDATA();
    }
    std::vector<uint32_t> gone;
    bool added = false;
    {
        Lock lock(G().mu);
        if (cmd & DNS_FILTERON)
            in->filter = true;
        if (cmd & DNS_FILTEROFF)
            in->filter = false;
        if (cmd & DNS_REGISTER) {
            if (!hsz1 || !G().strs.Get(hsz1.Value())) {
                in->last_error = DMLERR_INVALIDPARAMETER;
                return HDDEDATA();
            }
            if (std::find(in->services.begin(), in->services.end(), hsz1.Value()) == in->services.end()) {
                in->services.push_back(hsz1.Value());
                StrAddRef(hsz1.Value());
                added = true;
            }
        }
        if (cmd & DNS_UNREGISTER) {
            for (uint32_t s : in->services)
                if (!hsz1 || s == hsz1.Value())
                    gone.push_back(s);
            in->services.erase(std::remove_if(in->services.begin(), in->services.end(),
                                              [&](uint32_t s) { return !hsz1 || s == hsz1.Value(); }),
                               in->services.end());
            for (uint32_t s : gone)
                StrAddRef(s); // held through the notification below
        }
    }
    if (added)
        Notify(id, XTYP_REGISTER, hsz1.Value());
    for (uint32_t s : gone) {
        Notify(id, XTYP_UNREGISTER, s);
        Lock lock(G().mu);
        StrRelease(s); // the notification's
        StrRelease(s); // the registration's
    }
    return HDDEDATA::FromValue(1);
}

// ---------------------------------------------------------------- conversations

HCONV DdeConnect(DWORD id, HSZ service, HSZ topic, PCONVCONTEXT cc) {
    auto me = FindInst(id);
    if (!me)
        return HCONV();
    if (!topic) {
        SetError(id, DMLERR_INVALIDPARAMETER);
        return HCONV();
    }
    std::vector<std::shared_ptr<Inst>> servers;
    {
        Lock lock(G().mu);
        for (auto &[sid, in] : G().insts)
            servers.push_back(in);
    }
    for (auto &srv : servers) {
        if ((srv->flags & (APPCMD_CLIENTONLY | CBF_FAIL_CONNECTIONS)) ||
            (srv->id == id && (srv->flags & CBF_FAIL_SELFCONNECTIONS)))
            continue;
        // The names the server is asked about: the one asked for, or with
        // no service every name it has registered.
        std::vector<uint32_t> names;
        {
            Lock lock(G().mu);
            if (service) {
                bool has =
                    std::find(srv->services.begin(), srv->services.end(), service.Value()) != srv->services.end();
                if (has || !srv->filter)
                    names.push_back(service.Value());
            } else {
                names = srv->services;
                if (names.empty() && !srv->filter)
                    names.push_back(0);
            }
        }
        for (uint32_t name : names) {
            HDDEDATA ok = Callback(srv->id, XTYP_CONNECT, 0, HCONV(), topic, HSZ::FromValue(name), HDDEDATA(),
                                   reinterpret_cast<ULONG_PTR>(cc), srv->id == id);
            if (!ok)
                continue;
            auto sc = std::make_shared<Conv>(), cl = std::make_shared<Conv>();
            {
                Lock lock(G().mu);
                if (!FindInst(srv->id) || !FindInst(id))
                    return HCONV();
                sc->inst = srv->id;
                cl->inst = id;
                cl->client = true;
                sc->service = cl->service = name;
                sc->topic = cl->topic = topic.Value();
                sc->self = G().convs.Add(sc);
                cl->self = G().convs.Add(cl);
                if (!sc->self || !cl->self) {
                    G().convs.Remove(sc->self);
                    G().convs.Remove(cl->self);
                    me->last_error = DMLERR_MEMORY_ERROR;
                    return HCONV();
                }
                sc->partner = cl->self;
                cl->partner = sc->self;
                for (int i = 0; i < 2; ++i) {
                    StrAddRef(name);
                    StrAddRef(topic.Value());
                }
            }
            if (!(srv->flags & CBF_SKIP_CONNECT_CONFIRMS))
                Callback(srv->id, XTYP_CONNECT_CONFIRM, 0, HCONV::FromValue(sc->self), topic, HSZ::FromValue(name),
                         HDDEDATA(), 0, srv->id == id);
            if (!G().convs.Get(cl->self)) { // the server hung up at once
                SetError(id, DMLERR_NO_CONV_ESTABLISHED);
                return HCONV();
            }
            return HCONV::FromValue(cl->self);
        }
    }
    SetError(id, DMLERR_NO_CONV_ESTABLISHED);
    return HCONV();
}

BOOL DdeDisconnect(HCONV h) { return EndConversation(h.Value()) ? TRUE : FALSE; }

BOOL DdeSetUserHandle(HCONV h, DWORD, DWORD_PTR user) {
    Lock lock(G().mu);
    auto c = G().convs.Get(h.Value());
    if (!c)
        return FALSE;
    c->user = user;
    return TRUE;
}

UINT DdeQueryConvInfo(HCONV h, DWORD, PCONVINFO info) {
    if (!info || info->cb < sizeof(CONVINFO))
        return 0;
    Lock lock(G().mu);
    auto c = G().convs.Get(h.Value());
    if (!c)
        return 0;
    auto p = G().convs.Get(c->partner);
    auto me = FindInst(c->inst);
    auto other = p ? FindInst(p->inst) : nullptr;
    CONVINFO out{};
    out.cb = sizeof out;
    out.hUser = c->user;
    out.hConvPartner = HCONV::FromValue(c->partner);
    out.hszSvcPartner = HSZ::FromValue(c->service);
    out.hszServiceReq = HSZ::FromValue(c->service);
    out.hszTopic = HSZ::FromValue(c->topic);
    out.wStatus = ST_CONNECTED | ST_ISLOCAL | (c->client ? ST_CLIENT : 0) |
                  ((c->links.empty() && (!p || p->links.empty())) ? 0 : ST_ADVISE);
    out.wLastError = me ? me->last_error : 0;
    out.hwnd = me ? me->window : HWND();
    out.hwndPartner = other ? other->window : HWND();
    *info = out;
    return sizeof out;
}

// ---------------------------------------------------------------- transactions

HDDEDATA DdeClientTransaction(LPBYTE pdata, DWORD cb, HCONV h, HSZ item, UINT fmt, UINT type, DWORD timeout,
                              LPDWORD result) {
    if (result)
        *result = 0;
    std::shared_ptr<Conv> c, s;
    std::shared_ptr<Inst> srv;
    std::vector<BYTE> bytes;
    {
        Lock lock(G().mu);
        c = G().convs.Get(h.Value());
        if (!c || !c->client)
            return HDDEDATA();
        s = G().convs.Get(c->partner);
        srv = s ? FindInst(s->inst) : nullptr;
        if (cb == 0xFFFFFFFFu) { // pData is a data handle, taken over
            HDDEDATA given = HDDEDATA::FromValue(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pdata)));
            auto d = G().data.Remove(given.Value());
            if (!d) {
                if (auto in = FindInst(c->inst))
                    in->last_error = DMLERR_INVALIDPARAMETER;
                return HDDEDATA();
            }
            bytes = std::move(d->bytes);
        } else if (pdata && cb) {
            if (cb > kMaxData)
                return HDDEDATA();
            bytes.assign(pdata, pdata + cb);
        }
    }
    if (!s || !srv) {
        SetError(c->inst, DMLERR_SERVER_DIED);
        return HDDEDATA();
    }
    if (timeout == TIMEOUT_ASYNC) {
        SetError(c->inst, DMLERR_INVALIDPARAMETER);
        return HDDEDATA();
    }
    UINT base = type & (XCLASS_MASK | XTYP_MASK);
    bool self = srv->id == c->inst;
    HCONV sconv = HCONV::FromValue(s->self);
    HSZ topic = HSZ::FromValue(s->topic);
    auto refused = [&](UINT err) {
        SetError(c->inst, err);
        return HDDEDATA();
    };
    switch (base) {
    case XTYP_REQUEST: {
        if ((srv->flags & CBF_FAIL_REQUESTS) || !item)
            return refused(DMLERR_NOTPROCESSED);
        HDDEDATA r = Callback(srv->id, XTYP_REQUEST, fmt, sconv, topic, item, HDDEDATA(), 0, self);
        std::vector<BYTE> got;
        Lock lock(G().mu);
        if (!r || !TakeReturned(r, &got))
            return refused(DMLERR_NOTPROCESSED);
        if (result)
            *result = DDE_FACK;
        return NewData(c->inst, got.data(), got.size(), fmt, item.Value(), false);
    }
    case XTYP_EXECUTE:
    case XTYP_POKE: {
        UINT fail = base == XTYP_EXECUTE ? CBF_FAIL_EXECUTES : CBF_FAIL_POKES;
        if ((srv->flags & fail) || (base == XTYP_POKE && !item))
            return refused(DMLERR_NOTPROCESSED);
        HDDEDATA d;
        {
            Lock lock(G().mu);
            d = NewData(srv->id, bytes.data(), bytes.size(), fmt, item.Value(), false);
        }
        HDDEDATA r = Callback(srv->id, base, fmt, sconv, topic, base == XTYP_POKE ? item : HSZ(), d, 0, self);
        G().data.Remove(d.Value());
        DWORD flags = r.Value() & 0xFFFF;
        if (result)
            *result = flags;
        if (!(flags & DDE_FACK))
            return refused((flags & DDE_FBUSY) ? DMLERR_BUSY : DMLERR_NOTPROCESSED);
        return HDDEDATA::FromValue(1);
    }
    case XTYP_ADVSTART: {
        if ((srv->flags & CBF_FAIL_ADVISES) || !item)
            return refused(DMLERR_NOTPROCESSED);
        HDDEDATA r = Callback(srv->id, XTYP_ADVSTART, fmt, sconv, topic, item, HDDEDATA(), 0, self);
        if (!r)
            return refused(DMLERR_NOTPROCESSED);
        Lock lock(G().mu);
        auto live = G().convs.Get(s->self);
        if (!live)
            return refused(DMLERR_SERVER_DIED);
        UINT flags = type & (XTYPF_NODATA | XTYPF_ACKREQ);
        auto it = std::find_if(live->links.begin(), live->links.end(),
                               [&](const Link &l) { return l.item == item.Value() && l.fmt == fmt; });
        if (it != live->links.end()) {
            it->flags = flags;
        } else {
            live->links.push_back(Link{item.Value(), fmt, flags});
            StrAddRef(item.Value());
        }
        if (result)
            *result = DDE_FACK;
        return HDDEDATA::FromValue(1);
    }
    case XTYP_ADVSTOP: {
        bool found = false;
        {
            Lock lock(G().mu);
            auto live = G().convs.Get(s->self);
            if (live)
                for (auto it = live->links.begin(); it != live->links.end(); ++it)
                    if (it->item == item.Value() && it->fmt == fmt) {
                        live->links.erase(it);
                        found = true;
                        break;
                    }
        }
        if (!found)
            return refused(DMLERR_NOTPROCESSED);
        Callback(srv->id, XTYP_ADVSTOP, fmt, sconv, topic, item, HDDEDATA(), 0, self);
        Lock lock(G().mu);
        StrRelease(item.Value());
        if (result)
            *result = DDE_FACK;
        return HDDEDATA::FromValue(1);
    }
    }
    return refused(DMLERR_INVALIDPARAMETER);
}

BOOL DdePostAdvise(DWORD id, HSZ topic, HSZ item) {
    auto in = FindInst(id);
    if (!in)
        return FALSE;
    struct Due {
        uint32_t sconv, cconv;
        DWORD client;
        uint32_t topic;
        Link link;
    };
    std::vector<Due> due;
    {
        Lock lock(G().mu);
        for (uint32_t cid : Ids(G().convs)) {
            auto c = G().convs.Get(cid);
            if (!c || c->inst != id || c->client || (topic && c->topic != topic.Value()))
                continue;
            auto p = G().convs.Get(c->partner);
            if (!p)
                continue;
            for (const Link &l : c->links)
                if (!item || l.item == item.Value())
                    due.push_back(Due{cid, p->self, p->inst, c->topic, l});
        }
    }
    for (size_t i = 0; i < due.size(); ++i) {
        const Due &d = due[i];
        if (!G().convs.Get(d.sconv))
            continue;
        HDDEDATA r = Callback(id, XTYP_ADVREQ, d.link.fmt, HCONV::FromValue(d.sconv), HSZ::FromValue(d.topic),
                              HSZ::FromValue(d.link.item), HDDEDATA(), due.size() - i - 1, 0);
        Advice a{d.cconv, d.topic, d.link.item, d.link.fmt, (d.link.flags & XTYPF_NODATA) != 0, {}};
        HWND to;
        {
            Lock lock(G().mu);
            if (!r || !TakeReturned(r, &a.bytes))
                continue; // nothing to send
            auto client = FindInst(d.client);
            if (!client || !G().convs.Get(d.cconv))
                continue;
            StrAddRef(a.topic);
            StrAddRef(a.item);
            client->advices.push_back(std::move(a));
            to = client->window;
        }
        PostMessageA(to, kAdviseMsg, d.client, 0);
    }
    return TRUE;
}

// ---------------------------------------------------------------- data

HDDEDATA DdeCreateDataHandle(DWORD id, LPBYTE src, DWORD cb, DWORD off, HSZ item, UINT fmt, UINT cmd) {
    Lock lock(G().mu);
    auto in = FindInst(id);
    if (!in)
        return HDDEDATA();
    if (cb > kMaxData) {
        in->last_error = DMLERR_MEMORY_ERROR;
        return HDDEDATA();
    }
    HDDEDATA h = NewData(id, src ? src + off : nullptr, cb, fmt, item.Value(), (cmd & HDATA_APPOWNED) != 0);
    if (!h)
        in->last_error = DMLERR_MEMORY_ERROR;
    return h;
}

LPBYTE DdeAccessData(HDDEDATA h, LPDWORD size) {
    auto d = G().data.Get(h.Value());
    if (!d)
        return nullptr;
    if (size)
        *size = static_cast<DWORD>(d->bytes.size());
    return d->bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA h) { return G().data.Get(h.Value()) ? TRUE : FALSE; }

DWORD DdeGetData(HDDEDATA h, LPBYTE dst, DWORD max, DWORD off) {
    auto d = G().data.Get(h.Value());
    if (!d || off > d->bytes.size())
        return 0;
    if (!dst)
        return static_cast<DWORD>(d->bytes.size());
    size_t n = std::min<size_t>(max, d->bytes.size() - off);
    if (n)
        std::memcpy(dst, d->bytes.data() + off, n);
    return static_cast<DWORD>(n);
}

BOOL DdeFreeDataHandle(HDDEDATA h) { return G().data.Remove(h.Value()) ? TRUE : FALSE; }
