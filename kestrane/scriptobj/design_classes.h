// The script objects of design objects (the records of a view page's object
// table): one per record, of the class its kind gives, named uniquely in
// the part (panel) that holds it and linked under that part's object.
//
// An object keeps its table and the record's index, never the record's
// address: a table that grows moves its records, and the registry's key
// (the record's address) follows through MoveScriptObjectKey.
#pragma once

struct IStorage;

#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/objects/object.h"
#include "kestrane/scriptobj/script_object.h"
#include "platform/kernel/memory.h"

struct AJoinRecord;
struct ObjectTableDescriptor;
class OleObjectBridge;

constexpr uint16_t kScriptClassDisplay = 5;
constexpr uint16_t kScriptClassLineObject = 6;
constexpr uint16_t kScriptClassFieldBox = 7;
constexpr uint16_t kScriptClassOleObject = 8;
constexpr uint16_t kScriptClassTextBox = 9;
constexpr uint16_t kScriptClassButton = 10;
constexpr uint16_t kScriptClassCheckBox = 11;
constexpr uint16_t kScriptClassPicture = 12;
constexpr uint16_t kScriptClassPicturePlus = 13;
constexpr uint16_t kScriptClassRectangle = 36;
constexpr uint16_t kScriptClassRoundRect = 37;
constexpr uint16_t kScriptClassEllipse = 38;
constexpr uint16_t kScriptClassListBox = 39;
constexpr uint16_t kScriptClassDropdownBox = 40;
constexpr uint16_t kScriptClassRadioButton = 41;

// The owner codes of a design object's text font and colour and of a
// field's label font and colour; the label's selector of messages 48 and 95.
constexpr uint16_t kDesignOwnerText = 16;
constexpr uint16_t kDesignOwnerLabel = 32;
constexpr uint32_t kDesignLabelSelector = 0x0400;

class ADesignScriptObject : public AScriptObject {
  public:
    ADesignScriptObject(HGLOBAL view, ObjectTableDescriptor *table, uint16_t index);
    ~ADesignScriptObject() override;

    // The Display members (geometry in script units, 16 document units
    // each), then the text, button and field classes' (design_text.cpp);
    // member ids outside them are the base's.
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    // An OleObject answers the bridge's identifier with its bridge (made
    // on first request); everything else as the base.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    // A loaded OLE control whose site has an adapter is described, named
    // as a member and stored as a reference by its own class identifier
    // (the adapter's type description); other objects as the base.
    int32_t DescribeAsMember(ZsMemberRecord *reply) override;
    int32_t StoreReference(ZsValue *cell) override;
    // A new name, unique in the owner part: 1 without an owner (or when
    // the owner's map did not hold this object), 3 when a sibling has it
    // (nothing changes), else 0.
    int32_t Rename(char *name, uint16_t flag) override;
    // The colours, border, line and fonts the style values read and write.
    int32_t GetStylePart(int32_t code, void *record) override;
    int32_t SetStylePart(int32_t code, void *record) override;
    // The form page (1-5) whose object table holds the record; 0 when
    // none does.
    uint16_t DesignObjectPage() const;
    // The record; null once detached.
    DesignObject *Record() const;
    void *GetNativeObject() override { return Record(); }
    int32_t GetName(char *buffer) override;
    // The name of the document of the record's view, as its object gives it.
    int32_t GetDocumentName(char *buffer) override;
    void *GetJoin() override;
    uint16_t GetClassNumber() override;
    void Describe(ScriptObjectDescription *out) override;
    // The part object of the record's area, looked up once.
    AScriptObject *GetOwner() override;
    ScriptObjectNode *GetParent() override { return GetOwner(); }
    void Detach() override;

    HGLOBAL View() const { return view_; }
    ObjectTableDescriptor *Table() const { return table_; }
    // Redraws the object (its whole area).
    void Redraw();
    // Runs work with the object's view made current (the view shown and
    // its page put back afterwards); work does not run when the view
    // cannot be made current.
    void OnOwnView(const std::function<void()> &work);
    // The record went into another part: the object leaves its owner and
    // is linked under part, named uniquely in it (its scripts follow a
    // changed name).
    void MoveToPart(AScriptObject *part);
    // A picture's SetPicture: the file's picture through message 45, the
    // object keeping its top left corner and taking the picture's size;
    // false (nothing changed) when the file's picture was not taken.
    bool SetPicture(const std::string &file);
    // SetFocus: 11031 outside the view shown, 11032 off the page shown; in
    // design the object is selected, in browse it takes the focus (not a
    // read-only one) and its gotfocus handler runs.
    void SetFocusFromScript();
    // TabOrder (stopOnly false) and TabStop: 0 takes the object out of the
    // tab order, another value puts it in (11040 for a field box of no or
    // of a calculated field), TabOrder at that place.
    void SetTabOrder(bool stopOnly, int32_t value);

  private:
    // OleObject's Dispatch, LPObject and DoVerb (true: answered, with
    // *answer the engine's answer); its other members go on as Display's.
    bool HandleOleObjectMember(uint16_t message, void *record, int16_t *answer);
    // The adapter's class identifiers of a loaded control, else null.
    const ZsClassId *AdapterClassIds();
    bool GetDisplay(int32_t id, ZsValue *result);
    // Refresh, SetFocus, BringToFront, SendToBack, InsertAFter,
    // MakeNamedStyle and a picture's SetPicture; false for other methods.
    bool CallDisplay(ZsCallRecord *call);
    // False for ids it leaves to the base.
    bool SetDisplay(int32_t id, const ZsValue *value);
    void SetGeometry(int32_t id, const ZsValue *value);

