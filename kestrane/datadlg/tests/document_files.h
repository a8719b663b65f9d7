// What the tests of saving and making documents read back from disk: the
// files of a folder and the table paths of a saved document.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "platform/kernel/file.h"
#include "zvsqry01/join.h"

namespace datadlg_test {

// The names of the files in a folder, sorted (lower-cased when asked).
inline std::vector<std::string> FolderFiles(const std::string &dir, bool lowerCase = false) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((dir + "/*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return out;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (lowerCase)
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
        out.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(out.begin(), out.end());
    return out;
}

// The table paths of the document saved at path (none when it cannot be read).
inline std::vector<std::string> DocumentTablePaths(const std::string &path) {
    std::vector<std::string> out;
    ADocumentFile *back = nullptr;
    if (LoadDocumentFile(path.c_str(), &back) != 0 || !back)
        return out;
    for (TableID t = 1; t <= JoinGetTableCount(back->join); ++t)
        out.push_back(JoinGetTable(back->join, t)->path);
    FreeDocumentFile(back);
    return out;
}

} // namespace datadlg_test
