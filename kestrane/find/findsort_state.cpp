// The find subsystem's state on a found set (see findsort_state.h).
#include "kestrane/find/findsort_state.h"

#include <new>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/summary_compute.h"
#include "kstrexpr/key.h"

namespace {

std::vector<FindSortState *> &States() {
    static std::vector<FindSortState *> states;
    return states;
}

void FreeState(AFoundSet *, void *state) {
    auto &states = States();
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i] == state) {
            states.erase(states.begin() + long(i));
            break;
        }
    delete static_cast<FindSortState *>(state);
}

} // namespace

FindSortState::~FindSortState() {
    FreeSummaryGroups(this);
    FreeRecordCaches(this);
    FreeFoundSetLookups(this);
    if (sortKey)
        exprDelS(sortKey);
}

FindSortState *FindSortStateOf(AFoundSet *set, bool make) {
    if (!set)
        return nullptr;
    if (!set->findSortState && make) {
        auto *state = new (std::nothrow) FindSortState;
        if (!state)
            return nullptr;
        try {
            States().push_back(state);
        } catch (...) {
            delete state;
            return nullptr;
        }
        state->set = set;
        set->findSortState = state;
    }
    return static_cast<FindSortState *>(set->findSortState);
}

const std::vector<FindSortState *> &AllFindSortStates() { return States(); }

void InstallFindSortStateRelease() { FoundSetHooksTable().freeState = FreeState; }
