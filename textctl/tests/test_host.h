// The test host of the formatted-text control: a headless top-level parent
// that records every notification, a WIN.INI without a printer (so the
// reference context is the display at 96 dpi), the font module loaded from
// the build with its private test entry, and access to a control's state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textctl/txprivate.h"

namespace txtest {

struct Notification {
    WORD id;
    WORD code;
    LRESULT pasteSize; // TXN_BEFOREPASTE: what TXM_GETPASTESIZE answered then
};

// A control's state, locked while the lock lives.
class Locked {
  public:
    explicit Locked(HWND control);
    ~Locked();
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
    tx::TXControlData *operator->() const { return cd_; }
    tx::TXControlData *get() const { return cd_; }

  private:
    HLOCAL h_;
    tx::TXControlData *cd_ = nullptr;
};

class TextControlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A control over (x, y, w, h) with the next identifier.
    HWND Create(int x, int y, int w, int h, const BYTE *font = nullptr, HWND source = nullptr);
    // Encodes a font record.
    static std::vector<BYTE> FontBytes(const char *face, LONG height, LONG weight = 400, BYTE charset = 0);
    // The font module's test entry.
    LONG Fm(UINT op, LPARAM a = 0, LPARAM b = 0) { return fmTest_(op, a, b); }
    // The commands journaled since the last reset.
    std::vector<int> FmJournal();
    // Runs as (start, length) and the font of each.
    static std::string Runs(HWND control);
    static std::string ParaRuns(HWND control);
    static std::string Text(HWND control);
    // Puts text in at the caret through the text store.
    static uint16_t Insert(HWND control, const std::string &text);
    static void Select(HWND control, uint16_t caret, uint16_t anchor);
    // Runs the update driver (mode 1 when visible, else 3, unless given)
    // from caretLine.
    static void Relayout(HWND control, int mode = -1);
    // The stored lines and the text they index.
    static tx::TxLineTable Lines(HWND control, tx::TxStores *stores = nullptr);
    // Each line's text, trailing break characters included.
    static std::vector<std::string> LineTexts(HWND control);
    // Sets the tab stops of the control's paragraphs (twips).
    static void SetTabs(HWND control, const std::vector<std::pair<int, int>> &stops);
    // A caret motion (code of the motion routine, point in logical units),
    // then the update that places the caret; the motion's result.
    static uint32_t Move(HWND control, int code, POINT *point = nullptr);
    // Types characters one by one through the text store and lays out.
    static void Type(HWND control, const std::string &text);

    HWND parent_;
    WORD nextId_ = 11111;
    HMODULE fm_;
    KstrchfmTestFn fmTest_ = nullptr;
};

// Every WM_COMMAND the parent received, in order, and whether one arrived.
std::vector<Notification> &Notifications();
bool Notified(WORD code);
// The brush the parent answers WM_CTLCOLOREDIT with (none by default).
HBRUSH &ParentBrush();
// How often the parent painted.
int &ParentPaints();
// The line journal: (event, line) of every pass since the last clear.
std::vector<std::pair<int, int>> &LineJournal();

} // namespace txtest
