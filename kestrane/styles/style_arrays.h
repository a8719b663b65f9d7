// Style arrays of a document: array 0 is the program's built-in set (never
// stored), array 1 the document's own, starting with the style "Default"
// made from the program's settings. A join keeps its arrays in its document
// slot kSlotStyleArrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/styles/style_sheet.h"

struct AJoin;

// The longest style name kept, in bytes: a longer typed name is refused,
// never cut (a cut name could read as another style's).
constexpr size_t kStyleNameMax = 255;

class AStyleArrayArray;

constexpr int32_t kMaxStyleSlots = 0x7FFF;    // an index keeps bit 15 for local variants
constexpr int32_t kMaxStyleArrayNumber = 255; // stored array numbers above are a format error
constexpr int16_t kBuiltInArray = 0;
constexpr int16_t kDocumentArray = 1;

class AStyleArray {
  public:
    int16_t number = 0;
    std::string name;
    AStyleArrayArray *owner = nullptr; // set by AStyleArrayArray::SetArrayAt

    int32_t Count() const { return static_cast<int32_t>(slots_.size()); }
    // Null for an empty slot or an index outside.
    AStyleSheet *StyleAt(int32_t index) const;
    // A copy goes into the first empty slot (else appended); its index, or
    // -1 when the array is full.
    int32_t AddStyle(const AStyleSheet &style);
    // Puts a style at an index (growing with empty slots); used by readers.
    void SetSlot(int32_t index, std::unique_ptr<AStyleSheet> style);
    // From the last index to the first; -1 when none.
    int32_t FindStyleByName(const std::string &name) const;
    // 0, IDS_STYLE_NAME_IN_USE or IDS_STYLE_NAME_COLON (the length is
    // the dialogs' own check, kStyleNameMax).
    int32_t ValidateNewStyleName(const std::string &name) const;
    // base (text 317 when empty), else base followed by 1, 2, ...
    std::string MakeUniqueStyleName(const std::string &base) const;
    // Propagates to the styles based on index, then the style takes the new
    // values. 0; -1 for an empty slot or a new base that would make a cycle.
    int32_t UpdateStyle(int32_t index, const AStyleSheet &values);
    // Styles based on index (and theirs in turn) follow the change.
    void PropagateStyleChange(int32_t index, const AStyleSheet &values);
    // Empties name and description, hands the style's base on to the styles
    // based on it; the slot stays occupied so references stay valid.
    void DeleteStyle(int32_t index);
    void RemoveStyleAt(int32_t index);
    void RemoveAllStyles() { slots_.clear(); }

  private:
    std::vector<std::unique_ptr<AStyleSheet>> slots_;
};

class AStyleArrayArray {
  public:
    int32_t Count() const { return static_cast<int32_t>(arrays_.size()); }
    // Array i, or null when i is beyond the end or the slot is empty.
    AStyleArray *GetArrayAt(int32_t i) const;
    // The array's owner and the name map follow; a previous array is freed.
    void SetArrayAt(int32_t i, std::unique_ptr<AStyleArray> array);
    void RemoveArrayAt(int32_t i);
    void RemoveAllArrays();
    AStyleArray *FindArrayByName(const std::string &name) const;
    // The style a reference names; an array half of -1 raises the boundary
    // exception; null for a missing array or style.
    AStyleSheet *StyleAt(AStyleRef ref) const;
    // Whether giving style the base would make a based-on cycle.
    bool WouldCycle(AStyleRef style, AStyleRef base) const;

  private:
    std::vector<std::unique_ptr<AStyleArray>> arrays_;
    std::map<std::string, AStyleArray *> byName_;
};

// The join's arrays (made on first use). Number 0 answers array 0, any
// other number array 1; create makes a missing one.
AStyleArray *GetStyleArray(int32_t number, AJoin *join, bool create);
// The join's array of arrays, null when none was made yet.
AStyleArrayArray *JoinStyleArrays(AJoin *join, bool create);
// Frees one array of the join.
void FreeStyleArray(AJoin *join, int32_t number);
// Array 1 as a new document gets it: the style "Default" from the settings.
std::unique_ptr<AStyleArray> MakeDefaultStyleArray();
// A new named style as the Styles dialog makes it: the Default style's
// settings with an empty first object style, no description and no base.
AStyleSheet MakeNewStyleFromSettings(const std::string &name);
// Array 0 from the built-in style resource; the entry "Default" copies style
// 0 of array 1 (the join's, made when missing).
std::unique_ptr<AStyleArray> MakeBuiltInStyleArray(AJoin *join);

// Text forms: "name" (array 1), ":name" (array 0), "array:name".
AStyleRef StyleRefFromName(const AStyleArrayArray *arrays, const std::string &text);
std::string StyleRefToName(const AStyleArrayArray *arrays, AStyleRef ref);
// 1 when ancestor is on the based-on chain of ref, else 0.
int32_t IsStyleBasedOn(AStyleRef ancestor, AStyleRef ref, const AStyleArrayArray *arrays);
