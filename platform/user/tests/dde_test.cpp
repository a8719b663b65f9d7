// DDE within the process: string and data handles, a server with a
// registered name, a client's conversation with requests, executes, pokes
// and an advise loop, on one thread and across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/atom.h"
#include "platform/kernel/thread.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

std::string Text(DWORD inst, HSZ h) {
    char buf[64] = {};
    DdeQueryStringA(inst, h, buf, sizeof buf, CP_WINANSI);
    return buf;
}

std::string DataText(HDDEDATA h) {
    DWORD n = 0;
    LPBYTE p = DdeAccessData(h, &n);
    std::string s =
        p ? std::string(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), n)) : "";
    DdeUnaccessData(h);
    return s;
}

// The server: topic "System", item "Value" (text), executes logged.
struct Server {
    DWORD inst = 0;
    HSZ service, topic, item;
    std::string value = "1";
    std::vector<std::string> log;
    std::atomic<DWORD> callback_thread{0};
} *g_server = nullptr;

HDDEDATA CALLBACK ServerCb(UINT type, UINT fmt, HCONV, HSZ h1, HSZ h2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    Server &s = *g_server;
    s.callback_thread = GetCurrentThreadId();
    switch (type) {
    case XTYP_CONNECT:
        // Only this service (the call says which one is asked for) and topic.
        return HDDEDATA::FromValue(DdeCmpStringHandles(h2, s.service) == 0 && DdeCmpStringHandles(h1, s.topic) == 0);
    case XTYP_CONNECT_CONFIRM:
        s.log.push_back("confirm " + Text(s.inst, h1));
        return HDDEDATA();
    case XTYP_DISCONNECT:
        s.log.push_back("disconnect");
        return HDDEDATA();
    case XTYP_REQUEST:
    case XTYP_ADVREQ:
        if (DdeCmpStringHandles(h2, s.item) != 0 || fmt != CF_TEXT)
            return HDDEDATA();
        return DdeCreateDataHandle(s.inst, reinterpret_cast<LPBYTE>(s.value.data()),
                                   static_cast<DWORD>(s.value.size() + 1), 0, h2, CF_TEXT, 0);
    case XTYP_EXECUTE: {
        DWORD n = 0;
        LPBYTE p = DdeAccessData(data, &n);
        if (!p)
            return HDDEDATA();
        s.log.push_back("execute " +
                        std::string(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), n)));
        DdeUnaccessData(data);
        return HDDEDATA::FromValue(DDE_FACK);
    }
    case XTYP_POKE:
        // A new value: every client linked to it hears of it.
        s.value = DataText(data);
        DdePostAdvise(s.inst, s.topic, s.item);
        return HDDEDATA::FromValue(DDE_FACK);
    case XTYP_ADVSTART:
        return HDDEDATA::FromValue(DdeCmpStringHandles(h2, s.item) == 0);
    case XTYP_ADVSTOP:
        s.log.push_back("advstop " + Text(s.inst, h2));
        return HDDEDATA();
    }
    return HDDEDATA();
}

void StartServer(Server &s) {
    g_server = &s;
    ASSERT_EQ(
        static_cast<UINT>(DMLERR_NO_ERROR),
        DdeInitializeA(&s.inst, ServerCb, APPCMD_FILTERINITS | CBF_FAIL_SELFCONNECTIONS | CBF_SKIP_REGISTRATIONS, 0));
    s.service = DdeCreateStringHandleA(s.inst, "ALMERON200", CP_WINANSI);
    s.topic = DdeCreateStringHandleA(s.inst, "System", CP_WINANSI);
    s.item = DdeCreateStringHandleA(s.inst, "Value", CP_WINANSI);
    ASSERT_TRUE(DdeNameService(s.inst, s.service, HSZ(), DNS_REGISTER | DNS_FILTERON));
}

void StopServer(Server &s) {
    DdeNameService(s.inst, s.service, HSZ(), DNS_UNREGISTER);
    for (HSZ h : {s.service, s.topic, s.item})
        DdeFreeStringHandle(s.inst, h);
    EXPECT_TRUE(DdeUninitialize(s.inst));
}

DWORD g_client = 0;
std::vector<std::string> g_client_log;

