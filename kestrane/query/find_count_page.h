// The count page of the find assistant: the records with the lowest or the
// highest values of one field, a number of them or a percentage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/objects/object.h"
#include "kestrane/query/query_page.h"

class ArrowButton;
struct ViewData;

// Controls of the count page.
enum : int {
    kCountTable = 506,   // the current view's table (disabled)
    kCountFields = 1000, // the fields of the table
    kCountChoice = 547,  // lowest / highest, count / percentage
    kCountValue = 548,   // the count
    kCountSpin = 549,    // its spin button
    kCountPercent = 551, // the percentage, in the count's place
    kCountLevels = 143,  // what a summary field is computed over
};

// The choices of 547: 0 and 2 take a number of records, 1 and 3 a
// percentage; 0 and 1 the lowest values (ascending), 2 and 3 the highest.
enum : int32_t { kCountLowest = 0, kPercentLowest = 1, kCountHighest = 2, kPercentHighest = 3 };
constexpr bool IsPercentChoice(int32_t choice) { return choice == kPercentLowest || choice == kPercentHighest; }
constexpr bool IsDescendingChoice(int32_t choice) { return choice >= kCountHighest; }

// The leading whole number of text (blanks before it and a sign allowed),
// saturated to the 32-bit range; fallback when there is none.
int32_t LeadingNumber(const std::string &text, int32_t fallback);

// One group a summary field can be computed over: a report panel of a view
// (the panel's number and its container's place in the view's tree, 1 for
// the root) or the records of a table (word 0, value the table; 0 for the
// whole join). The word and value are an alias field's context.
struct SummaryGroup {
    uint16_t word;
    uint32_t value;
    std::string text;
};
// An object of a view: the field it shows and the area it stands in.
struct ShownField {
    FieldID field;
    AreaRef area;
};
// The groups a summary field (or an alias of one) can be computed over;
// none for other fields. A field with a stored summary definition has the
// one group it names (a panel only when it belongs to view, whose handle
// value is viewHandle); otherwise every report panel of view that shows
// the field, by panel number. A panel that groups nothing is left out.
std::vector<SummaryGroup> CollectSummaryGroups(AJoin *join, FieldID field, const ViewData *view, uint32_t viewHandle,
                                               const std::vector<ShownField> &shown);
// The fields the current view's objects show, with their areas.
std::vector<ShownField> CurrentViewShownFields();

class FindCountPage : public AQueryPage {
  public:
    explicit FindCountPage(APageListSheet *owner);
    ~FindCountPage() override;
    bool IsComplete() override { return true; }
    // Kind 1: the description; kind 2: a count item; else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }
    // A count item: the choice, its value and the field. 0 for another tag
    // or a choice out of range.
    int32_t RestoreFrom(const AQueryItem *item) override;

    int32_t GetCountChoice() const;
    // The selected field; for a summary field with a group chosen in 143,
    // its alias field bound to that group (made when missing).
    FieldID GetCountField() const;
    // The count, at least 1 whatever was typed.
    int32_t GetCountValue() const;
    // The percentage, 0 to 100 whatever was typed.
    int32_t GetPercentValue() const;

    // 548 or 551 shown for the choice.
    void ApplyLayout();
    // 548 left: the count read again, at least 1.
    void OnCountLeft();
    // 551 left: the percentage read again, 0 to 100.
    void OnPercentLeft();
    // The spin button: up (its first part) adds one, down takes one away.
    void OnSpin();
    // A field chosen: the groups of a summary field in 143.
    void OnFieldChosen();

  private:
    FieldID SelectedField() const;
    void ShowCount(int32_t count);
    void ShowPercent(int32_t percent);

    std::string numberFormat_, percentFormat_;
    ArrowButton *spin_ = nullptr;
    std::vector<SummaryGroup> groups_; // the entries of 143, in order
};

INT_PTR CALLBACK FindCountPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
