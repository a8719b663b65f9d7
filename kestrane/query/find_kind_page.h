// The first page of the find assistant: a new find of one of five kinds, or
// a named find the assistant made earlier, loaded to be changed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/query/query_page.h"

// Controls of the kind page.
enum : int {
    kKindDescription = 532, // the chosen kind's description
    kKindList = 534,        // the five kinds, data word the kind number
    kKindNamedList = 535,   // the named finds of the assistant
    kKindNewFind = 555,     // radio: a new find
    kKindNamedFind = 556,   // radio: a named find
};

constexpr int32_t kFindKindCount = 5;
constexpr uint16_t kAssistantFindOrigin = 4; // the origin word of finds the assistant made

class FindKindPage : public AQueryPage {
  public:
    // editMode: started to change stored find findNumber (1-based) of the
    // current join; newOnly: started for a new find only.
    FindKindPage(APageListSheet *owner, bool editMode = false, bool newOnly = false, uint16_t findNumber = 0);
    ~FindKindPage() override;
    bool IsComplete() override { return true; }
    void *ProducePart(int32_t) override { return nullptr; }
    void ReleaseText(void *) override {}

    // The name chosen in 535 while 556 is checked, else null (one static
    // copy, valid until the next call).
    const char *GetChosenNamedFind();
    // The sheet loads the named find: its name selected, 556 checked and
    // the kind of its stored item shown. 0 when the find has no item and
    // none could be built. A find whose item has no row in the kind list
    // (a formula or an SQL find) is shown with no kind selected and the
    // kind list disabled: it is changed only as a new find.
    int32_t SelectStoredFindOnKindPage(const char *name);
    // Started for a given find: 556 checked and disabled, 535 disabled.
    void LockNamedFindChoice();

    // The kind selected in 534 (-1: none).
    int32_t SelectedKind() const;
    // The description into 532; the sheet rebuilds for the kind.
    void ShowKind();
    void OnShow();
    void OnNewFindClicked();
    void OnNamedFindClicked();
    void OnNamedFindChosen();

    // What the sheet does for the page.
    std::function<void(int32_t)> setFindKind;           // pages of the kind after this one
    std::function<void(const std::string &)> loadNamed; // load the named find (string 9687: the current find)
    std::function<void()> resetSheet;                   // drop the find's pages, kind 0
    std::function<bool(uint16_t)> buildQueryItem;       // give find n its stored item

  private:
    void Init();

    bool editMode_, newOnly_;
    uint16_t findNumber_;
    bool kindless_ = false;                                // a find without a kind row is shown
    std::array<std::string, kFindKindCount> descriptions_; // of the kinds, in list order
};

INT_PTR CALLBACK FindKindPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
