// What the pages of the query assistant and the find assistant share: the
// names under which the sheets ask them for their share of the result
// (ProducePart, ReleaseText, RestoreFrom), the query assistant's change
// stamps, the SQL name of a field of the query, and the text blocks the
// pages hand out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/query/sheet_page.h"
#include "kestrane/query/work_join.h"

// The kinds a page is asked for.
enum : int32_t {
    kPartQueryText = 0,   // the page's piece of query text (a text block), or null
    kPartDescription = 1, // a description (a text block; find pages)
    kPartStoredItem = 2,  // a new AQueryItem the assistant stores, or null
};

// The query assistant's shared state: the query's tables and fields (the
// work join), and a change counter with the stamps of what changed last.
// A page that changes something takes a stamp; a page that built from
// stamps rebuilds when one it built from has moved.
struct QueryAssistantState {
    AWorkJoin *query = nullptr;
    uint32_t counter = 1;
    uint32_t tablesStamp = 0, linksShownStamp = 0, conditionsStamp = 0, fieldsStamp = 0, sortStamp = 0;
    // The assistant's whole query text, as the sheet builds it from its pages.
    std::function<std::string()> buildQueryText;
    // The assistant's tables page made again from the query's tables (the
    // links page added or removed one).
    std::function<void()> refreshTablesPage;

    // The stamp takes the counter's value; the counter moves on.
    void Take(uint32_t &stamp) { stamp = counter++; }
};

// A query or find page over one of the page bases: the sheet's questions
// under the pages' own names. Texts from ProducePart go back to ReleaseText
// of the same page; null is allowed there.
template <class Base> class AQueryPageOf : public Base {
  public:
    using Base::Base;
    std::string GetPageText() { return this->PageTitle(); }
    std::string GetStepCaption() { return this->PageLabel(); }
    virtual void *ProducePart(int32_t kind) = 0;
    virtual void ReleaseText(void *text) = 0;
    // Fills the page from a stored item of its own tag; 0 when it did not.
    virtual int32_t RestoreFrom(const AQueryItem *) { return 0; }

    void *GetText(int32_t kind) final { return ProducePart(kind); }
    void FreeText(void *text) final { ReleaseText(text); }
    int32_t SetFromSavedForm(const AQueryItem *item) final { return RestoreFrom(item); }
};

using AQueryPage = AQueryPageOf<ASheetPage>;
using AQueryListPage = AQueryPageOf<AListChooserPage>;
using AQueryIconListPage = AQueryPageOf<AIconChooserPage>;

// A text block of the pages (null without memory) and its release (null
// allowed).
char *NewTextBlock(const std::string &text);
void FreeTextBlock(void *text);
// A page's text of kind as a string ("" for a null page or text; the page
// frees its block).
std::string SheetPageText(ASheetPage *page, int32_t kind);

// The text under which a field of the query stands in SQL: the driver's own
// name of the field when the driver takes the query extensions, else the
// display name; qualified with its table and quoted as the driver asks.
std::string SqlFieldName(AJoin *join, const std::string &displayName, FieldID field);
