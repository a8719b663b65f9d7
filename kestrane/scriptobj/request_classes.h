// The find and sort requests of scripts: the Find class (class 43), a list
// of conditions by field and request that a script collects and has the
// current document find by (DocWindow.FindSort), or reads back from the
// find last performed (DocWindow.CurrentFind); and the Sort class (class
// 46), a list of fields, each ascending or descending, that the found set
// is sorted by, or that holds the found set's order (DocWindow.CurrentSort).
//
// Both live by the scripts' references (script_values.h): registered when
// made, freed with the last reference. Their fields are of the join that
// was current when they were made; they act only on that document, and
// when it closes they forget it (a held request then does nothing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/scriptobj/script_values.h"

struct KeyExpression;
struct StoredFind;
#include "zvsqry01/join.h"

constexpr uint16_t kScriptClassFind = 43;
constexpr uint16_t kScriptClassFindDuplicate = 44;
constexpr uint16_t kScriptClassFindDistinct = 45;
constexpr uint16_t kScriptClassSort = 46;
constexpr uint16_t kScriptClassFindTopLowest = 47;

// The script library's top and lowest find types (FindTopLowest's types
// 1-4).
constexpr int32_t kFindTopConstant = 0x3F100240;

// The script library's sort orders.
constexpr int32_t kSortAscendingConstant = 0x3F0000A2;
constexpr int32_t kSortDescendingConstant = 0x3F0000A3;

// What the two classes share: the join, kept while its document is open.
class ARequestScriptObject : public AScriptValue {
  public:
    explicit ARequestScriptObject(AJoin *join);
    ~ARequestScriptObject() override;

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    AJoin *Join() const { return join_; }
    // The document goes: nothing of it is reached any more.
    virtual void Forget() { join_ = nullptr; }

    // The field a script names (a table's name, a period and the field's,
    // or the field's name alone, then in the current view's main table):
    // 0 after raising 11016 for one no table has; 0 silently for an empty
    // name.
    FieldID FieldNamed(const std::string &name) const;

  protected:
    // Whether the request's document is the current one.
    bool JoinIsCurrent() const;
    virtual void CallMethod(ZsCallRecord *call) = 0;

    AJoin *join_;
};

class ASortScriptObject : public ARequestScriptObject {
  public:
    explicit ASortScriptObject(AJoin *join) : ARequestScriptObject(join) {}
    uint16_t GetClassNumber() override { return kScriptClassSort; }

    // Adds a field of the join with its order (true ascending).
    void AddField(FieldID field, bool ascending);
    // Sorts the current found set (the current find again, in this order)
    // and has the main frame refresh; nothing without fields or when the
    // current document is not the Sort's. true when sorted.
    bool Execute();

    const std::vector<FieldID> &Fields() const { return fields_; }

  private:
    void CallMethod(ZsCallRecord *call) override;

    std::vector<FieldID> fields_;
    std::vector<int32_t> orders_; // 1 ascending, 0 descending
};

// What a find keeps besides its conditions (classes 44, 45 and 47): the
// fields of a key, and a stored find of its own (taken when it is made,
// released with it) that executing it applies the key to and performs.
class AFindSelectScriptObject : public ARequestScriptObject {
  public:
    explicit AFindSelectScriptObject(AJoin *join);
    ~AFindSelectScriptObject() override;
    void Forget() override;

    void AddField(FieldID field) { fields_.push_back(field); }
    const std::vector<FieldID> &Fields() const { return fields_; }
    // The stored find the request took when it was made.
    uint16_t FindNumber() const { return find_; }
    // The key made from the fields (built once; null without fields).
    KeyExpression *BuildKey();
    // Puts the key and kind into the stored find. false when there is
    // nothing to put (no find, no fields).
    virtual bool ApplyTo(StoredFind *find) = 0;
    // Applies to the stored find and performs it (the current record
    // committed first). true when performed.
    bool Execute();

  protected:
    std::vector<FieldID> fields_;
    std::vector<int32_t> directions_; // per field: 1 ascending, 0 descending
    uint16_t find_ = 0;
    KeyExpression *key_ = nullptr;
};

// FindDuplicate (44): mode 1 keeps the first record of each duplicate
// group, 2 leaves it out.
class AFindDuplicateScriptObject : public AFindSelectScriptObject {
  public:
    explicit AFindDuplicateScriptObject(AJoin *join) : AFindSelectScriptObject(join) {}
    uint16_t GetClassNumber() override { return kScriptClassFindDuplicate; }
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    bool ApplyTo(StoredFind *find) override;
    uint16_t mode = 1;

  private:
    void CallMethod(ZsCallRecord *call) override;
};

// FindDistinct (45): one record per key value.
class AFindDistinctScriptObject : public AFindSelectScriptObject {
  public:
    explicit AFindDistinctScriptObject(AJoin *join) : AFindSelectScriptObject(join) {}
    uint16_t GetClassNumber() override { return kScriptClassFindDistinct; }
    bool ApplyTo(StoredFind *find) override;