HDDEDATA CALLBACK ClientCb(UINT type, UINT, HCONV, HSZ h1, HSZ h2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    switch (type) {
    case XTYP_REGISTER:
        g_client_log.push_back("register " + Text(g_client, h1));
        break;
    case XTYP_UNREGISTER:
        g_client_log.push_back("unregister " + Text(g_client, h1));
        break;
    case XTYP_DISCONNECT:
        g_client_log.push_back("disconnect");
        break;
    case XTYP_ADVDATA:
        g_client_log.push_back("advdata " + Text(g_client, h1) + "!" + Text(g_client, h2) + " " + DataText(data));
        return HDDEDATA::FromValue(DDE_FACK);
    }
    return HDDEDATA();
}

std::string Request(HCONV conv, HSZ item) {
    DWORD result = 0;
    HDDEDATA d = DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 3000, &result);
    if (!d)
        return "<none>";
    char buf[32] = {};
    DdeGetData(d, reinterpret_cast<LPBYTE>(buf), sizeof buf - 1, 0);
    DdeFreeDataHandle(d);
    return buf;
}

bool Poke(HCONV conv, HSZ item, const char *text) {
    DWORD result = 0;
    return static_cast<bool>(DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char *>(text)),
                                                  static_cast<DWORD>(std::strlen(text) + 1), conv, item, CF_TEXT,
                                                  XTYP_POKE, 3000, &result));
}

TEST(Dde, StringAndDataHandles) {
    DWORD inst = 0;
    ASSERT_EQ(0u, DdeInitializeA(&inst, ClientCb, APPCMD_CLIENTONLY, 0));
    HSZ a = DdeCreateStringHandleA(inst, "Topic", CP_WINANSI);
    HSZ b = DdeCreateStringHandleA(inst, "TOPIC", CP_WINANSI);
    HSZ c = DdeCreateStringHandleA(inst, "Other", CP_WINANSI);
    EXPECT_EQ(a, b); // names without regard to case
    EXPECT_EQ(0, DdeCmpStringHandles(a, b));
    EXPECT_EQ(1, DdeCmpStringHandles(a, c));
    EXPECT_EQ(-1, DdeCmpStringHandles(HSZ(), c));
    EXPECT_EQ(5u, DdeQueryStringA(inst, a, nullptr, 0, CP_WINANSI));
    char buf[4];
    EXPECT_EQ(3u, DdeQueryStringA(inst, a, buf, sizeof buf, CP_WINANSI));
    EXPECT_STREQ("Top", buf);
    EXPECT_FALSE(DdeCreateStringHandleA(inst, "", CP_WINANSI));
    EXPECT_EQ(static_cast<UINT>(DMLERR_INVALIDPARAMETER), DdeGetLastError(inst));
    EXPECT_EQ(0u, DdeGetLastError(inst)); // read once
    // Two uses of one name: the handle lives until both are freed.
    EXPECT_TRUE(DdeFreeStringHandle(inst, a));
    EXPECT_EQ("Topic", Text(inst, b));
    EXPECT_TRUE(DdeFreeStringHandle(inst, b));
    EXPECT_EQ(0u, DdeQueryStringA(inst, a, nullptr, 0, CP_WINANSI));
    EXPECT_FALSE(DdeFreeStringHandle(inst, a));

    BYTE bytes[] = {'x', 'a', 'b', 'c', 0};
    HDDEDATA d = DdeCreateDataHandle(inst, bytes, 4, 1, HSZ(), CF_TEXT, 0);
    ASSERT_TRUE(d);
    DWORD n = 0;
    LPBYTE p = DdeAccessData(d, &n);
    ASSERT_TRUE(p);
    EXPECT_EQ(4u, n);
    EXPECT_EQ(0, std::memcmp(p, "abc", 4));
    EXPECT_EQ(4u, DdeGetData(d, nullptr, 0, 0));
    BYTE out[8] = {};
    EXPECT_EQ(2u, DdeGetData(d, out, sizeof out, 2));
    EXPECT_EQ('c', out[0]);
    EXPECT_EQ(0u, DdeGetData(d, out, sizeof out, 9)); // past the end
    EXPECT_TRUE(DdeFreeDataHandle(d));
    EXPECT_FALSE(DdeAccessData(d, &n));
    EXPECT_FALSE(DdeNameService(inst, c, HSZ(), DNS_REGISTER)); // a client only registers nothing
    EXPECT_EQ(static_cast<UINT>(DMLERR_DLL_USAGE), DdeGetLastError(inst));
    EXPECT_TRUE(DdeUninitialize(inst));
    EXPECT_FALSE(DdeUninitialize(inst));
}

