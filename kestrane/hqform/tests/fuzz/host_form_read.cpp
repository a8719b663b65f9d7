// A host form file from outside bytes: the reader fills the form from
// whatever lines come, and each text it keeps lies within one line.
#include <cstddef>
#include <cstdint>

#include "kestrane/hqform/hostform_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    AQcfForm form;
    AQcfInput input(reinterpret_cast<const char *>(data), size);
    form.read(input);
    for (const auto &c : form.columns)
        if (c->heading.size() > 40 || c->usage.size() > 7 || c->definition.size() > 50)
            __builtin_trap();
    for (const auto &b : form.breaks)
        if (!b.second || b.second->level != b.first)
            __builtin_trap();
    return 0;
}
