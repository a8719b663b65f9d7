// Fuzz target: a document's stored dialogs. The input is stored object 0
// (the document index: its first four bytes give its length) followed by
// the record of every dialog the index names; the document is loaded, each
// dialog read again from its record, and everything saved back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "ide/dialog/editor.h"
#include "ide/dialog/storage.h"

namespace {

std::map<uint32_t, std::string> g_stored;
std::map<uint32_t, std::pair<uint32_t, size_t>> g_open; // handle: number, position
uint32_t g_next = 1;

int32_t Host(IdeHost *, void *, uint32_t, intptr_t, void *) { return 0; }

uint32_t Open(IdeDocumentSite *, EditorInstance *, void *, uint32_t number, int32_t write, uint32_t) {
    if (!write && !g_stored.count(number))
        return 0;
    if (write)
        g_stored[number].clear();
    g_open[g_next] = {number, 0};
    return g_next++;
}
uint32_t Write(IdeDocumentSite *, EditorInstance *, void *, uint32_t h, const void *buffer, uint32_t size) {
    auto it = g_open.find(h);
    if (it == g_open.end())
        return 0;
    g_stored[it->second.first].append(static_cast<const char *>(buffer), size);
    return size;
}
uint32_t Read(IdeDocumentSite *, EditorInstance *, void *, uint32_t h, void *buffer, uint32_t size) {
    auto it = g_open.find(h);
    if (it == g_open.end())
        return 0;
    const std::string &bytes = g_stored[it->second.first];
    const size_t n = std::min<size_t>(size, bytes.size() - it->second.second);
    std::memcpy(buffer, bytes.data() + it->second.second, n);
    it->second.second += n;
    return static_cast<uint32_t>(n);
}
int32_t Seek(IdeDocumentSite *, EditorInstance *, void *, uint32_t, uint32_t) { return 1; }
uint32_t Size(IdeDocumentSite *, EditorInstance *, void *, uint32_t h) {
    auto it = g_open.find(h);
    return it == g_open.end() ? 0 : static_cast<uint32_t>(g_stored[it->second.first].size());
}
int32_t Close(IdeDocumentSite *, EditorInstance *, void *, uint32_t h) { return g_open.erase(h) ? 0 : 1; }

IdeDocumentSiteOperations SiteOps() {
    IdeDocumentSiteOperations ops{};
    ops.openStored = &Open;
    ops.writeStored = &Write;
    ops.readStored = &Read;
    ops.seekStored = &Seek;
    ops.sizeStored = &Size;
    ops.closeStored = &Close;
    return ops;
}

constexpr size_t kLengthBytes = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kLengthBytes)
        return 0;
    const uint32_t index_length = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                  static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    const size_t rest = size - kLengthBytes;
    const size_t cut = std::min<size_t>(index_length, rest);
    g_stored.clear();
    g_open.clear();
    g_stored[0].assign(reinterpret_cast<const char *>(data + kLengthBytes), cut);
    const std::string records(reinterpret_cast<const char *>(data + kLengthBytes + cut), rest - cut);

    static const IdeDocumentSiteOperations site_ops = SiteOps();
    static const IdeHostOperations host_ops{};
    static const IdeEngineOperations engine_ops{};
    IdeServices services{};
    IdeEngine engine{};
    engine.ops = &engine_ops;
    engine.services = &services;
    IdeHost host{};
    host.ops = &host_ops;
    host.primary = &Host;
    host.engine = &engine;
    IdeDocumentSite site{&site_ops};
    EditorInstance *editor = zsdo::createInstance(nullptr, nullptr, &host, &site, 0);
    if (!editor)
        return 0;
    int key = 0;
    zsdo::DocumentContext *document = zsdo::createDocument(editor, &key);
    if (document && zsdo::loadDocument(document) == zsdo::kRecordOk) {
        // Every dialog reads the same record.
        for (zsdo::DialogItem *d = document->first_dialog; d; d = d->next())
            g_stored[d->id()] = records;
        for (zsdo::DialogItem *d = document->first_dialog; d; d = d->next())
            zsdo::reloadDialog(d);
        zsdo::saveDocument(document, true, false);
    }
    zsdo::destroyInstance(editor);
    return 0;
}
