// A stand-in IDE for the editor's tests: a host with its callback cells, an
// engine, services (provider, path service, name comparer, text converter)
// and a document site, each recording what the editor asked of it; the
// editor's language library copied into the test's program directory.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ide/dialog/editor.h"
#include "zscript/ide.h"

namespace dialog_test {

// What the stand-in IDE saw, one line per call ("host 43", "site 14 2").
struct Journal {
    std::vector<std::string> lines;
    bool has(const std::string &line) const;
    size_t count(const std::string &prefix) const;
};

struct FakeIde {
    FakeIde();
    ~FakeIde();
    FakeIde(const FakeIde &) = delete;
    FakeIde &operator=(const FakeIde &) = delete;

    IdeHost host{};
    IdeEngine engine{};
    IdeServices services{};
    IdeProvider provider{};
    IdePathService path{};
    IdeNameComparer names{};
    IdeTextConverter converter{};
    IdeDocumentSite site{};
    Journal journal;
    int32_t references = 0;
    bool memory_service = true;
    // The IDE's own objects of a document (what its tree requests answer).
    std::vector<void *> objects;
    // Stored objects by number, and what opened streams read or wrote.
    std::map<uint32_t, std::string> stored;
    // The last answer of engine slot 46.
    std::vector<int32_t> errors;
    void *current = nullptr;

    // The callback the IDE had in its cells before a connection.
    static int32_t IdeCallback(IdeHost *host, void *item, uint32_t request, intptr_t argument, void *result);
    static int32_t IdeEngineCallback(IdeEngine *engine, uint16_t request, intptr_t argument, void *record);
};

FakeIde *IdeOf(IdeHost *host);

// Copies the editor's language library into the program directory (once).
void InstallLanguage();
// Connects with the in-process copy of the editor; the instance or null.
EditorInstance *Connect(FakeIde &ide, uint32_t flags = 0, int32_t *result = nullptr);

// A wide string of ASCII text.
std::u16string U(const char *text);
std::string Narrow(const std::u16string &text);

} // namespace dialog_test
