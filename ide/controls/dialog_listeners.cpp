// The listener list of a dialog: dispatches run over the list as it was
// when they began.
#include "ide/controls/dialog_listeners.h"

#include <algorithm>

namespace zorva {

bool DialogListeners::Add(SOMObject *listener) {
    if (!listener)
        return false;
    // A dispatch in progress goes on over its own copy: the new listener
    // is first called by the next one.
    entries.push_back(listener);
    return true;
}

bool DialogListeners::Remove(SOMObject *listener) {
    auto it = std::find(entries.begin(), entries.end(), listener);
    if (it == entries.end())
        return false;
    if (dispatching) {
        removed.push_back(listener);
        pending_removal = true;
    } else {
        entries.erase(it);
    }
    return true;
}

void DialogListeners::Dispatch(const std::function<void(SOMObject *)> &call) {
    const std::vector<SOMObject *> snapshot = entries;
    const bool outer = !dispatching;
    dispatching = true;
    for (SOMObject *l : snapshot)
        if (somIsObj(l))
            call(l);
    if (!outer)
        return;
    dispatching = false;
    if (pending_removal) {
        for (SOMObject *gone : removed)
            if (auto it = std::find(entries.begin(), entries.end(), gone); it != entries.end())
                entries.erase(it);
        removed.clear();
        pending_removal = false;
    }
}

} // namespace zorva
