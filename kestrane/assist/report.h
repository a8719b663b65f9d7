// The report assistant: its controller (AReportAssistant), dialog
// (AReportAssistantDialog) and description resource (AReportDescriptionRes,
// whose layouts carry a second flag word: bit 0 the cell value, bit 1 a
// layout that needs linked tables). The layouts' parts (title, body,
// groups, totals, page number, date, lines) are made by the part
// assistants; CreateView makes the report view and lets them generate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/assistant.h"
#include "kestrane/dbcore/join_arrays.h"

class AReportDescriptionRes : public AAssistantDescRes {
  public:
    // Bit 0 of the second flag word: the cell value.
    int32_t GetOption() const override;
    // A layout that needs linked tables is offered only when the current
    // join has a link.
    bool IsOffered() const override;

  protected:
    size_t RecordsOffset() const override { return 52; }
};

class AReportAssistant : public AAssistant {
  public:
    // The view name starts as a unique default name of a report.
    explicit AReportAssistant(AJoin *join);
    AReportAssistant(const AReportAssistant &other);
    AAssistant &Assign(const AAssistant &other) override;
    std::unique_ptr<AAssistant> Clone() const override;

    int32_t GetOption1() const override { return option1; }
    int32_t SetOption1(int32_t value) override {
        option1 = value;
        return 1;
    }
    int32_t GetOption2() const override { return option2; }
    int32_t SetOption2(int32_t value) override {
        option2 = value;
        return 1;
    }
    // The report's repeat table: table 1 of a one-table join, else the last
    // repeat table, else the panel table, else the fallback table.
    int32_t GetOptionWord() const override;
    int32_t SetOptionWord(int32_t table) override {
        panelTable = uint16_t(table);
        return 1;
    }
    int32_t CollectRepeatTables(const std::vector<FieldID> &fields) override;
    int32_t GetOption3() const override { return columns; }
    int32_t SetOption3(int32_t value) override {
        columns = value;
        return 1;
    }
    int32_t GetOption4() const override { return option4; }
    int32_t SetOption4(int32_t value) override {
        option4 = value;
        return 1;
    }
    // Makes the report view current in the active document window, drops
    // the group fields from the body's fields and lets the parts generate;
    // its handle, or 0.
    int32_t CreateView() override;

    int32_t option1 = 0;
    int32_t option4 = 1;
    int32_t option2 = 0;
    uint16_t fallbackTable = 0xFFFF;
    uint16_t panelTable = 0;
    ATableIDArray repeatTables;
    int32_t columns = 1;
};

class AReportAssistantDialog : public AAssistantDialog {
  public:
    // Loads the report's description and style resources (a missing one
    // throws the framework's resource exception) and the remembered layout
    // and style (settings 10203 and 10202).
    AReportAssistantDialog(AAssistant *controller, AJoin *join, HWND owner);
    // Done, then the layout and style are remembered.
    void OnOK() override;
    // Saving chooses the main table and hands on the columns and option 4.
    int32_t Exchange(int32_t direction) override;
    // The field list of the current page.
    std::unique_ptr<AListBox> GetFieldListControl() override { return CurrentPageFieldList(); }

    uint16_t mainTableChoice = 0xFFFF;
    int32_t columnsCopy = 0;
    int32_t option4Copy = 0;
};

// The settings that remember the report layout and style.
constexpr int32_t kReportLayoutSetting = 10203, kReportStyleSetting = 10202;
