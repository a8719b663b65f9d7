// Component streams: opened for reading or writing as a whole, read or
// written sequentially with seeks, carrying a format name; every failure is
// a raised component error. Integers in streams are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/ole/afid/afid_object.h"

constexpr int32_t AFID_OPEN_READ = 0;
constexpr int32_t AFID_OPEN_WRITE = 1;
constexpr int32_t AFID_SEEK_SET = 0;
constexpr int32_t AFID_SEEK_CURRENT = 1;
constexpr int32_t AFID_SEEK_END = 2;

// Stream kinds; a sub-stream answers its parent's. Kinds 0 and 1 are plain.
constexpr uint8_t AFID_KIND_PLAIN = 0;
constexpr uint8_t AFID_KIND_HOST = 1;
constexpr uint8_t AFID_KIND_FILE = 2;
constexpr uint8_t AFID_KIND_CLIPBOARD = 3;

constexpr size_t AFID_STREAM_BUFFER_BYTES = 4096;
constexpr size_t AFID_FILE_NAME_BYTES = 260;

class AfidStream : public AfidObject {
  public:
    explicit AfidStream(AfidSession *session) : AfidObject(session) {}
    virtual void Open(int32_t mode) = 0;
    virtual void Close() = 0;
    virtual void Seek(int32_t offset, int32_t method) = 0;
    virtual int32_t Tell() = 0;
    // Deletes the backing store (error 12 unless the kind has one).
    virtual void Remove();
    // Fewer bytes than asked only at the end.
    virtual int32_t Read(void *buffer, int32_t count) = 0;
    virtual void Write(const void *buffer, int32_t count) = 0;
    virtual const char *FileName() const { return nullptr; }
    virtual uint8_t Kind() const = 0;
    // A new stream on the same content (error 12 unless the kind can).
    virtual AfidStream *Clone();

    AfidString &format() { return format_; }
    const AfidString &format() const { return format_; }

  private:
    AfidString format_;
};

// A scoped close: closes its stream (when not null) at the end of its frame,
// also while an error passes. An error of the close itself is stopped here;
// it stays the current error, so the catcher of a passing error reads the
// close's code.
class AfidStreamCloseGuard {
  public:
    explicit AfidStreamCloseGuard(AfidStream *stream) : stream_(stream) {}
    ~AfidStreamCloseGuard();
    AfidStreamCloseGuard(const AfidStreamCloseGuard &) = delete;
    AfidStreamCloseGuard &operator=(const AfidStreamCloseGuard &) = delete;

  private:
    AfidStream *stream_;
};

// ---- Stream utilities ---------------------------------------------------------------

int32_t AfidStreamSize(AfidStream *stream);
// Fewer bytes than asked raise error 4.
void AfidReadExactly(AfidStream *stream, void *buffer, int32_t count);
uint8_t AfidReadU8(AfidStream *stream);
uint16_t AfidReadU16(AfidStream *stream);
uint32_t AfidReadU32(AfidStream *stream);
void AfidWriteU8(AfidStream *stream, uint8_t value);
void AfidWriteU16(AfidStream *stream, uint16_t value);
void AfidWriteU32(AfidStream *stream, uint32_t value);
// Opens `destination` for writing and `source` for reading, copies in
// chunks of the transfer buffer (30000 bytes, else 20000, else 10000) and
// closes both however it ends; the destination takes the source's format.
void AfidCopyStream(AfidStream *destination, AfidStream *source);
// A temporary file stream holding a copy of `source`.
AfidStream *AfidCopyToTemporary(AfidStream *source);
// Deletes a stream and raises error 12 afterwards when a host stream's
// release failed (a destructor never raises).
void AfidDeleteStream(AfidStream *stream);

// ---- Buffered and file streams -----------------------------------------------------------

