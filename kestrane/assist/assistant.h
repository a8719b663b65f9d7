// The assistant core: the controller of one assistant run (AAssistant), its
// part list and the part base class whose Generate makes a part's design
// objects in the new view. Kinds derive their own controllers and parts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct AJoin;
struct LabelLayout;
class AAssistant;

typedef uint32_t FieldID;

// One part of the new view on the assistant's layout grid.
class APartAssistant {
  public:
    APartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, int32_t value1, int32_t value2,
                   int32_t value3);
    APartAssistant(const APartAssistant &) = default;
    APartAssistant &operator=(const APartAssistant &) = default;
    virtual ~APartAssistant() = default;

    virtual std::unique_ptr<APartAssistant> Clone() const;
    // Makes the part's objects; x and y unit are document units per grid
    // cell (each at least 1). The number of the main object made, or 0.
    virtual int32_t Generate(int32_t xUnit, int32_t yUnit);
    virtual int32_t GetFieldIDs(int32_t count, uint32_t *out) const;
    virtual void GetFieldData(int32_t count, uint32_t *out) const;

    RECT gridRect{};
    AAssistant *owner = nullptr;
    int32_t value1 = 0; // the part's style index (array 0)
    int32_t value2 = 0; // style of the top strips
    int32_t value3 = 0; // style of the bottom strips
    int32_t kind = 0;
};

// The owned, ordered part list.
class APartAssistantArray {
  public:
    APartAssistantArray() = default;
    APartAssistantArray(const APartAssistantArray &other);
    APartAssistantArray &operator=(const APartAssistantArray &other);
    ~APartAssistantArray() { DeleteAll(); }

    int32_t GetSize() const { return static_cast<int32_t>(parts_.size()); }
    APartAssistant *GetAt(int32_t i) const; // ABoundaryException beyond the list
    void Add(std::unique_ptr<APartAssistant> part) { parts_.push_back(std::move(part)); }
    // Inserts before position i (0 to the size); ABoundaryException outside.
    void InsertAt(int32_t i, std::unique_ptr<APartAssistant> part);
    // The first part of kind from start on, cyclically; -1 when none.
    // An empty list or a start beyond it throws ABoundaryException.
    int32_t FindKind(int32_t kind, int32_t start) const;
    APartAssistant *GetByKind(int32_t kind, int32_t start) const; // throws when absent
    APartAssistant *FindByKind(int32_t kind, int32_t start) const;
    void DeleteAll();

  private:
    std::vector<std::unique_ptr<APartAssistant>> parts_;
};

class AAssistant {
  public:
    explicit AAssistant(AJoin *join);
    AAssistant(const AAssistant &other);
    virtual ~AAssistant() = default;

    virtual AAssistant &Assign(const AAssistant &other);
    virtual std::unique_ptr<AAssistant> Clone() const;
    virtual int32_t UsesShortFieldLists() const { return 0; }
    virtual int32_t GetOption1() const { return -1; }
    virtual int32_t SetOption1(int32_t) { return 0; }
    virtual int32_t GetFitToScreen() const { return fitToScreen; }
    virtual int32_t SetFitToScreen(int32_t flag) {
        fitToScreen = flag;
        return 1;
    }
    virtual int32_t GetOption2() const { return 0; }
    virtual int32_t SetOption2(int32_t) { return 0; }
    virtual int32_t SetMainTable(uint16_t table) {
        mainTable = table;
        return 1;
    }
    virtual void CollectTables(const std::vector<FieldID> &fields);
    // The main table of the new view: the only table of the join, the only
    // table of the fields chosen, the one chosen before, else the current
    // view's (1 without one). Asked to, the user picks it in the main-table
    // dialog (among the tables of the fields chosen, else among all the
    // join's tables) and it is kept.
    virtual int32_t ChooseMainTable(bool askUser);
    virtual int32_t GetOptionWord() const { return 0xFFFF; }
    virtual int32_t SetOptionWord(int32_t) { return 0; }
    // The repeat tables of a panel's fields; the base keeps none (0).
    virtual int32_t CollectRepeatTables(const std::vector<FieldID> &fields) {
        (void)fields;
        return 0;
    }
    // Options 3 (a report's columns) and 4; the base has neither.
    virtual int32_t GetOption3() const { return 0; }
    virtual int32_t SetOption3(int32_t) { return 0; }
    virtual int32_t GetOption4() const { return 0; }
    virtual int32_t SetOption4(int32_t) { return 0; }
    virtual RECT GetGridRect() const { return gridRect; }
    virtual int32_t SetGridRect(const RECT &rect) {
        gridRect = rect;
        return 1;
    }
    // Makes the new view; the base makes none and answers 0.
    virtual int32_t CreateView() { return 0; }
    // The head of a kind's CreateView: a new view of kind named by the
    // controller becomes the document's view in the active document
    // window (*window), and current. Its handle, none when it could not be
    // made; *current tells whether it is the current view now.
    // setup: the label sheet of a label view (none for other kinds).
    HGLOBAL MakeNewViewCurrent(uint16_t kind, HWND *window, bool *current, const LabelLayout *setup = nullptr);
    // The end of a kind's CreateView: window is repainted, the join's
    // design counter moves on, the palette is refreshed, window becomes
    // the active view and scrolls to its origin; a document showing
    // records shows them anew.
    void FinishNewView(HWND window);
    // The units per grid cell of a new view over body; fitted to the
    // screen, over the smaller of the body and the screen's room.
    bool NewViewUnits(const RECT &body, int32_t *xUnit, int32_t *yUnit);

    std::string name;
    std::string menuName;
    RECT gridRect{};
    HGLOBAL viewData{};
    AJoin *join = nullptr;
    APartAssistantArray parts;
    int32_t letterTextIndex = -1;
    int32_t styleWord = 0;
    int32_t fitToScreen = 0; // off until chosen
    std::vector<uint16_t> tables;
    uint16_t mainTable = 0xFFFF;
    HGLOBAL rememberedView{}; // none until a view is made
};

// Document units per grid cell: the body's extent over the grid's, never
// below 1 on either axis.
void ComputeGridUnits(const RECT &body, const RECT &grid, int32_t *xUnit, int32_t *yUnit);
