// Paths from outside (a script's DeleteFile, a document's stored table)
// checked against a document's folder: a path found inside begins with the
// folder and a separator, and holds no "." or ".." part that could lead out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kestrane/macro/scripthost/document_trust.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t cut = input.find('\n');
    const std::string path = input.substr(0, cut);
    const std::string folder = cut == std::string::npos ? std::string("/docs") : input.substr(cut + 1);
    if (!PathInFolder(path, folder))
        return 0;
    std::string p = path, f = folder;
    std::replace(p.begin(), p.end(), '\\', '/');
    std::replace(f.begin(), f.end(), '\\', '/');
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    if (p.compare(0, f.size(), f) != 0 || p.size() <= f.size())
        std::abort();
    if ((p + "/").find("/../") != std::string::npos || (p + "/").find("/./") != std::string::npos)
        std::abort();
    (void)DocumentFolderOf(path);
    return 0;
}
