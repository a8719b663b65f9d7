// Whether code stored in a document may run (document_trust.h).
#include "kestrane/macro/scripthost/document_trust.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/ole/com.h"
#include "platform/ole/storage.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr size_t kTrustDigestBytes = 32; // BLAKE2b-256 of the scripts
constexpr size_t kTrustKeyBytes = 16;    // a settings key: BLAKE2b-128 of the path
constexpr size_t kTrustValueRoom = 80;   // a stored digest in hex and its NUL
constexpr size_t kTrustQuestionRoom = 1024;
constexpr size_t kTrustReadChunk = 16384;
constexpr char kTrustTableAllowed[] = "table";
constexpr uint8_t kTrustStreamMark = 'S', kTrustStorageMark = 'D';
// The dialog's answers.
enum : INT_PTR { kTrustDontRun = 0, kTrustRunOnce = 1, kTrustAlways = 2 };

struct TrustEntry {
    DocumentTrust state = DocumentTrust::kOwn;
    std::string path;
    std::string savedDigest; // of the storage the last save wrote
};

struct TrustStoreState {
    std::map<AJoin *, TrustEntry> documents;
};

TrustStoreState &TrustStore() {
    static TrustStoreState state;
    return state;
}

std::string TrustHex(const unsigned char *bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Settings keys: the path's hash, so that any character of a path is safe
// as an INI key.
std::string TrustKeyOf(const std::string &text) {
    unsigned char key[kTrustKeyBytes];
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char *>(text.data()), text.size(), nullptr, 0);
    return TrustHex(key, sizeof key);
}

// The answers are the user's own (the registry-style values of the user's
// settings directory), not the program's settings file beside the program,
// which every user of an installation shares.
std::string ReadTrustAnswer(const std::string &key) {
    char value[kTrustValueRoom] = {};
    ReadRegistryString(IDS_TRUST_SECTION, key.c_str(), "", value, sizeof value);
    return value;
}

void KeepTrustAnswer(const std::string &key, const std::string &value) {
    WriteRegistryString(IDS_TRUST_SECTION, key.c_str(), value.c_str());
}

void FeedDigest(crypto_generichash_state *hash, const void *bytes, size_t count) {
    crypto_generichash_update(hash, static_cast<const unsigned char *>(bytes), count);
}

void FeedDigestLength(crypto_generichash_state *hash, uint64_t n) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(n >> (8 * i));
    FeedDigest(hash, bytes, sizeof bytes);
}

using ElementName = std::u16string;

// Feeds every element below storage; counts the streams. An element that
// cannot be read feeds a mark of its own, so it never matches a readable one.
void FeedDigestStorage(crypto_generichash_state *hash, IStorage *storage, const ElementName &prefix, int *streams) {
    IEnumSTATSTG *elements = nullptr;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)) || !elements) {
        FeedDigest(hash, "?", 1);
        return;
    }
    std::vector<std::pair<ElementName, DWORD>> found;
    STATSTG stat{};
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        if (stat.pwcsName) {
            found.emplace_back(ElementName(reinterpret_cast<const char16_t *>(stat.pwcsName)), stat.type);
            CoTaskMemFree(stat.pwcsName);
        }
        stat = STATSTG{};
    }
    elements->Release();
    std::sort(found.begin(), found.end());
    for (const auto &[name, type] : found) {
        const ElementName path = prefix + u"/" + name;
        const uint8_t mark = type == STGTY_STORAGE ? kTrustStorageMark : kTrustStreamMark;
        FeedDigest(hash, &mark, 1);
        FeedDigestLength(hash, path.size());
        FeedDigest(hash, path.data(), path.size() * sizeof(char16_t));
        const auto *wide = reinterpret_cast<const OLECHAR *>(name.c_str());
        if (type == STGTY_STORAGE) {
            IStorage *child = nullptr;
            if (FAILED(storage->OpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child))) {
                FeedDigest(hash, "?", 1);
                continue;
            }
            FeedDigestStorage(hash, child, path, streams);
            child->Release();
            continue;
        }
        ++*streams;
        IStream *stream = nullptr;
        if (FAILED(storage->OpenStream(wide, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
            FeedDigest(hash, "?", 1);
            continue;
        }
        std::vector<unsigned char> chunk(kTrustReadChunk);
        uint64_t total = 0;
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(chunk.data(), ULONG(chunk.size()), &got)) && got > 0) {
            FeedDigest(hash, chunk.data(), got);
            total += got;
        }
        FeedDigestLength(hash, total);
        stream->Release();
    }
}

