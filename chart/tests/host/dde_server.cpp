// The link tests' DDE server (dde_server.h).
#include "chart/tests/host/dde_server.h"

#include <cctype>

#include "platform/user/clipboard.h"

namespace charttest {

namespace {

TestDdeServer *g_server = nullptr;

std::string Upper(std::string text) {
    for (char &c : text)
        c = char(std::toupper(uint8_t(c)));
    return text;
}

} // namespace

bool TestDdeServer::Start(const std::string &topic) {
    g_server = this;
    if (DdeInitializeA(&instance_, Callback, APPCMD_FILTERINITS | CBF_FAIL_SELFCONNECTIONS | CBF_SKIP_REGISTRATIONS,
                       0) != DMLERR_NO_ERROR)
        return false;
    service_ = DdeCreateStringHandleA(instance_, "ZTESTSRV", CP_WINANSI);
    topic_ = DdeCreateStringHandleA(instance_, topic.c_str(), CP_WINANSI);
    return bool(DdeNameService(instance_, service_, HSZ(), DNS_REGISTER | DNS_FILTERON));
}

void TestDdeServer::Stop() {
    if (!instance_)
        return;
    DdeNameService(instance_, service_, HSZ(), DNS_UNREGISTER);
    DdeFreeStringHandle(instance_, service_);
    DdeFreeStringHandle(instance_, topic_);
    DdeUninitialize(instance_);
    instance_ = 0;
    if (g_server == this)
        g_server = nullptr;
}

void TestDdeServer::SetItem(const std::string &item, const std::string &text) {
    items_[Upper(item)] = text;
    if (!instance_)
        return;
    HSZ name = DdeCreateStringHandleA(instance_, item.c_str(), CP_WINANSI);
    DdePostAdvise(instance_, topic_, name);
    DdeFreeStringHandle(instance_, name);
}

std::string TestDdeServer::Text(HSZ handle) const {
    char text[256] = "";
    DdeQueryStringA(instance_, handle, text, sizeof text, CP_WINANSI);
    return text;
}

HDDEDATA TestDdeServer::Data(HSZ item) {
    const auto found = items_.find(Upper(Text(item)));
    if (found == items_.end())
        return HDDEDATA();
    std::string bytes = found->second;
    return DdeCreateDataHandle(instance_, reinterpret_cast<LPBYTE>(bytes.data()), DWORD(bytes.size() + 1), 0, item,
                               CF_TEXT, 0);
}

HDDEDATA CALLBACK TestDdeServer::Callback(UINT type, UINT format, HCONV, HSZ one, HSZ two, HDDEDATA, ULONG_PTR,
                                          ULONG_PTR) {
    TestDdeServer *s = g_server;
    if (!s)
        return HDDEDATA();
    switch (type) {
    case XTYP_CONNECT:
        s->log.push_back("connect");
        return HDDEDATA::FromValue(DdeCmpStringHandles(one, s->topic_) == 0);
    case XTYP_DISCONNECT:
        s->log.push_back("disconnect");
        return HDDEDATA();
    case XTYP_REQUEST:
        s->log.push_back("request " + s->Text(two));
        return format == CF_TEXT ? s->Data(two) : HDDEDATA();
    case XTYP_ADVREQ:
        return format == CF_TEXT ? s->Data(two) : HDDEDATA();
    case XTYP_ADVSTART:
        s->log.push_back("advstart " + s->Text(two));
        return HDDEDATA::FromValue(!s->refuse_advise && s->items_.count(Upper(s->Text(two))) != 0);
    case XTYP_ADVSTOP:
        s->log.push_back("advstop " + s->Text(two));
        return HDDEDATA();
    default:
        return HDDEDATA();
    }
}

} // namespace charttest
