// Private part of record evaluation shared by the record test (fndeval.cpp)
// and the find results (fndresults.cpp): the composite record and reading
// one field of a table's current record, whether that record is a record
// buffer or a record of the driver's direct read.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "zvsqry01/driver_vector.h"
#include "zvsqry01/find.h"

struct AFieldEntry;
struct AJoin;
struct KeyExpression;
struct FoundSetList;
struct FindExecution;
struct ATableDescriptor;

namespace dataobj {

// Values made during one part test, in slots kept from test to test (and
// from run to run) so that records are tested without allocating. A slot's
// bytes stay where they are until the next clear. A slot handed out keeps
// the size and bytes of its last use: its taker sets both (assigns, or
// grows it to the room it needs and writes what it reads), so that a
// field read into the same slot record after record fills no bytes twice.
struct ValueStore {
    std::deque<std::vector<uint8_t>> slots;
    size_t used = 0;
    std::vector<uint8_t> &Next() {
        if (used == slots.size())
            slots.emplace_back();
        std::vector<uint8_t> &v = slots[used++];
        if (v.capacity() > 65536)
            std::vector<uint8_t>().swap(v); // a long value does not stay held
        return v;
    }
};

} // namespace dataobj

struct FindCompositeRecord {
    struct Entry {
        uint16_t table = 0;
        uint8_t *current = nullptr;  // a RecordBuffer, a direct-read record, or null
        std::vector<uint8_t> buffer; // batch buffer owned by the entry
        uint32_t capacity = 0;
        uint32_t recordSize = 0;
        bool direct = false;       // current is the driver's own record (XDirectConvFld)
        uint8_t directId[16] = {}; // the direct record's record ID
        int8_t caseSensitive = -1; // the table's case rule once asked, else -1
    };
    std::vector<Entry> entries;
    dataobj::ValueStore values; // lent to one evaluation at a time over these records
    bool valuesLent = false;
    // Fields a scan's condition read, as the query context resolved them
    // (entry: the index in entries, -1 none): kept while the scan tests
    // record after record, emptied each time the scan is called again.
    struct ResolvedField {
        uint32_t id = 0;
        const ATableDescriptor *table = nullptr;
        const AFieldEntry *field = nullptr;
        int32_t entry = -1;
        int32_t type = -1;
        // The table's driver entry that converts a field of its direct
        // records, taken once: each record's fields go to it straight.
        DrvDirectConvFldFn convert = nullptr;
    };
    std::vector<ResolvedField> resolved;
};