const TrustEntry *FindTrustEntry(AJoin *join) {
    auto it = TrustStore().documents.find(join);
    return it == TrustStore().documents.end() ? nullptr : &it->second;
}

// The path being asked about while the dialog runs.
const char *g_trustAsking = nullptr;

INT_PTR CALLBACK TrustDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        char text[kTrustQuestionRoom] = {};
        std::snprintf(text, sizeof text, LoadTextString(IDS_TRUST_QUESTION).c_str(),
                      g_trustAsking ? g_trustAsking : "");
        SetDlgItemTextA(window, IDC_TRUST_TEXT, text);
        return 1;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            break;
        if (LOWORD(wParam) == IDOK) {
            const bool always = IsDlgButtonChecked(window, IDC_TRUST_ALWAYS) == BST_CHECKED;
            EndDialog(window, always ? kTrustAlways : kTrustRunOnce);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, kTrustDontRun);
            return 1;
        }
        break;
    default:
        break;
    }
    return 0;
}

std::string TrustSlashes(const std::string &path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool TrustAbsolute(const std::string &path) {
    return (!path.empty() && path[0] == '/') || (path.size() > 2 && path[1] == ':' && path[2] == '/');
}

} // namespace

bool DocumentCodeEnabled() { return ReadIniInt(IDK_DOCUMENT_SCRIPTS, 1) != 0; }

void SetDocumentCodeEnabled(bool on) { WriteIniInt(IDK_DOCUMENT_SCRIPTS, on ? 1 : 0); }

std::string ScriptStorageDigest(IStorage *storage) {
    if (!storage || sodium_init() < 0)
        return "";
    crypto_generichash_state hash;
    crypto_generichash_init(&hash, nullptr, 0, kTrustDigestBytes);
    int streams = 0;
    FeedDigestStorage(&hash, storage, u"", &streams);
    unsigned char digest[kTrustDigestBytes];
    crypto_generichash_final(&hash, digest, sizeof digest);
    return streams > 0 ? TrustHex(digest, sizeof digest) : "";
}

namespace {

DocumentCodeBytes &CodeBytes() {
    static DocumentCodeBytes bytes = nullptr;
    return bytes;
}

// The scripts' digest, with the document's other code when it has some.
std::string DocumentCodeDigest(AJoin *join, IStorage *storage) {
    const std::string scripts = ScriptStorageDigest(storage);
    const std::string other = CodeBytes() ? CodeBytes()(join) : std::string();
    if (other.empty() || sodium_init() < 0)
        return scripts;
    crypto_generichash_state hash;
    crypto_generichash_init(&hash, nullptr, 0, kTrustDigestBytes);
    const std::string parts[] = {scripts, other};
    for (const std::string &part : parts) {
        const uint64_t size = part.size();
        crypto_generichash_update(&hash, reinterpret_cast<const unsigned char *>(&size), sizeof size);
        crypto_generichash_update(&hash, reinterpret_cast<const unsigned char *>(part.data()), part.size());
    }
    unsigned char digest[kTrustDigestBytes];
    crypto_generichash_final(&hash, digest, sizeof digest);
    return TrustHex(digest, sizeof digest);
}

} // namespace

void SetDocumentCodeBytes(DocumentCodeBytes bytes) { CodeBytes() = bytes; }

void NoteLoadedScripts(AJoin *join, const char *path, IStorage *storage) {
    if (!join)
        return;
    TrustEntry entry;
    entry.path = path ? path : "";
    const std::string digest = DocumentCodeDigest(join, storage);
    entry.savedDigest = digest;
    if (!digest.empty() && (entry.path.empty() || ReadTrustAnswer(TrustKeyOf(entry.path)) != digest))
        entry.state = DocumentTrust::kUndecided;
    TrustStore().documents[join] = entry;
}

