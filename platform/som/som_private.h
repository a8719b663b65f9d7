// The kernel's process-wide state: classes by name, live objects, handles,
// interned ids, the global environment and the trace sink.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/som/som.h"

struct SomIdRec {
    std::string name; // as first interned
};

struct SomState {
    std::map<std::string, SOMClass *> classes; // by upper-cased name; never freed
    std::unordered_set<SOMObject *> live;
    std::unordered_map<uint32_t, void *> handles; // objects and environments
    uint32_t next_handle = 0;
    std::unordered_map<std::string, std::unique_ptr<SomIdRec>> ids;
    int persistent_depth = 0;
    void (*trace_sink)(const char *line, void *context) = nullptr;
    void *trace_context = nullptr;
};

SomState &Som();
// A fresh handle for an object or an environment.
uint32_t SomNewHandle(void *thing);
