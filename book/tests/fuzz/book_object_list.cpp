// Fuzz target: the stored object list of a rich-text field on any bytes.
// What loads must write back into bytes that load to the same entries.
#include <cstdint>
#include <cstdlib>

#include "book/pageview/rtfobjlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    richtext::ObjectList list;
    richtext::DecodeObjectList(data, size, &list);
    const std::vector<uint8_t> bytes = richtext::EncodeObjectList(list);
    richtext::ObjectList again;
    if (richtext::DecodeObjectList(bytes.data(), bytes.size(), &again) != S_OK || again.running != list.running ||
        again.objects.size() != list.objects.size())
        std::abort();
    for (size_t i = 0; i < list.objects.size(); i++)
        if (again.objects[i].record != list.objects[i].record || again.objects[i].name != list.objects[i].name)
            std::abort();
    return 0;
}