  private:
    void CallMethod(ZsCallRecord *call) override;
};

// FindTopLowest (47): the records of the count (or percent) highest or
// lowest values of one field; type 1 top, 2 top percent, 3 lowest, 4
// lowest percent.
class AFindTopLowestScriptObject : public AFindSelectScriptObject {
  public:
    explicit AFindTopLowestScriptObject(AJoin *join) : AFindSelectScriptObject(join) {}
    uint16_t GetClassNumber() override { return kScriptClassFindTopLowest; }
    bool ApplyTo(StoredFind *find) override;
    // Sets the field (the one key field: descending for the top types,
    // ascending for the lowest ones).
    void SetField(FieldID field, uint16_t type);
    int32_t count = 0;
    uint16_t type = 1;

  private:
    void CallMethod(ZsCallRecord *call) override;
};
// The type of a find-type constant (0 counts as the first); 0 for none.
uint16_t FindTypeOfConstant(int32_t constant);
int32_t ConstantOfFindType(uint16_t type);

class AFindScriptObject : public ARequestScriptObject {
  public:
    // A request on find n of join (holding a use of it), or on a new find
    // of its own when n is 0.
    AFindScriptObject(AJoin *join, uint16_t n);
    ~AFindScriptObject() override;
    uint16_t GetClassNumber() override { return kScriptClassFind; }
    void Forget() override;

    // Adds a condition on field in the current request, or (newRequest) in
    // a new one; an empty text, or one the find's parser refuses, adds
    // nothing. The first condition always starts request 0.
    void AddCondition(FieldID field, const std::string &text, bool newRequest);
    // Writes the conditions into the request's find as its request rows,
    // compiles and performs it, and has the main frame refresh. Nothing
    // without conditions or when the current document is not the
    // request's. true when performed.
    bool Execute();

    // Takes the conditions of the find's request rows (made from its
    // compiled find when it has none), by request.
    void ReadConditions();
    uint16_t FindNumber() const { return find_; }

    // The attached special request (at most one), held by a reference.
    AFindSelectScriptObject *Special() const { return special_; }
    // Attaches special (null: none), letting go of the one before.
    void Attach(AFindSelectScriptObject *special);

    struct Condition {
        FieldID field;
        std::string text;
        uint16_t request;
    };
    const std::vector<Condition> &Conditions() const { return conditions_; }
    // Adds a condition as it stands, in request r (requests 0-based and
    // ascending, without gaps).
    void AddConditionInRequest(FieldID field, const std::string &text, uint16_t r);

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;

  private:
    void CallMethod(ZsCallRecord *call) override;
    AFindSelectScriptObject *special_ = nullptr;

    uint16_t find_ = 0;
    uint16_t request_ = 0;
    std::vector<Condition> conditions_;
};

// NEW Sort (Field, Order) and NEW Find (Field, Criteria), both arguments
// optional, on the current document; null without one or for a field no
// table has (11016 raised). The caller stores the reference.
ARequestScriptObject *NewRequestFromScript(uint16_t number, const ZsCallRecord *call);
// A new Sort holding the order of the current document's found set (its
// sort key's fields, in key order); null without a document.
ASortScriptObject *CurrentSortObject();
// A new Find on the current document's find last performed (its
// conditions read back), or an empty one on a new find when none was
// performed; null without a document.
AFindScriptObject *CurrentFindObject();
// The request of that class a value cell holds (through a by-reference
// cell), or null.
ARequestScriptObject *RequestInCell(const ZsValue *cell, uint16_t number);
// The join's document closes: its requests forget it.
void ForgetRequestObjects(AJoin *join);
// The member rows of classes 43 and 46 (descriptors by class number - 1).
void FillRequestClassMembers(ZsClassDescriptor *descriptors);

// Stored finds and query objects. ExportStoredFindToScript fills query (a
// Find on the same join) with the conditions of find n by request and
// attaches the FindDuplicate, FindDistinct or FindTopLowest its key makes
// (none without one); query. ImportScriptFind writes the query's
// conditions into its stored find as request rows and its special's key
// and kind (no special: no duplicates kind). RunScriptFind compiles and
// performs the query's stored find: 1, or 0 when nothing was performed
// (no condition, a text that does not parse).
// NEW FindDuplicate (Field), NEW FindDistinct (Field) and NEW
// FindTopLowest (Field, CountOrPercent, FindType) on the current document.
ARequestScriptObject *NewFindSelectFromScript(uint16_t number, const ZsCallRecord *call);
AFindScriptObject *ExportStoredFindToScript(uint16_t n, AFindScriptObject *query);
bool ImportScriptFind(AFindScriptObject *query);
int32_t RunScriptFind(AFindScriptObject *query);
