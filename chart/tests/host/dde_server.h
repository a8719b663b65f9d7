// A DDE server for the link tests, in the test's own process: service
// "ZTESTSRV", one topic with text items (tab-separated values), requests
// answered, advise loops kept, and a new value of an item posted to the
// clients that advise on it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/user/dde.h"

namespace charttest {

class TestDdeServer {
  public:
    // Registers the service with the topic; false when DDE refuses.
    bool Start(const std::string &topic);
    void Stop();
    ~TestDdeServer() { Stop(); }

    // Sets an item's text and posts it to its advise loops.
    void SetItem(const std::string &item, const std::string &text);
    // What the server was asked: "request ITEM", "advstart ITEM", "advstop
    // ITEM", "connect", "disconnect".
    std::vector<std::string> log;
    // While set, every new advise loop is refused.
    bool refuse_advise = false;

  private:
    static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ one, HSZ two, HDDEDATA data,
                                      ULONG_PTR, ULONG_PTR);
    std::string Text(HSZ handle) const;
    HDDEDATA Data(HSZ item);

    DWORD instance_ = 0;
    HSZ service_{}, topic_{};
    std::map<std::string, std::string> items_; // by upper-case name
};

} // namespace charttest