    HGLOBAL view_;
    ObjectTableDescriptor *table_;
    uint16_t index_;
    AScriptObject *owner_ = nullptr;
    OleObjectBridge *bridge_ = nullptr;
};

// A new object's rectangle in its part: x and y from the part's origin,
// width and height, all in script units (16 document units); a width or
// height of 0 gives 10000 document units.
RECT PlaceNewObjectRect(int32_t x, int32_t y, int32_t width, int32_t height);

// The name of a style reference in join's named styles; empty for none or
// one the list does not have.
std::string NamedStyleName(void *join, int32_t styleRef);
// MakeNamedStyle's answer to the style list's result made: 11029 for a
// name in use, 11030 for one with a colon, else true.
void AnswerNamedStyleMade(int32_t made, ZsCallRecord *call);
// The Type constant of a class (0 for numbers outside the family).
int32_t DesignObjectTypeConstant(uint16_t number);
// The Display class's member rows (descriptors by class number - 1).
void FillDesignClassMembers(ZsClassDescriptor *descriptors);
// The class of a record's kind; 0 for kinds without a script object.
uint16_t DesignObjectClassOf(DesignObject *object);
// The type name a record of this kind is named after ("ObjRect", ...).
const char *DesignObjectTypeName(DesignObject *object);
// Gives the record its name: its own or its type name, made unique in the
// name map of its part's object.
void AssignDesignObjectName(HGLOBAL view, DesignObject *object);
// Makes, names and registers the script object of record index of table
// (none for kinds without a class, nor when the record has one); a group's
// members get theirs. The object, or null.
ScriptObjectNode *CreateDesignObjectScriptObject(HGLOBAL view, ObjectTableDescriptor *table, uint16_t index);
// The object of a view's part came after the view's design objects (the
// view was being read): those of the part without an owner are named
// uniquely in it and linked under it.
void LinkPartDesignObjects(HGLOBAL view, AScriptObject *part);
// The record's area became to: its object moves into the part's object
// (nothing when either is missing).
void MoveDesignObjectScriptObject(DesignObject *record, const AreaRef &to);
// A pasted record was placed: its object (a group's: each member's) is
// linked under the part of its area, named uniquely there.
void RelinkDesignObjectScriptObject(DesignObject *record);
// The record's scripts (a group's: each member's) carried into a copy's
// script companion, and back out of one for a pasted record (its members
// under their own names).
void ExportDesignObjectScripts(DesignObject *record, IStorage *companion);
void ImportDesignObjectScripts(DesignObject *record, IStorage *companion, const char *key);
// The record goes: its script object is released (detached while a script
// holds it).
void ReleaseDesignObjectScriptObject(DesignObject *record);
// An object activated on its form (message 22) becomes the script engine's
// current object of the current document, as the script editor shows it.
void ActivateDesignObjectScriptObject(DesignObject *record);
// Every design object's script object of the view goes (with the view).
void ReleaseViewDesignObjects(HGLOBAL view);
// A table's records moved: each of its objects is keyed by its record's
// new address.
void DesignObjectRecordsMoved(const void *oldAddress, const void *newAddress, size_t oldSize);
// NEW of the shape classes (LineObject, Rectangle, RoundRect, Ellipse),
// TextBox and Button: arguments Panel (a panel object; else 11037 and
// nothing), the text (TextBox and Button, optional) and PageNum (optional);
// of Picture: Panel and FileName (a file whose picture is not taken makes
// nothing). The object is placed at the part's origin, 10000 document
// units wide and high, on the page given of the part's view (the view
// shown and its page are put back afterwards); null when nothing was made.
ScriptObjectNode *CreateNewDesignObject(uint16_t classNumber, ZsCallRecord *call);
// The members of the text, button, field and picture-field classes (their
// text, alignment, fonts, binding, value and label); false for what is not
// theirs.
bool HandleDesignKindMember(ADesignScriptObject *object, uint16_t message, void *record);
// Count, CurrentSelection and the value-list methods of ListBox and
// DropdownBox (design_lists.cpp); false for what is not theirs.
bool HandleDesignListMember(ADesignScriptObject *object, uint16_t message, void *record);
// A new ListBox's or DropdownBox's (number) list: the one entry "0".
void SetNewListValues(ADesignScriptObject *object, uint16_t number);
// Stores text into the field of record through the field-editing path
// (an open edit of the field shows it): false when the value is the same
// or was not taken.
bool StoreFieldText(DesignObject *o, AJoinRecord *record, const std::string &text);
// Their member rows (descriptors by class number - 1).
// Replaces a text object's or button's text (message 88).
void SetDesignObjectText(DesignObject *record, const std::string &text);
void FillDesignTextClassMembers(ZsClassDescriptor *descriptors);
// NEW FieldBox, ListBox, DropdownBox, CheckBox and RadioButton: arguments
// Panel (else 11037) and PageNum (optional); the object shows a new text
// variable of the document, placed at the part's origin (a field box with
// its label on the left; a list box or drop-down with the list "0"). NEW
// PicturePlus takes DataTable and DataField before PageNum and shows that
// field (a table name none has: the view's main table; 11016 for a field
// the table lacks), at its default size. Null when nothing was made.
ScriptObjectNode *NewFieldBoxFromScript(uint16_t classNumber, ZsCallRecord *call);
// Fills the object table's and the object code's script hooks.
void InstallDesignObjectClasses();
