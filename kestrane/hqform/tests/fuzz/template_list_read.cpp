// A template list file from outside bytes: the chain is built over the text
// and every field line of every template is read, as a new table would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrane/hqform/template_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> text(size + 2, '\0');
    if (size)
        std::memcpy(text.data(), data, size);
    PrepareTemplateText(text.data(), size);
    ATemplateEntry *head = nullptr;
    if (BuildTemplateChain(text.data(), size, "DESCRIPTION", &head) != kTemplateListOk) {
        if (head)
            __builtin_trap(); // a failed read keeps nothing
        return 0;
    }
    for (const ATemplateEntry *t = head; t; t = t->next) {
        if (!t->name[0] || std::strlen(t->name) > kTemplateNameMax)
            __builtin_trap();
        char name[kTemplateFieldNameMax + 1];
        uint16_t type, length, decimals;
        const char *p = t->fieldLines;
        while (*p)
            p = ParseTemplateFieldLine(p, name, &type, &length, &decimals);
    }
    while (head) {
        ATemplateEntry *next = head->next;
        delete head;
        head = next;
    }
    return 0;
}
