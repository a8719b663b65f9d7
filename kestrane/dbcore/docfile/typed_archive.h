// ATypedArchive: typed values inside document-stream records, and stored
// objects that announce themselves by a 16-bit tag.
//
// An archive writes either straight into the document stream's current
// record, or into a growing buffer (buffered, or with no stream at all) that
// Flush later puts into a record. It counts every byte that passes, which is
// how a writer measures a stored size before it begins a record.
//
// Objects are written as their tag followed by their own Write; a null
// object is tag 0 alone. Reading builds the object through the factory
// registered for its tag: each subsystem registers the tags of its classes
// at start. An unknown tag is a format error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"

class ATypedArchive;

// A stored object.
class ATypedObject {
  public:
    virtual ~ATypedObject() = default;
    virtual uint16_t TypedTag() const = 0;
    // Writes the object's own bytes (not its tag). 0 or a stream status.
    virtual int32_t Write(ATypedArchive &ar) const = 0;
};

// The stored-record constructor of one tag: reads the object's bytes (its tag
// already read) and hands back a new object. 0 or a status; *out stays null
// on failure.
using TypedFactory = int32_t (*)(ATypedArchive &ar, ATypedObject **out);

// Registers the factory of a tag. 0; -1 for tag 0 or a tag that has another
// factory already.
int32_t RegisterTypedFactory(uint16_t tag, TypedFactory factory);
void UnregisterTypedFactory(uint16_t tag);

// Tags in use.
enum : uint16_t {
    kTypedNull = 0,
    kTypedString = 1,
    kTypedGridData = 257,
    kTypedMenuList = 513,
    kTypedStyleFirst = 769,
    kTypedStyleLast = 779,
};

// The string object (tag 1), registered by the archive itself.
class ATypedString : public ATypedObject {
  public:
    std::string text;
    uint16_t TypedTag() const override { return kTypedString; }
    int32_t Write(ATypedArchive &ar) const override;
};

// Line, fill, text and shadow colours, line width, the low half of the line
// style, font height, typeface index and font flags: 28 bytes.
struct DrawStyle {
    uint32_t lineColor;
    uint32_t fillColor;
    uint32_t textColor;
    uint32_t shadowColor;
    uint16_t lineWidth;
    uint16_t lineStyle;
    uint32_t fontHeight;
    uint16_t typeface;
    uint16_t fontFlags;
};
constexpr uint32_t kDrawStyleStoredSize = 28;

class ATypedArchive {
  public:
    // Over the document stream (mode 1): reads and writes go to the stream's
    // current record.
    explicit ATypedArchive(DocStream *ds);
    // Buffered: writes collect in a buffer that Flush puts into ds.
    ATypedArchive(DocStream *ds, bool buffered);
    // Without a stream, with a write buffer.
    ATypedArchive();

    ATypedArchive(const ATypedArchive &) = delete;
    ATypedArchive &operator=(const ATypedArchive &) = delete;

    // Bytes that passed through the archive (read or written).
    uint32_t Count() const { return count_; }
    void ResetCount() { count_ = 0; }
    // The first failure of any call, or 0.
    int32_t Status() const { return status_; }
    const std::vector<uint8_t> &Buffer() const { return buffer_; }

    // Puts the buffer into the stream and frees it. afterBody 0: no record
    // has been begun for it, so one of exactly the buffer's length with tag
    // recordTag is begun; 1: the buffer goes into the current record.
    int32_t Flush(int32_t afterBody, uint16_t recordTag = 0);

    int32_t WriteShort(int16_t v);
    int32_t WriteWord(uint16_t v);
    int32_t WriteLong(int32_t v);
    int32_t WriteDword(uint32_t v);
    int32_t WriteBytes(const void *data, uint32_t count);
    // Counted string: u8 length; 255 then a u16 length from 255 bytes on.
    int32_t WriteString(const char *text);
    int32_t WriteDrawStyle(const DrawStyle &style);
    // Tag then the object's Write; null: tag 0 alone.
    int32_t WriteValue(const ATypedObject *object);
    static uint32_t StringStoredSize(const char *text);

    int32_t ReadShort(int16_t *v);
    int32_t ReadWord(uint16_t *v);
    int32_t ReadLong(int32_t *v);
    int32_t ReadDword(uint32_t *v);
    int32_t ReadBytes(void *data, uint32_t count);
    int32_t ReadString(std::string *text);
    int32_t ReadDrawStyle(DrawStyle *style);
    // Reads a tag and builds the object (null for tag 0). Unknown tag and
    // objects nested deeper than kMaxDepth: kDocFormatError.
    int32_t ReadValue(ATypedObject **object);

    static constexpr int kMaxDepth = 32;

  private:
    int32_t Put(const void *data, uint32_t count);
    int32_t Get(void *data, uint32_t count);
    int32_t Fail(int32_t status) {
        if (status && !status_)
            status_ = status;
        return status;
    }

    DocStream *ds_ = nullptr;
    bool buffered_ = false;
    std::vector<uint8_t> buffer_;
    uint32_t count_ = 0;
    int32_t status_ = 0;
    int depth_ = 0;
};
