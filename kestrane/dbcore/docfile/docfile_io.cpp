// Opening and saving documents: the streams of the compound file, the
// writer and reader registries, and the order in which they run.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docfile_state.h"
#include "kestrane/dbcore/docfile/join_records.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/shell/appstate.h"
#include "zvsqry01/connect.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"

namespace docfile {

State &DocfileState() {
    static State state;
    return state;
}

std::u16string StreamName(const char *ansi) {
    std::u16string out;
    for (const char *p = ansi; *p; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

static const OLECHAR *Ole(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

int32_t WriteStreamBytes(IStorage *root, const char *name, const uint8_t *data, size_t size) {
    IStream *s = nullptr;
    const std::u16string n = StreamName(name);
    if (FAILED(root->CreateStream(Ole(n), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)))
        return kDocShortWrite;
    ULONG written = 0;
    HRESULT hr = size ? s->Write(data, static_cast<ULONG>(size), &written) : S_OK;
    s->Release();
    return SUCCEEDED(hr) && written == size ? kDocOk : kDocShortWrite;
}

DocStream *OpenStreamReader(IStorage *root, const char *name, uint64_t maxSize, int32_t *status) {
    IStream *s = nullptr;
    const std::u16string n = StreamName(name);
    HRESULT hr = root->OpenStream(Ole(n), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
    if (FAILED(hr)) {
        *status =
            hr == STG_E_FILENOTFOUND ? static_cast<int32_t>(kDocFileNotFound) : static_cast<int32_t>(kDocReadFailure);
        return nullptr;
    }
    DocStream *ds = DocStreamOpenStream(s, maxSize, status);
    s->Release();
    return ds;
}

int32_t ReadStreamBytes(IStorage *root, const char *name, uint64_t maxSize, std::vector<uint8_t> *out) {
    int32_t status = kDocOk;
    DocStream *ds = OpenStreamReader(root, name, maxSize, &status);
    if (!ds)
        return status;
    size_t size = 0;
    const uint8_t *data = DocStreamData(ds, &size);
    try {
        out->assign(data, data + size);
    } catch (const std::bad_alloc &) {
        status = kDocNoMemory;
    }
    DocStreamFree(ds);
    return status;
}

void EnsureBuiltinRecords() {
    {
        State &st = DocfileState();
        std::lock_guard<std::mutex> g(st.lock);
        if (st.builtinsRegistered)
            return;
        st.builtinsRegistered = true;
    }
    RegisterSharedObjectRecords();
}

} // namespace docfile

using namespace docfile;

// ---------------------------------------------------------------------------
// Registries.

namespace {
DocumentFileHooks g_hooks{};
}

int32_t RegisterDocumentWriter(int32_t order, DocumentWriter writer, void *context) {
    if (!writer)
        return -1;
    State &st = DocfileState();
    std::lock_guard<std::mutex> g(st.lock);
    for (const WriterEntry &w : st.writers)
        if (w.writer == writer)
            return -1;
    auto at = std::upper_bound(st.writers.begin(), st.writers.end(), order,
                               [](int32_t o, const WriterEntry &w) { return o < w.order; });
    st.writers.insert(at, WriterEntry{order, writer, context});
    return 0;
}

void UnregisterDocumentWriter(DocumentWriter writer) {
    State &st = DocfileState();
    std::lock_guard<std::mutex> g(st.lock);
    st.writers.erase(
        std::remove_if(st.writers.begin(), st.writers.end(), [&](const WriterEntry &w) { return w.writer == writer; }),
        st.writers.end());
}

int32_t RegisterDocumentReader(uint16_t tag, DocumentRecordReader reader, void *context) {
    if (!reader || tag == 0 || IsJoinRecordTag(tag))
        return -1;
    State &st = DocfileState();
    std::lock_guard<std::mutex> g(st.lock);
    if (st.readers.count(tag))
        return -1;
    st.readers[tag] = {reader, context};
    return 0;
}

void UnregisterDocumentReader(uint16_t tag) {
    State &st = DocfileState();
    std::lock_guard<std::mutex> g(st.lock);
    st.readers.erase(tag);
}

void SetDocumentFileHooks(const DocumentFileHooks *hooks) { g_hooks = hooks ? *hooks : DocumentFileHooks{}; }
const DocumentFileHooks &DocumentHooks() { return g_hooks; }

// ---------------------------------------------------------------------------
// Documents.

ADocumentFile *NewDocumentFile() {
    auto *doc = new (std::nothrow) ADocumentFile;
    if (!doc)
        return nullptr;
    doc->join = CreateDocumentJoin("", 0);
    if (!doc->join) {
        delete doc;
        return nullptr;
    }
    return doc;
}

namespace {

// Lets the document's file go (deferred reading ends).
void ReleaseKeptStorage(ADocumentFile *doc) {
    if (JoinDocumentPart *part = JoinDocument(doc->join))
        if (part->slots[kSlotOpenStorage] == doc)
            part->slots[kSlotOpenStorage] = nullptr;
    if (doc->dataStream)
        doc->dataStream->Release();
    if (doc->storage)
        doc->storage->Release();
    doc->dataStream = nullptr;
    doc->storage = nullptr;
}

// Keeps root and its "DOCUMENT" stream open for records read later. False
// (nothing kept) when the stream cannot be opened or the join has no
// document part to find it through.
bool KeepStorage(ADocumentFile *doc, IStorage *root) {
    JoinDocumentPart *part = JoinDocument(doc->join);
    if (!part)
        return false;
    IStream *s = nullptr;
    const std::u16string name = StreamName("DOCUMENT");
    if (FAILED(root->OpenStream(reinterpret_cast<const OLECHAR *>(name.c_str()), nullptr,
                                STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s)))
        return false;
    root->AddRef();
    doc->storage = root;
    doc->dataStream = s;
    part->slots[kSlotOpenStorage] = doc;
    return true;
}

ADocumentFile *DocumentOfJoin(AJoin *join) {
    JoinDocumentPart *part = JoinDocument(join);
    return part ? static_cast<ADocumentFile *>(part->slots[kSlotOpenStorage]) : nullptr;
}

// Format words of the application state saved by OpenStoredRecordImage.
struct ImageEntry {
    DocStream *image;
    uint32_t version, converted;
};
std::vector<ImageEntry> g_images;

} // namespace

void FreeDocumentFile(ADocumentFile *doc) {
    if (!doc)
        return;
    ReleaseKeptStorage(doc);
    FreeSharedObjects(doc->join);
    if (doc->join)
        JoinFree(doc->join, 1);
    DocStreamFree(doc->main);
    delete doc;
}

bool JoinCanDeferRecords(AJoin *join) {
    const ADocumentFile *doc = DocumentOfJoin(join);
    return doc && doc->dataStream && doc->settings.formatVersion == kDocFormatCurrent &&
           !(join->flags & kJoinFlagNoDeferredLoading);
}

DocStream *OpenStoredRecordImage(AJoin *join, uint64_t position, uint32_t bodyLength) {
    ADocumentFile *doc = DocumentOfJoin(join);
    if (!doc || !doc->dataStream || bodyLength > 0xFFFFFFFFu - 6)
        return nullptr;
    IStream *s = doc->dataStream;
    STATSTG st{};
    if (FAILED(s->Stat(&st, STATFLAG_NONAME)))
        return nullptr;
    const uint64_t total = static_cast<uint64_t>(bodyLength) + 6;
    // The record must lie inside the stream before anything is allocated.
    if (position > st.cbSize.QuadPart || total > st.cbSize.QuadPart - position || total > kMaxStreamSize)
        return nullptr;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(position);
    if (FAILED(s->Seek(at, STREAM_SEEK_SET, nullptr)))
        return nullptr;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(total));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    ULONG got = 0;
    if (FAILED(s->Read(bytes.data(), static_cast<ULONG>(total), &got)) || got != total)
        return nullptr;
    // The place must hold the header of a record of that length.
    if (kst::LoadLE32(bytes.data()) != total)
        return nullptr;
    DocStream *image = DocStreamOpenMemory(bytes.data(), bytes.size());
    if (!image)
        return nullptr;
    AppStateBlock &app = AppState();
    {
        State &state = DocfileState();
        std::lock_guard<std::mutex> g(state.lock);
        try {
            g_images.push_back({image, app.documentFormatVersion, app.documentConverted});
        } catch (const std::bad_alloc &) {
            DocStreamFree(image);
            return nullptr;
        }
    }
    app.documentFormatVersion = kDocFormatCurrent;
    app.documentConverted = 0;
    return image;
}

void CloseStoredRecordImage(DocStream *image) {
    if (!image)
        return;
    {
        State &state = DocfileState();
        std::lock_guard<std::mutex> g(state.lock);
        for (size_t i = g_images.size(); i-- > 0;)
            if (g_images[i].image == image) {
                AppStateBlock &app = AppState();
                app.documentFormatVersion = g_images[i].version;
                app.documentConverted = g_images[i].converted;
                g_images.erase(g_images.begin() + static_cast<long>(i));
                break;
            }
    }
    DocStreamFree(image);
}

int32_t ReadDocumentRecords(DocLoadContext *ctx) {
    EnsureBuiltinRecords();
    DocStream *ds = ctx->main;
    JoinLoadState state;
    for (;;) {
        uint32_t length = 0;
        uint16_t tag = 0;
        if (int32_t rc = StreamReadRecordHeader(ds, &length, &tag))
            return rc;
        if (!StreamInRecord(ds))
            break;
        if (IsJoinRecordTag(tag)) {
            // A join record after the join was completed would be lost: the
            // document is not laid out as it must be.
            if (state.finished)
                return kDocFormatError;
            if (int32_t rc = ReadJoinRecord(ctx, &state, tag, length))
                return rc;
            continue;
        }
        DocumentRecordReader reader = nullptr;
        void *context = nullptr;
        {
            State &st = DocfileState();
            std::lock_guard<std::mutex> g(st.lock);
            auto it = st.readers.find(tag);
            if (it != st.readers.end()) {
                reader = it->second.first;
                context = it->second.second;
            }
        }
        // A record no reader knows is kept whole for the save; the join's
        // records read on after it.
        if (!reader) {
            if (ctx->doc) {
                KeptDocumentRecord kept{tag, std::vector<uint8_t>(length)};
                if (length != 0)
                    if (int32_t rc = StreamReadBytes(ds, kept.body.data(), length))
                        return rc;
                ctx->doc->keptRecords.push_back(std::move(kept));
            }
            continue;
        }
        // The join's records come first; everything after them sees a
        // complete join.
        if (!state.finished)
            if (int32_t rc = FinishJoinRecords(ctx, &state))
                return rc;
        if (int32_t rc = reader(ctx, tag, length, context))
            return rc;
    }
    return state.finished ? kDocOk : FinishJoinRecords(ctx, &state);
}

namespace {

int32_t WriteVersionStreams(ADocumentFile *doc, IStorage *root) {
    std::vector<uint8_t> bytes;
    kst::ByteWriter w(&bytes);
    w.U32(kDocFormatCurrent);
    w.U32(kDocLayoutRevision);
    if (int32_t rc = WriteStreamBytes(root, "VERSION", bytes.data(), bytes.size()))
        return rc;
    bytes.clear();
    w.U32(doc->settings.saveOptionWord);
    w.U8(1); // the format byte of files of this version
    if (int32_t rc = WriteStreamBytes(root, "SAVE", bytes.data(), bytes.size()))
        return rc;
    bytes.clear();
    w.U16(doc->settings.currentView);
    return WriteStreamBytes(root, "CurrentView", bytes.data(), bytes.size());
}

int32_t ReadVersionStreams(ADocumentFile *doc, IStorage *root) {
    std::vector<uint8_t> bytes;
    int32_t rc = ReadStreamBytes(root, "VERSION", 4096, &bytes);
    if (rc == kDocFileNotFound || (rc == kDocOk && bytes.size() < 4))
        return kDocFileNotDocument;
    if (rc)
        return rc;
    kst::ByteReader r(bytes.data(), bytes.size());
    uint32_t version = 0, revision = 0;
    r.U32(&version);
    if (!r.U32(&revision))
        revision = 0;
    // Compared unsigned: versions run from 0x80000000 up.
    if (version < kDocFormatFirst)
        return kDocFileNotDocument;
    if (version > kDocFormatCurrent)
        return kDocFileTooNew;
    doc->settings.formatVersion = version;
    doc->settings.layoutRevision = revision;
    doc->settings.converted = version < kDocFormatCurrent;
    // Files of 0x80000025 on carry format byte 1, older ones 128.
    doc->join->formatByte = version >= 0x80000025 ? 1 : 128;

    // "SAVE" and "CurrentView" are optional; short ones keep the defaults.
    if (ReadStreamBytes(root, "SAVE", 4096, &bytes) == kDocOk) {
        kst::ByteReader s(bytes.data(), bytes.size());
        uint32_t word = 0;
        uint8_t format = 0;
        if (s.U32(&word))
            doc->settings.saveOptionWord = word;
        if (s.U8(&format) && (format == 1 || format == 128))
            doc->join->formatByte = format;
    }
    if (ReadStreamBytes(root, "CurrentView", 4096, &bytes) == kDocOk) {
        kst::ByteReader c(bytes.data(), bytes.size());
        uint16_t view = 0;
        if (c.U16(&view))
            doc->settings.currentView = view;
    }
    return kDocOk;
}

} // namespace

static int32_t WriteDocument(ADocumentFile *doc, IStorage *root);

int32_t SaveDocumentData(ADocumentFile *doc, IStorage *root) {
    if (!doc || !doc->join || !root)
        return kDocShortWrite;
    if (const JoinDocumentPart *part = JoinDocument(doc->join); part && part->unreadParts != 0)
        return kDocFileIncomplete;
    // Other subsystems ask the application state whether a document is
    // being written.
    AppStateBlock &app = AppState();
    const uint32_t writing = app.documentWriting;
    app.documentWriting = 1;
    const int32_t rc = WriteDocument(doc, root);
    app.documentWriting = writing;
    return rc;
}

static int32_t WriteDocument(ADocumentFile *doc, IStorage *root) {
    EnsureBuiltinRecords();
    if (int32_t rc = WriteVersionStreams(doc, root))
        return rc;
    if (int32_t rc = WriteTableStreams(doc, root))
        return rc;

    DocStream *ds = DocStreamCreateWriter();
    if (!ds)
        return kDocNoMemory;
    DocSaveContext ctx{doc, ds, root};
    int32_t rc = WriteJoinRecords(&ctx);
    if (rc == kDocOk) {
        std::vector<WriterEntry> writers;
        {
            State &st = DocfileState();
            std::lock_guard<std::mutex> g(st.lock);
            writers = st.writers;
        }
        for (const WriterEntry &w : writers) {
            rc = w.writer(&ctx, w.context);
            if (rc != kDocOk)
                break;
        }
    }
    for (size_t i = 0; rc == kDocOk && i < doc->keptRecords.size(); ++i) {
        const KeptDocumentRecord &kept = doc->keptRecords[i];
        const auto size = static_cast<uint32_t>(kept.body.size());
        rc = StreamBeginRecord(ds, size, kept.tag);
        if (rc == kDocOk && size != 0)
            rc = StreamWriteBytes(ds, kept.body.data(), size);
    }
    if (rc == kDocOk)
        rc = DocStreamFinish(ds);
    if (rc == kDocOk) {
        size_t size = 0;
        const uint8_t *data = DocStreamData(ds, &size);
        rc = WriteStreamBytes(root, "DOCUMENT", data, size);
    }
    DocStreamFree(ds);
    if (rc)
        return rc;
    if (int32_t rc2 = WritePrivilegeStream(doc, root))
        return rc2;
    if (g_hooks.saveScriptStorage)
        if (int32_t rc2 = g_hooks.saveScriptStorage(root, doc))
            return rc2;
    if (g_hooks.writeQuickView)
        if (int32_t rc2 = g_hooks.writeQuickView(root, doc))
            return rc2;
    // Document information goes last, and its result is the save's.
    return g_hooks.saveDocumentInfo ? g_hooks.saveDocumentInfo(root, doc) : kDocOk;
}

static std::u16string WidePath(const char *path) {
    std::u16string out;
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0)
        return out;
    std::vector<WCHAR> w(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, path, -1, w.data(), n);
    for (int i = 0; i + 1 < n; ++i)
        out.push_back(static_cast<char16_t>(w[static_cast<size_t>(i)]));
    return out;
}

// Removes the new files that saves of the document at path left behind
// unfinished (a save killed before its rename); files of saves still
// running are kept.
static void RemoveStaleSaveFiles(const char *path);

int32_t SaveDocumentFile(ADocumentFile *doc, const char *path) {
    if (!doc || !doc->join)
        return kDocShortWrite;
    const std::string target = path ? path : doc->path;
    if (target.empty() || target.size() > MAX_PATH)
        return kDocFileCannotWrite;
    RemoveStaleSaveFiles(target.c_str());
    // Transacted: nothing reaches the disk before Commit, which writes the
    // whole new file beside the old one and renames it into place.
    IStorage *root = nullptr;
    const std::u16string wide = WidePath(target.c_str());
    HRESULT hr = StgCreateDocfile(reinterpret_cast<const OLECHAR *>(wide.c_str()),
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED, 0, &root);
    if (FAILED(hr))
        return kDocFileCannotWrite;
    int32_t rc = SaveDocumentData(doc, root);
    if (rc == kDocOk && FAILED(root->Commit(STGC_DEFAULT)))
        rc = kDocFileCannotWrite;
    if (rc != kDocOk)
        root->Revert();
    root->Release();
    if (rc == kDocOk) {
        doc->path = target;
        std::strncpy(doc->join->name, target.c_str(), sizeof doc->join->name - 1);
        doc->join->name[sizeof doc->join->name - 1] = 0;
        doc->join->changed = 0;
        doc->join->formatByte = 1;
        doc->settings.formatVersion = kDocFormatCurrent;
        doc->settings.layoutRevision = kDocLayoutRevision;
        doc->settings.converted = false;
        if (g_hooks.documentSaved)
            g_hooks.documentSaved(doc);
    }
    return rc;
}

// Reads a document from root; keepStorage: root is the document's own file,
// kept open for deferred reading when the document allows it.
static int32_t LoadDocument(IStorage *root, const char *path, bool keepStorage, ADocumentFile **out) {
    *out = nullptr;
    if (!root)
        return kDocReadFailure;
    ADocumentFile *doc = NewDocumentFile();
    if (!doc)
        return kDocFileNoMemory;
    doc->path = path ? path : "";
    std::strncpy(doc->join->name, doc->path.c_str(), sizeof doc->join->name - 1);
    int32_t rc = ReadVersionStreams(doc, root);
    const uint16_t loading = kJoinFlagDisplaySuspended;
    doc->join->flags |= loading;
    if (rc == kDocOk)
        rc = ReadTableStreams(doc, root);
    if (rc == kDocOk) {
        int32_t status = kDocOk;
        doc->main = OpenStreamReader(root, "DOCUMENT", kMaxStreamSize, &status);
        if (!doc->main)
            rc = status == kDocFileNotFound ? kDocFileNotDocument : status;
    }
    // Readers of other subsystems gate on words 15 and 16 of the
    // application state while the records are read.
    AppStateBlock &app = AppState();
    const uint32_t oldVersion = app.documentFormatVersion, oldConverted = app.documentConverted;
    // Deferred readers find the file through the join while the records are
    // read; a document that turns out to allow no deferral lets it go.
    if (rc == kDocOk && keepStorage && doc->settings.formatVersion == kDocFormatCurrent)
        KeepStorage(doc, root);
    if (rc == kDocOk) {
        DocStreamSetVersion(doc->main, doc->settings.formatVersion);
        app.documentFormatVersion = doc->settings.formatVersion;
        app.documentConverted = doc->settings.converted ? 1 : 0;
        DocLoadContext ctx{doc, doc->main, root, doc->settings.formatVersion, doc->settings.converted};
        rc = ReadDocumentRecords(&ctx);
    }
    // The views are read: summary placements name them now.
    if (rc == kDocOk && JoinHooks().ownerRefsLoaded)
        JoinHooks().ownerRefsLoaded(doc->join);
    if (rc == kDocOk)
        rc = ReadPrivilegeStream(doc, root);
    if (rc == kDocOk && g_hooks.loadScriptStorage)
        rc = g_hooks.loadScriptStorage(doc, root);
    if (rc == kDocOk && g_hooks.afterLoad)
        rc = g_hooks.afterLoad(doc);
    app.documentFormatVersion = oldVersion;
    app.documentConverted = oldConverted;
    doc->join->flags &= static_cast<uint16_t>(~loading);
    if (rc != kDocOk) {
        FreeDocumentFile(doc);
        return rc;
    }
    // Every record has been read or placed: the image is not needed again.
    DocStreamFree(doc->main);
    doc->main = nullptr;
    if (doc->join->flags & kJoinFlagNoDeferredLoading)
        ReleaseKeptStorage(doc);
    doc->join->changed = 0;
    *out = doc;
    return kDocOk;
}

int32_t LoadFromStorage(IStorage *root, const char *path, ADocumentFile **out) {
    return LoadDocument(root, path, false, out);
}

int32_t LoadDocumentFile(const char *path, ADocumentFile **out, HRESULT *hrOut) {
    *out = nullptr;
    if (hrOut)
        *hrOut = S_OK;
    if (!path || !*path)
        return kDocFileNotFound;
    RemoveStaleSaveFiles(path);
    IStorage *root = nullptr;
    const std::u16string wide = WidePath(path);
    // Others may read and replace the file while the document keeps it open
    // (saves write a new file and rename it over the old one, so what is
    // read later is still what was opened).
    HRESULT hr = StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                                STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &root);
    if (hrOut)
        *hrOut = hr;
    if (FAILED(hr))
        return hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND ? static_cast<int32_t>(kDocFileNotFound)
                                                                    : static_cast<int32_t>(kDocFileNotDocument);
    int32_t rc = LoadDocument(root, path, true, out);
    root->Release();
    return rc;
}

// ---------------------------------------------------------------------------
// Deleting a document.

namespace {

// Whether name is one of the unfinished new files a save of the document
// file `file` writes beside it (".<file>.<six letters or digits>").
bool IsSaveLeftover(const char *name, const std::string &file) {
    const size_t n = std::strlen(name);
    if (n != file.size() + 8 || name[0] != '.' || name[file.size() + 1] != '.')
        return false;
    if (lstrcmpiA(std::string(name + 1, file.size()).c_str(), file.c_str()) != 0)
        return false;
    for (size_t i = file.size() + 2; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

static void RemoveStaleSaveFiles(const char *path) {
    if (!path || !*path)
        return;
    const std::string full(path);
    const size_t cut = full.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
    const std::string file = cut == std::string::npos ? full : full.substr(cut + 1);
    WIN32_FIND_DATAA found{};
    const std::string pattern = folder + "." + file + ".*";
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> leftovers;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsSaveLeftover(found.cFileName, file))
            leftovers.push_back(folder + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // A save still writing its new file holds it against deletion: only
    // the files of saves that ended without finishing go.
    for (const std::string &name : leftovers)
        DeleteFileA(name.c_str());
}

int32_t DeleteDocumentFile(const char *path, bool quiet) {
    if (!path || !*path || std::strlen(path) > MAX_PATH)
        return kDocFileNotFound;
    // Open alone: a document open anywhere (also kept open by this program
    // for its deferred records) is in use.
    IStorage *root = nullptr;
    const std::u16string wide = WidePath(path);
    const HRESULT hr = StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                                      STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    if (hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND)
        return kDocFileNotFound;
    if (hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION)
        return kDocFileInUse;
    if (FAILED(hr))
        return kDocFileNotDocument;
    std::vector<uint8_t> version;
    const int32_t rc = ReadStreamBytes(root, "VERSION", 4096, &version);
    root->Release();
    if (rc != kDocOk || version.size() < 4 || kst::LoadLE32(version.data()) < kDocFormatFirst)
        return kDocFileNotDocument;
    if (!quiet && !(g_hooks.confirmDelete && g_hooks.confirmDelete(path)))
        return kDocFileCancelled;
    if (!DeleteFileA(path))
        return GetLastError() == ERROR_SHARING_VIOLATION ? kDocFileInUse : kDocFileDeleteFailed;

    // Companions: the leftovers of interrupted saves beside it.
    RemoveStaleSaveFiles(path);
    return kDocOk;
}