TEST(Dde, ConversationWithAnAdviseLoop) {
    g_client_log.clear();
    g_client = 0;
    ASSERT_EQ(0u, DdeInitializeA(&g_client, ClientCb, APPCMD_CLIENTONLY, 0));
    Server s;
    StartServer(s);
    EXPECT_EQ((std::vector<std::string>{"register ALMERON200"}), g_client_log);

    HSZ topic = DdeCreateStringHandleA(g_client, "system", CP_WINANSI);
    HSZ other = DdeCreateStringHandleA(g_client, "Elsewhere", CP_WINANSI);
    HSZ item = DdeCreateStringHandleA(g_client, "Value", CP_WINANSI);
    HSZ missing = DdeCreateStringHandleA(g_client, "Missing", CP_WINANSI);
    HSZ service = DdeCreateStringHandleA(g_client, "almeron200", CP_WINANSI);
    // The server takes only its topic; the service may be left open.
    EXPECT_FALSE(DdeConnect(g_client, service, other, nullptr));
    EXPECT_EQ(static_cast<UINT>(DMLERR_NO_CONV_ESTABLISHED), DdeGetLastError(g_client));
    HCONV conv = DdeConnect(g_client, HSZ(), topic, nullptr);
    ASSERT_TRUE(conv);
    EXPECT_EQ((std::vector<std::string>{"confirm System"}), s.log);
    CONVINFO ci{};
    ci.cb = sizeof ci;
    EXPECT_TRUE(DdeSetUserHandle(conv, QID_SYNC, 1234));
    ASSERT_TRUE(DdeQueryConvInfo(conv, QID_SYNC, &ci));
    EXPECT_EQ(1234u, ci.hUser);
    EXPECT_EQ("ALMERON200", Text(g_client, ci.hszSvcPartner));
    EXPECT_TRUE(ci.wStatus & ST_CLIENT);

    // Requests and executes.
    EXPECT_EQ("1", Request(conv, item));
    EXPECT_EQ("<none>", Request(conv, missing));
    EXPECT_EQ(static_cast<UINT>(DMLERR_NOTPROCESSED), DdeGetLastError(g_client));
    const char cmd[] = "[SelectSection(\"Cards\")]";
    DWORD result = 0;
    EXPECT_TRUE(DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char *>(cmd)), sizeof cmd, conv, HSZ(), 0,
                                     XTYP_EXECUTE, 3000, &result));
    EXPECT_EQ(static_cast<DWORD>(DDE_FACK), result);
    EXPECT_EQ("execute [SelectSection(\"Cards\")]", s.log.back());

    // The advise loop: each new value reaches the client as it pumps.
    EXPECT_FALSE(DdeClientTransaction(nullptr, 0, conv, missing, CF_TEXT, XTYP_ADVSTART | XTYPF_ACKREQ, 3000, &result));
    ASSERT_TRUE(DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_ADVSTART | XTYPF_ACKREQ, 3000, &result));
    g_client_log.clear();
    ASSERT_TRUE(Poke(conv, item, "42"));
    EXPECT_TRUE(g_client_log.empty()); // queued, not yet handed over
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"advdata System!Value 42"}), g_client_log);
    s.value = "43";
    DdePostAdvise(s.inst, s.topic, HSZ()); // every item of the topic
    testkit::PumpUntilIdle();
    EXPECT_EQ("advdata System!Value 43", g_client_log.back());

    // Stopped: no more advise data.
    ASSERT_TRUE(DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_ADVSTOP, 5000, &result));
    EXPECT_EQ("advstop Value", s.log.back());
    g_client_log.clear();
    ASSERT_TRUE(Poke(conv, item, "44"));
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_client_log.empty());

    // Disconnecting tells the server; the conversation is gone.
    EXPECT_TRUE(DdeDisconnect(conv));
    EXPECT_EQ("disconnect", s.log.back());
    EXPECT_FALSE(DdeDisconnect(conv));
    EXPECT_EQ("<none>", Request(conv, item));

    // A server that ends takes its conversations along and leaves the name.
    HCONV again = DdeConnect(g_client, service, topic, nullptr);
    ASSERT_TRUE(again);
    g_client_log.clear();
    StopServer(s);
    EXPECT_EQ((std::vector<std::string>{"unregister ALMERON200", "disconnect"}), g_client_log);
    EXPECT_FALSE(DdeConnect(g_client, service, topic, nullptr));
    EXPECT_TRUE(DdeUninitialize(g_client));
    g_server = nullptr;
}