class AfidBufferedStream : public AfidStream {
  public:
    explicit AfidBufferedStream(AfidSession *session);
    ~AfidBufferedStream() override;
    void Open(int32_t mode) override;
    void Seek(int32_t offset, int32_t method) override;
    int32_t Tell() override;
    int32_t Read(void *buffer, int32_t count) override;

  protected:
    virtual void RawOpen(int32_t mode) = 0;
    virtual void RawSeek(int32_t offset, int32_t method) = 0;
    virtual int32_t RawRead(void *buffer, int32_t count) = 0;
    virtual int32_t RawTell() = 0;

  private:
    int32_t valid_ = 0;    // bytes in the buffer
    int32_t position_ = 0; // next unconsumed byte of the buffer
    uint8_t *buffer_;
    bool reading_ = false;
};

// Shared by the clones of one temporary file: the last one removes it.
struct AfidTempFileName {
    uint32_t count = 1;
};

class AfidFileStream : public AfidBufferedStream {
  public:
    // A stream on a file; names are at most 259 characters (longer: error 12).
    AfidFileStream(AfidSession *session, const char *file_name);
    // A temporary file of its own, created exclusively in the program's
    // temporary directory (error 3 when no name can be made).
    explicit AfidFileStream(AfidSession *session);
    ~AfidFileStream() override;
    void Close() override;
    void Remove() override;
    void Write(const void *buffer, int32_t count) override;
    const char *FileName() const override { return name_; }
    uint8_t Kind() const override { return AFID_KIND_FILE; }
    AfidStream *Clone() override;
    bool temporary() const { return temp_ != nullptr; }

  protected:
    void RawOpen(int32_t mode) override;
    void RawSeek(int32_t offset, int32_t method) override;
    int32_t RawRead(void *buffer, int32_t count) override;
    int32_t RawTell() override;

  private:
    AfidFileStream(AfidSession *session, const char *file_name, AfidTempFileName *temp);
    char name_[AFID_FILE_NAME_BYTES] = {};
    int fd_ = -1;
    AfidTempFileName *temp_ = nullptr;
};

// ---- Memory streams ------------------------------------------------------------------------

class AfidMemoryStream : public AfidStream {
  public:
    // Growth: doubling below `threshold`, then `increment` at a time; when
    // that fails, `minimum` at a time.
    AfidMemoryStream(AfidSession *session, int32_t threshold, int32_t increment, int32_t minimum);
    void Open(int32_t mode) override;
    void Close() override;
    void Seek(int32_t offset, int32_t method) override;
    int32_t Tell() override;
    int32_t Read(void *buffer, int32_t count) override;
    void Write(const void *buffer, int32_t count) override;
    int32_t size() const { return size_; }

  protected:
    virtual uint8_t *Block() = 0;
    virtual int32_t Capacity() const = 0;
    // Raises when the block cannot be made this size.
    virtual void Resize(int32_t size) = 0;

  private:
    void Grow(int32_t end);
    bool open_ = false;
    int32_t mode_ = 0;
    int32_t position_ = 0;
    int32_t size_ = 0;
    const int32_t threshold_, increment_, minimum_;
};

// A memory stream on a framework-heap block.
class AfidHeapStream : public AfidMemoryStream {
  public:
    static constexpr int32_t kDefaultThreshold = 1 << 20;
    AfidHeapStream(AfidSession *session, int32_t capacity = int32_t(AFID_STREAM_BUFFER_BYTES),
                   int32_t threshold = kDefaultThreshold, int32_t increment = kDefaultThreshold,
                   int32_t minimum = int32_t(AFID_STREAM_BUFFER_BYTES));
    ~AfidHeapStream() override;
    uint8_t Kind() const override { return AFID_KIND_PLAIN; }
    int32_t Capacity() const override { return capacity_; }
    const uint8_t *data() const { return block_; }

  protected:
    uint8_t *Block() override { return block_; }
    void Resize(int32_t size) override;

  private:
    uint8_t *block_ = nullptr;
    int32_t capacity_ = 0;
};