namespace dataobj {

FindCompositeRecord::Entry *EntryOf(FindCompositeRecord *c, uint16_t table);

// Makes a record the driver's direct read handed out the entry's current
// one (FndCompositeSetDirect); recordIdSize at most the entry's room.
inline void SetDirectRecord(FindCompositeRecord::Entry *e, uint8_t *record, const uint8_t *recordId,
                            uint32_t recordIdSize) {
    e->current = record;
    e->direct = true;
    std::memset(e->directId, 0, sizeof e->directId);
    if (recordId && recordIdSize == 4)
        std::memcpy(e->directId, recordId, 4); // the common size, copied without a call
    else if (recordId)
        std::memcpy(e->directId, recordId, recordIdSize);
}

// A scan's condition whose result is an AND, split into its operands
// (exprAndOperands), each as code of its own; none when the condition is
// tested whole. The operands are tested in order, and once one is false
// those after it that can fail only in reading their fields (quiet) are
// left out where those reads cannot fail either: the result and the first
// failure are those of the whole condition. A condition that is one
// comparison of a number field with a constant is one part.
struct ConditionParts {
    struct Part {
        std::vector<uint8_t> code;
        bool quiet = false;
        std::vector<uint32_t> fields; // the fields a quiet part reads
        // The part compares a number field with a constant (numberTest):
        // on a record of the driver's direct read its field is converted by
        // the driver and compared without running the code.
        bool numberTest = false;
        ExprNumberComparison number{};
        // As the query context resolved the part's fields for the records
        // the scan tests now (prepared): a number test's field, and whether
        // reading every field of a quiet part cannot fail.
        int32_t entry = -1; // the number test's field's entry in the composite, -1 none
        TableHandle *handle = nullptr;
        int32_t driverField = 0;
        DrvDirectConvFldFn convert = nullptr;
        bool readsCannotFail = false;
    };
    std::vector<Part> parts;
    // The evaluator has run a part of this scan: it is ready, so a part
    // tested without it cannot miss a failure of its own.
    bool evaluatorRan = false;
    // The parts' resolved state is set (after the evaluator ran); forgotten
    // whenever the composite's resolved fields are.
    bool prepared = false;
};
void SplitCondition(const uint8_t *code, ConditionParts *out);

// A scan's test of its condition on the composite's records (as
// FndEvalCondition), keeping the fields it resolves in the composite until
// the scan empties that list; parts, when it has any, is the condition
// split.
int32_t ScanConditionHolds(const uint8_t *code, ConditionParts &parts, FindCompositeRecord *composite,
                           uint8_t *memoBlock, AJoin *context);
// The same for a criteria find's chain (as FndEvalChain over every request).
int32_t ScanChainHolds(uint8_t *find, FindCompositeRecord *composite, const uint8_t *chain, AJoin *context);

// The record ID of an entry's current record (null when it has none).
const uint8_t *CurrentRecordId(const FindCompositeRecord::Entry &e, const ATableDescriptor &t);

// The value of field f of table t in record rec (direct: through
// XDirectConvFld into scratch): *value points at it in the form a record
// buffer keeps it, *blank is set. 0 or a driver error.
int32_t RecordFieldValue(const ATableDescriptor &t, const AFieldEntry &f, const uint8_t *rec, bool direct,
                         std::vector<uint8_t> *scratch, const uint8_t **value, bool *blank);

// The key expression of a field for indexes and link values: the one the
// query context keeps, or (owned set) a new one-part key of the field. Such
// keys read their table's fields by 0-based number in the driver's list.
KeyExpression *FieldLinkKey(AJoin *join, uint32_t field, bool *owned);
// Evaluates such a key over one record of the table (a record buffer, or a
// direct-read record); *out is the expression library's key buffer.
int32_t EvalRecordKey(const KeyExpression *key, const ATableDescriptor &table, const uint8_t *record, bool direct,
                      uint8_t **out);

// Evaluates a sort key over the composite record with the default value
// source (fields by their FieldID in the query context) into *out.
int32_t EvalCompositeKey(const KeyExpression *key, FindCompositeRecord *composite, uint8_t *find, uint16_t mainTable,
                         AJoin *join, std::vector<uint8_t> *out);

// A sort key whose every part reads a field of one real table as it stands
// (exprFieldPartsS): its key is made from the fields' values directly, byte
// for byte the key EvalCompositeKey makes, without running the parts' code
// (the sort of a whole table evaluates it once per record).
class FieldKeyReader {
  public:
    // Null when a part is anything else (the caller evaluates the key).
    static std::unique_ptr<FieldKeyReader> For(const KeyExpression *key, uint16_t table, AJoin *join);
    // The key of the table's current record in the composite into *out.
    int32_t Read(FindCompositeRecord *composite, std::vector<uint8_t> *out);

  private:
    const ATableDescriptor *table_ = nullptr;
    uint16_t position_ = 0;
    uint32_t keySize_ = 0;
    std::vector<ExprFieldPart> parts_;
    std::vector<const AFieldEntry *> fields_; // each part's field
    std::vector<uint8_t> scratch_;
};

// Tests one criteria part against a value of its field (in the form a record
// buffer keeps it): 1 holds, 0 not, negative an error.
int32_t TestPartOnValue(uint8_t *find, const uint8_t *part, const uint8_t *value, bool blank, bool caseSensitive,
                        AJoin *join);

// A FindExecution of kind 1 reading a found set (the execution owns it), or
// of kind 0 (finished, count records) without a list.
struct FindExecution *MakeListExecution(FoundSetList *list, uint8_t *find, int32_t sortArea, int32_t count);

} // namespace dataobj
