// The in-memory model of one open compound file, shared by its root storage
// and every storage, stream and enumerator opened under it.
//
// The directory tree is read whole when the file is opened (every chain and
// entry checked). Stream bytes stay in the medium until a stream is first
// written; then the stream is held in memory. Writing out (Flush) lays the
// whole tree out as a new version-3 compound file and hands it to the medium,
// which replaces its old content only when the new content is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/storage.h"

namespace kst::ole {

// Receives the bytes of a compound file being written, at their offsets.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual HRESULT Write(uint64_t offset, const void *data, size_t size) = 0;
};
using Emitter = std::function<HRESULT(Sink &)>;

// Where a compound file lives: a file, or a caller's ILockBytes.
class Medium {
  public:
    virtual ~Medium() = default;
    virtual uint64_t Size() const = 0;
    // Reads size bytes at offset; bytes past the end read as zero.
    virtual HRESULT ReadAt(uint64_t offset, void *buffer, size_t size) = 0;
    // Replaces the whole content by the `size` bytes that `emit` writes. On
    // failure the old content is unchanged (STG_E_MEDIUMFULL when out of room).
    virtual HRESULT Replace(uint64_t size, const Emitter &emit) = 0;
    // The name Stat reports for the root (empty for none).
    virtual std::u16string Name() const { return {}; }
    // Called once when the root storage goes away: unlock, delete on release.
    virtual void Close() {}
};

// One piece of a stream that lies contiguously in the medium.
struct Run {
    uint64_t stream_pos;
    uint64_t medium_offset;
    uint64_t length;
};

struct Node {
    std::u16string name;
    bool is_storage = false;
    CLSID clsid = GUID_NULL;
    uint32_t state_bits = 0;
    uint64_t ctime = 0; // FILETIME ticks
    uint64_t mtime = 0;
    Node *parent = nullptr;
    std::vector<std::shared_ptr<Node>> children; // storages only
    // Streams: the size, and either the bytes in memory or where they lie.
    uint64_t size = 0;
    bool resident = false;
    std::vector<uint8_t> data;
    std::vector<Run> runs;
    // Interface objects open on this element (streams and their clones,
    // storages); a named open is refused while this is non-zero.
    int open_count = 0;
    // Set when the element was destroyed or replaced, or its root reverted.
    bool detached = false;

    uint32_t Depth() const {
        uint32_t d = 0;
        for (const Node *p = parent; p; p = p->parent)
            ++d;
        return d;
    }
};

// Marks an element and everything under it as gone.
void Detach(Node &node);

class Docfile {
  public:
    std::unique_ptr<Medium> medium;
    std::shared_ptr<Node> root;
    bool writable = false;
    bool transacted = false;
    bool dirty = false;
    bool reverted = false;  // the root was released: everything under it is dead
    bool temporary = false; // deleted on release: never written out at release
    DWORD root_mode = 0;

    // Reads the medium into the tree (replacing any tree held).
    HRESULT Load();
    // A fresh, empty tree.
    void InitEmpty();
    // Writes the tree out as a new compound file; on success the tree refers
    // to the new content and nothing is dirty.
    HRESULT Flush();
    // Stream bytes from memory or the medium; *got is what the stream had.
    HRESULT ReadStream(Node &node, uint64_t pos, void *buffer, size_t size, size_t *got);
    // Brings a stream's bytes into memory so it can be changed.
    HRESULT MakeResident(Node &node);
};

// How deep storages may nest. Deeper files are refused as damaged, so that
// no walk of the tree (copies, releases) can exhaust the stack.
inline constexpr uint32_t kMaxDepth = 512;

// Stream bytes are copied between storages and media in pieces of this size.
inline constexpr size_t kCopyChunk = 1 << 16;

// Element names: compare as the format orders them (shorter first, then by
// upper-cased code units) and test equality the same way.
int CompareNames(const std::u16string &a, const std::u16string &b);
bool SameName(const std::u16string &a, const std::u16string &b);
// A valid element name: 1-31 code units, none of / \ : !
bool ValidName(const std::u16string &name);
// A name by which an existing element is found: a valid one, or the empty
// name (the terminator alone) that other writers give elements. Elements
// made here take valid names only.
bool FindableName(const std::u16string &name);
std::u16string FromOle(const OLECHAR *s);
LPOLESTR DupOle(const std::u16string &s); // task allocator; null on failure
uint64_t NowFiletime();
FILETIME ToFiletime(uint64_t ticks);
uint64_t FromFiletime(const FILETIME &ft);

// The on-disk format (cfb_read.cpp, cfb_write.cpp).
HRESULT ParseCompoundFile(Medium &medium, std::shared_ptr<Node> *root);
// Lays the tree out as a version-3 file: total size, and an emitter that
// writes it (reading unchanged stream bytes through `doc`). `relocate`, called
// after a successful write, points every stream at its place in the new file.
struct Layout {
    uint64_t size = 0;
    Emitter emit;
    std::function<void()> relocate;
};
HRESULT LayOutCompoundFile(Docfile &doc, Layout *layout);

// The interface objects (storage_obj.cpp, stream_obj.cpp).
IStorage *NewStorageObject(std::shared_ptr<Docfile> doc, std::shared_ptr<Node> node, DWORD mode, bool is_root);
IStream *NewStreamObject(std::shared_ptr<Docfile> doc, std::shared_ptr<Node> node, DWORD mode, uint64_t pos);

// Media (medium_file.cpp, medium_lockbytes.cpp).
std::unique_ptr<Medium> NewLockBytesMedium(ILockBytes *lockbytes);
// Opens or creates a file medium. `create`: make a new file (replacing an
// existing one when it is first written). `temporary`: delete on Close.
HRESULT OpenFileMedium(const std::string &path, DWORD mode, bool create, bool delete_on_release,
                       std::unique_ptr<Medium> *out, bool *existed);

} // namespace kst::ole