// ---- Sub-streams -------------------------------------------------------------------------

// A window of `length` bytes at `offset` of a parent stream.
class AfidSubStream : public AfidStream {
  public:
    AfidSubStream(AfidStream *parent, int32_t offset, int32_t length, bool pass_through, bool owns_parent);
    ~AfidSubStream() override;
    void Open(int32_t mode) override;
    void Close() override;
    void Seek(int32_t offset, int32_t method) override;
    int32_t Tell() override { return position_; }
    int32_t Read(void *buffer, int32_t count) override;
    void Write(const void *buffer, int32_t count) override;
    uint8_t Kind() const override { return parent_->Kind(); }
    AfidStream *Clone() override;
    int32_t length() const { return length_; }

  private:
    AfidStream *parent_;
    int32_t offset_, length_;
    int32_t position_ = 0;
    bool pass_through_, owns_parent_;
};

// ---- Host streams ------------------------------------------------------------------------

// The seven stream callbacks a host registers on its session (session
// property 4), in this order. The token is the host's; access 1 read, 2 write.
struct AfidHostStreamCallbacks {
    intptr_t (*open)(uintptr_t context, intptr_t token, int32_t access);             // non-zero: opened
    int32_t (*read)(uintptr_t context, intptr_t token, void *buffer, int32_t count); // -1: failed
    int32_t (*write)(uintptr_t context, intptr_t token, const void *buffer, int32_t count);
    int32_t (*seek)(uintptr_t context, intptr_t token, int32_t offset, int32_t method); // -1: failed
    intptr_t (*close)(uintptr_t context, intptr_t token);                               // non-zero: closed
    intptr_t (*release)(uintptr_t context, intptr_t token);                             // non-zero: released
    intptr_t (*clone)(uintptr_t context, intptr_t token, intptr_t *new_token);          // non-zero: cloned
};

class AfidHostStream : public AfidStream {
  public:
    AfidHostStream(AfidSession *session, intptr_t token);
    // Closes when open, then releases the token; a failed release is noted
    // for AfidDeleteStream, never raised from here.
    ~AfidHostStream() override;
    void Open(int32_t mode) override;
    void Close() override;
    void Seek(int32_t offset, int32_t method) override;
    int32_t Tell() override;
    void Remove() override {}
    int32_t Read(void *buffer, int32_t count) override;
    void Write(const void *buffer, int32_t count) override;
    uint8_t Kind() const override { return AFID_KIND_HOST; }
    AfidStream *Clone() override;
    void set_context(uintptr_t context) { context_ = context; }

  private:
    const AfidHostStreamCallbacks &callbacks() const;
    uintptr_t context_ = 0;
    intptr_t token_;
    bool open_ = false;
};

// True (and cleared) when a host stream's release failed since the last ask.
bool AfidTakeReleaseFailure();

// ---- Stream holder -------------------------------------------------------------------------

class AfidStreamHolder : public AfidObject {
  public:
    static constexpr uint32_t kOwns = 1u << 2;
    static constexpr uint32_t kMade = 1u << 3;
    static constexpr uint32_t kHandedOut = 1u << 6;
    AfidStreamHolder(AfidSession *session, AfidStream *stream, bool owns, bool handed_out);
    ~AfidStreamHolder() override;
    AfidStream *stream() const { return stream_; }
    const char *FormatName() const { return stream_ ? stream_->format().c_str() : nullptr; }
    // A stream is present and of kind 0 or 1.
    bool IsPlain() const;
    // The stream, made as an owned temporary file when there is none;
    // marked as handed out for writing.
    AfidStream *StreamForWriting();
    // Copies the held stream into `destination`; `plain` first receives
    // IsPlain().
    void CopyTo(AfidStream *destination, int32_t *plain = nullptr);
    uint32_t flags() const { return flags_; }

  private:
    AfidStream *stream_;
    uint32_t flags_ = 0;
};
