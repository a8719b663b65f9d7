// The pages that end both assistants with the SQL text they would run: the
// query assistant's query text page and the find assistant's SQL page.
// While the user has not touched the text it follows the other pages'
// choices; the first edit asks whether to take the text over by hand, and
// a text taken over is never written again behind the user's back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/query/query_page.h"

// Controls of the text pages.
enum : int {
    kTextPageEdit = 521,     // the SQL text
    kTextPageTables = 506,   // the tables, for inserting field names
    kTextPageFields = 1000,  // the fields of the selected table
    kTextPageSaveName = 536, // the query page: the name to save the query under
    kTextPageSave = 557,     // the query page: save the query
};

constexpr int32_t kMsgTakeOverSqlText = 55687;
constexpr UINT kTextPageEditedMessage = WM_USER + 256; // posted after a change of the text

// What both pages share: the text in 521, the edited-by-hand flag and the
// question of the first edit.
class ASqlTextPage : public AQueryPage {
  public:
    using AQueryPage::AQueryPage;
    bool IsComplete() override { return true; }
    void ReleaseText(void *text) override { FreeTextBlock(text); }

    // The page's own text written into 521 (not an edit of the user's).
    virtual void Regenerate() = 0;
    // The field list for the table chosen in 506; the selected field's name
    // into the text.
    virtual void RefillFields() = 0;
    virtual void InsertSelectedField() = 0;
    // A double click in the field list or a table chosen; false for other
    // commands.
    bool HandleListCommand(int id, int code);
    // The user changed the text: unless it is already edited, asks whether
    // to take it over (No puts the generated text back).
    void OnTextChanged();
    // Writes text into 521 without counting as the user's edit.
    void SetSqlText(const std::string &text);
    std::string SqlText() const;
    // A name replaces the selection of 521 (an edit like typing); the field
    // list loses its selection and 521 gets the focus.
    void InsertName(const std::string &name);
    // The text regenerated, the page no longer edited.
    void Reset();

    bool edited = false;
    bool writing = false; // set while the page itself writes 521
    std::string written;  // what the page wrote last
};

class QueryTextPage : public ASqlTextPage {
  public:
    QueryTextPage(QueryAssistantState *state, APageListSheet *owner);

    // Kind 0: the text (regenerated first unless edited); kind 2: a text
    // item with the edited flag; else null.
    void *ProducePart(int32_t kind) override;
    int32_t RestoreFrom(const AQueryItem *item) override;
    void Regenerate() override;
    // Shown: rebuilds the lists and regenerates the text when a stamp moved.
    void OnShow(bool shown);
    void RefillFields() override;
    void InsertSelectedField() override;

    QueryAssistantState *state;
    uint32_t builtFrom[5] = {}; // tables, links shown, conditions, fields, sort
};

class FindSqlPage : public ASqlTextPage {
  public:
    explicit FindSqlPage(APageListSheet *owner);

    // Kind 0: the text (regenerated first unless edited); kind 2: an SQL
    // find item, its text the edited text or empty; else null.
    void *ProducePart(int32_t kind) override;
    int32_t RestoreFrom(const AQueryItem *item) override;
    // The last condition page's text and a line break, then the sort
    // page's ORDER BY text.
    void Regenerate() override;
    void RefillFields() override;
    void InsertSelectedField() override;

    // The find assistant's last condition page and its sort page (null:
    // none); their kind-0 texts make the SQL text.
    ASheetPage *conditionSource = nullptr;
    ASheetPage *sortSource = nullptr;
};

INT_PTR CALLBACK QueryTextPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FindSqlPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