DocumentTrust GetDocumentTrust(AJoin *join) {
    const TrustEntry *entry = FindTrustEntry(join);
    return entry ? entry->state : DocumentTrust::kOwn;
}

bool DocumentCodeMayRun(AJoin *join) {
    const DocumentTrust state = GetDocumentTrust(join);
    return (state == DocumentTrust::kOwn || state == DocumentTrust::kAllowed) && DocumentCodeEnabled();
}

bool ResolveDocumentTrust(AJoin *join) {
    if (!DocumentCodeEnabled())
        return false;
    auto it = TrustStore().documents.find(join);
    if (it == TrustStore().documents.end() || it->second.state != DocumentTrust::kUndecided)
        return DocumentCodeMayRun(join);
    // Marked first: an event raised while the question is open is not run.
    it->second.state = DocumentTrust::kRefused;
    const std::string path = it->second.path;
    const char *outer = g_trustAsking;
    g_trustAsking = path.c_str();
    const INT_PTR answer = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_DOCUMENT_TRUST),
                                                  AppState().mainFrame, TrustDialogProc, 0);
    g_trustAsking = outer;
    // The join may have gone while the question was open.
    it = TrustStore().documents.find(join);
    if (it == TrustStore().documents.end())
        return false;
    if (answer == kTrustAlways) {
        it->second.state = DocumentTrust::kOwn;
        if (!path.empty())
            KeepTrustAnswer(TrustKeyOf(path), it->second.savedDigest);
    } else if (answer == kTrustRunOnce) {
        it->second.state = DocumentTrust::kAllowed;
    }
    return DocumentCodeMayRun(join);
}

void NoteSavedScripts(AJoin *join, IStorage *storage) {
    if (!join)
        return;
    // A new document gets its entry here, as the user's own.
    TrustStore().documents[join].savedDigest = DocumentCodeDigest(join, storage);
}

void RememberSavedDocument(AJoin *join, const char *path) {
    auto it = TrustStore().documents.find(join);
    if (it == TrustStore().documents.end() || !path || !*path)
        return;
    TrustEntry &entry = it->second;
    entry.path = path;
    if (entry.state != DocumentTrust::kOwn && entry.state != DocumentTrust::kAllowed)
        return;
    // The user kept the scripts the document runs: they are the user's own.
    entry.state = DocumentTrust::kOwn;
    if (!entry.savedDigest.empty())
        KeepTrustAnswer(TrustKeyOf(entry.path), entry.savedDigest);
}

void ForgetDocumentTrust(AJoin *join) { TrustStore().documents.erase(join); }

bool AllowOutsideTable(const char *documentPath, const char *tablePath) {
    const std::string document = documentPath ? documentPath : "";
    const std::string table = tablePath ? tablePath : "";
    const std::string key = TrustKeyOf(document + "\n" + table);
    if (ReadTrustAnswer(key) == kTrustTableAllowed)
        return true;
    if (ShowMessageById(IDS_TRUST_OUTSIDE_TABLE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, document.c_str(),
                        table.c_str()) != IDYES)
        return false;
    KeepTrustAnswer(key, kTrustTableAllowed);
    return true;
}

void RememberOutsideTable(const char *documentPath, const char *tablePath) {
    const std::string document = documentPath ? documentPath : "";
    const std::string table = tablePath ? tablePath : "";
    KeepTrustAnswer(TrustKeyOf(document + "\n" + table), kTrustTableAllowed);
}

std::string DocumentFolderOf(const std::string &path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool PathInFolder(const std::string &path, const std::string &folder) {
    std::string p = TrustSlashes(path), f = TrustSlashes(folder);
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    if (!TrustAbsolute(p) || !TrustAbsolute(f))
        return false;
    // "." and ".." would lead out again; "//" is taken as one separator by
    // the file layer, so it is refused too rather than second-guessed.
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos)
            end = p.size();
        const std::string part = p.substr(start, end - start);
        if (part == "." || part == ".." || (part.empty() && start > 0 && end < p.size()))
            return false;
        start = end + 1;
    }
    return p.size() > f.size() + 1 && p.compare(0, f.size(), f) == 0 && (f == "/" || p[f.size()] == '/');
}
