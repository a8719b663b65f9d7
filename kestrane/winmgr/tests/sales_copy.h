// The document core's protected sample document, copied for a test that
// opens it in the program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"

namespace winmgr_test {

// Sales.ksr with its tables, in dir.
inline void CopySales(const std::string &dir) {
    namespace fs = std::filesystem;
    for (const char *f : {"Sales.ksr", "Customers.dbf", "Orders.dbf"})
        fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
}

// dir/name: Sales.ksr saved without its privilege set, and without its
// password unless keepPassword (the data access must run). "" when the
// sample could not be read.
inline std::string MakeOpenSalesCopy(const std::string &dir, const std::string &name, bool keepPassword = false) {
    CopySales(dir);
    ADocumentFile *doc = nullptr;
    EXPECT_EQ(LoadDocumentFile((dir + "/Sales.ksr").c_str(), &doc), 0);
    if (!doc)
        return "";
    JoinDocumentPart *part = JoinDocument(doc->join);
    if (!keepPassword)
        part->password = JoinPasswordHash{};
    ClearPrivilegeSet(part->privileges, 1);
    part->privileges = nullptr;
    const std::string path = dir + "/" + name;
    EXPECT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    FreeDocumentFile(doc);
    return path;
}

} // namespace winmgr_test
