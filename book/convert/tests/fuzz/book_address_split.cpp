// Fuzz target: any address block, split by a few country and state names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "book/convert/addrsplit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::vector<std::string> countries = {"USA", "UNITED STATES", "A"};
    static const std::vector<std::string> states = {"ILLINOIS|IL", "|", "NEW YORK|NY|N"};
    convert::AddressParts parts;
    convert::SplitAddress(std::string(reinterpret_cast<const char *>(data), size), countries, states, &parts);
    return 0;
}
