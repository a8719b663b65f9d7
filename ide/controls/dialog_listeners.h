// A dialog's listeners. A dispatch calls those registered when it began:
// one added meanwhile is first called by the next dispatch, one removed
// meanwhile is still called and taken out when the dispatch ends.
#pragma once

#include <functional>
#include <vector>

#include "platform/som/som.h"

namespace zorva {

struct DialogListeners {
    std::vector<SOMObject *> entries;
    std::vector<SOMObject *> removed;
    bool dispatching = false;
    bool pending_removal = false;

    bool Add(SOMObject *listener);
    // True when the listener was registered.
    bool Remove(SOMObject *listener);
    // Calls call for every listener still alive.
    void Dispatch(const std::function<void(SOMObject *)> &call);
};

} // namespace zorva
