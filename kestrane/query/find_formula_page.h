// The formula page of the find assistant: a find by one formula over the
// current join, typed with the formula page's lists and compile picture.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/query/formula_page.h"
#include "kestrane/query/query_page.h"

class FindFormulaPage : public AQueryPage {
  public:
    explicit FindFormulaPage(APageListSheet *owner);
    ~FindFormulaPage() override;
    // The formula compiles against the current join.
    bool IsComplete() override;
    // Kinds 0 and 1: the formula's text; kind 2: a formula item; else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }
    // A formula item: its text into the entry, the picture checked at once.
    int32_t RestoreFrom(const AQueryItem *item) override;

    // Keys go to the formula page first (Space in its lists, Ctrl+Tab),
    // then to the page's own navigation.
    bool PreTranslateMessage(MSG *msg) override;

    // The formula page over this page's window, made on first use.
    AFormulaPage *Formula();
    AFormulaPage *FormulaIfMade() { return formula_.get(); }

  private:
    std::unique_ptr<AFormulaPage> formula_;
    AJoin *join_ = nullptr;
    CompiledExpressionRecord *slot_ = nullptr;
    void *scope_ = nullptr;
    AFormulaPageData data_{};
};

INT_PTR CALLBACK FindFormulaPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
