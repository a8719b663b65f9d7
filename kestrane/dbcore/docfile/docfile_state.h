// The document file's process-wide state: the registries that subsystems fill
// at start (typed-object factories, record readers, document writers). One
// struct, reached through DocfileState().
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/typed_archive.h"

namespace docfile {

struct WriterEntry {
    int32_t order;
    DocumentWriter writer;
    void *context;
};

struct State {
    std::mutex lock;
    std::map<uint16_t, TypedFactory> factories;
    std::map<uint16_t, std::pair<DocumentRecordReader, void *>> readers;
    std::vector<WriterEntry> writers; // kept sorted by order, stable
    bool builtinsRegistered = false;
};

State &DocfileState();

} // namespace docfile