// A window that probes for servers with raw DDE messages.
std::vector<std::string> g_probe_log;
LRESULT CALLBACK ProbeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DDE_ACK) {
        char app[64] = {}, topic[64] = {};
        GlobalGetAtomNameA(LOWORD(lp), app, sizeof app);
        GlobalGetAtomNameA(HIWORD(lp), topic, sizeof topic);
        GlobalDeleteAtom(LOWORD(lp));
        GlobalDeleteAtom(HIWORD(lp));
        g_probe_log.push_back(std::string("ack ") + app + "|" + topic + " from " + std::to_string(wp));
        return 0;
    }
    if (msg == WM_DDE_TERMINATE) {
        g_probe_log.push_back("terminate from " + std::to_string(wp));
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

std::vector<HWND> g_tops;
BOOL CALLBACK CollectTop(HWND h, LPARAM) {
    g_tops.push_back(h);
    return TRUE;
}

TEST(Dde, RawInitiateFindsARegisteredServer) {
    Server s;
    StartServer(s);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "DdeProbe";
    RegisterClassA(&wc);
    HWND probe = CreateWindowExA(0, "DdeProbe", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(probe);
    auto initiate = [&](const char *app, const char *topic) {
        g_probe_log.clear();
        ATOM a = app ? GlobalAddAtomA(app) : 0, t = GlobalAddAtomA(topic);
        g_tops.clear();
        EnumWindows(CollectTop, 0);
        for (HWND w : g_tops)
            if (w != probe)
                SendMessageA(w, WM_DDE_INITIATE, static_cast<WPARAM>(probe.Value()), MAKELPARAM(a, t));
        if (a)
            GlobalDeleteAtom(a);
        GlobalDeleteAtom(t);
    };
    initiate("ALMERON200", "System");
    ASSERT_EQ(1u, g_probe_log.size());
    EXPECT_EQ(0u, g_probe_log[0].rfind("ack ALMERON200|System from ", 0)) << g_probe_log[0];
    HWND server = HWND::FromValue(static_cast<uint32_t>(std::stoul(g_probe_log[0].substr(27))));
    PostMessageA(server, WM_DDE_TERMINATE, static_cast<WPARAM>(probe.Value()), 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ("terminate from " + std::to_string(server.Value()), g_probe_log.back());

    initiate(nullptr, "System"); // any application
    EXPECT_EQ(1u, g_probe_log.size());
    initiate("almeron200", "system"); // names without regard to case
    EXPECT_EQ(1u, g_probe_log.size());
    initiate("ALMERON200", "NoSuchTopic");
    EXPECT_TRUE(g_probe_log.empty());
    initiate("Other", "System");
    EXPECT_TRUE(g_probe_log.empty());
    DestroyWindow(probe);
    StopServer(s);
    g_server = nullptr;
}

TEST(Dde, ServerOnAnotherThread) {
    g_client_log.clear();
    g_client = 0;
    ASSERT_EQ(0u, DdeInitializeA(&g_client, ClientCb, APPCMD_CLIENTONLY | CBF_SKIP_REGISTRATIONS, 0));
    Server s;
    std::atomic<bool> ready{false};
    std::atomic<DWORD> server_thread{0};
    std::thread server([&] {
        server_thread = GetCurrentThreadId();
        StartServer(s);
        MSG m;
        PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE); // the queue exists before the client posts
        ready = true;
        while (GetMessageA(&m, HWND(), 0, 0) > 0)
            DispatchMessageA(&m);
        StopServer(s);
    });
    while (!ready)
        std::this_thread::yield();

    HSZ topic = DdeCreateStringHandleA(g_client, "System", CP_WINANSI);
    HSZ item = DdeCreateStringHandleA(g_client, "Value", CP_WINANSI);
    HCONV conv = DdeConnect(g_client, HSZ(), topic, nullptr);
    ASSERT_TRUE(conv);
    EXPECT_EQ(server_thread.load(), s.callback_thread.load()); // the callback runs on the server's thread
    EXPECT_EQ("1", Request(conv, item));
    DWORD result = 0;
    ASSERT_TRUE(DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_ADVSTART, 3000, &result));
    ASSERT_TRUE(Poke(conv, item, "7"));
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"advdata System!Value 7"}), g_client_log);

    EXPECT_TRUE(DdeUninitialize(g_client)); // the server hears of the end of the conversation
    PostThreadMessageA(server_thread, WM_QUIT, 0, 0);
    server.join();
    EXPECT_EQ("disconnect", s.log.back());
    g_server = nullptr;
}

} // namespace
