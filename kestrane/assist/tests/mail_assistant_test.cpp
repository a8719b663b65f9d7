// The mailing-label assistant taken from View > New Mailing Labels...
// (headless, over a customers table the test writes): placing fields into
// the slots of a layout, label types, Done making the label view, and the
// label cell's fields sharing a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/assist/labelfields.h"
#include "kestrane/assist/labelpage.h"
#include "kestrane/assist/mailassist.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kViewWindowId = 666;

// CUSTOMERS: NAME C(20), STREET C(24), TOWN C(16), ZIP C(6); four
// customers. Its path.
std::string WriteCustomers() {
    struct Field {
        const char *name;
        int width;
    };
    const Field fields[] = {{"NAME", 20}, {"STREET", 24}, {"TOWN", 16}, {"ZIP", 6}};
    const char *rows[][4] = {{"Anna Berg", "Hauptstr. 1", "Bonn", "53111"},
                             {"Bert Cole", "Ringweg 2", "Koeln", "50667"},
                             {"Cora Dahl", "Am Markt 3", "Ulm", "89073"},
                             {"Dirk Eck", "Seeweg 4", "Kiel", "24103"}};
    int record = 1;
    for (const Field &f : fields)
        record += f.width;
    const int header = 32 + 32 * 4 + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 126;
    bytes[2] = 1;
    bytes[3] = 1;
    bytes[4] = 4;
    bytes[8] = char(header & 0xFF);
    bytes[9] = char(header >> 8);
    bytes[10] = char(record & 0xFF);
    bytes[11] = char(record >> 8);
    for (const Field &f : fields) {
        std::string d(32, '\0');
        std::memcpy(&d[0], f.name, std::strlen(f.name));
        d[11] = 'C';
        d[16] = char(f.width);
        bytes += d;
    }
    bytes += '\r';
    for (const auto &row : rows) {
        bytes += ' ';
        for (int k = 0; k < 4; ++k) {
            std::string v = row[k];
            v.resize(size_t(fields[k].width), ' ');
            bytes += v;
        }
    }
    bytes += '\x1A';
    const std::string dir = testkit::TempDir() + "/customers";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/customers.dbf";
    EXPECT_TRUE(testkit::WriteFile(path, bytes));
    return path;
}

class MailAssistantTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        frame_ = OpenDocumentFile(WriteCustomers().c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }
    // View > New Mailing Labels...; act runs inside the assistant and ends
    // it.
    void Run(const std::function<void(AMailAssistantDialog *)> &act) {
        bool ran = false;
        testkit::Respond("the mailing-label assistant", [&] {
            auto *d = dynamic_cast<AMailAssistantDialog *>(
                reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(testkit::ActiveDialog(), GWL_USERDATA)));
            ASSERT_TRUE(d);
            ASSERT_TRUE(d->fields && d->dimensions);
            ran = true;
            act(d);
        });
        SendMessageA(view_, WM_COMMAND, IDM_NEW_COLUMNS, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(ran);
    }
    FieldID Field(const char *name) { return JoinFindFieldByName(Doc()->join, name, 1); }

    HWND frame_{};
    HWND view_{};
};

void ChooseLayout(ALabelFieldsPage *page, int index) {
    HWND list = GetDlgItem(page->window, IDC_ASSIST_LAYOUTS);
    SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(IDC_ASSIST_LAYOUTS, LBN_SELCHANGE), LPARAM(list.Value()));
}

void MarkFields(ALabelFieldsPage *page, std::initializer_list<const char *> names) {
    HWND list = GetDlgItem(page->window, IDC_PAGE_FIELDS);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (const char *name : names) {
        const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
        ASSERT_GE(i, 0) << name;
        SendMessageA(list, LB_SETSEL, TRUE, LPARAM(i));
    }
}

void SelectSlot(ALabelFieldsPage *page, int slot) {
    SendMessageA(GetDlgItem(page->window, kFirstSlotId + slot), kMsgSetSelection, 1, 0);
}

void Click(HWND page, int id) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(page, id).Value()));
}

int SelectedSlot(ALabelFieldsPage *page) {
    const int id = page->SelectedSlotId();
    return id ? id - kFirstSlotId : -1;
}

// The four-slot layout (entries: slots 0, 1, 3, 2): three fields placed
// from its last entry fill it and the first two, and the third entry's
// slot is selected next; more fields than slots fill each once and the
// rest stay marked. A layout without the lit slot lights the next higher.
TEST_F(MailAssistantTest, PlacingFieldsGoesRoundTheLayoutOnce) {
    Run([this](AMailAssistantDialog *d) {
        ALabelFieldsPage *page = d->fields;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d->window, IDOK))) << "no field placed yet";
        // The layouts are listed with their picture (24 high) beside them.
        HWND layouts = GetDlgItem(page->window, IDC_ASSIST_LAYOUTS);
        EXPECT_EQ(SendMessageA(layouts, LB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendMessageA(layouts, LB_GETITEMDATA, 1, 0), IDB_ADDRESS_LAYOUT);
        EXPECT_EQ(SendMessageA(layouts, LB_GETITEMHEIGHT, 0, 0), 26);
        ChooseLayout(page, 1);
        SelectSlot(page, 2); // the last entry
        MarkFields(page, {"NAME", "STREET", "TOWN"});
        Click(page->window, IDC_PAGE_ADD);
        AMailAssistantRes &res = page->layouts;
        EXPECT_EQ(res.SlotField(2), Field("NAME"));
        EXPECT_EQ(res.SlotField(0), Field("STREET"));
        EXPECT_EQ(res.SlotField(1), Field("TOWN"));
        EXPECT_EQ(res.SlotField(3), 0u);
        EXPECT_EQ(SelectedSlot(page), 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d->window, IDOK)));
        char shown[64] = {};
        GetWindowTextA(GetDlgItem(page->window, kFirstSlotId + 2), shown, sizeof shown);
        EXPECT_STREQ(shown, "NAME");

        // The three-line layout has no slot 3: slot 3 was lit, no entry
        // has a higher slot, so its first entry's lights.
        ChooseLayout(page, 0);
        EXPECT_EQ(SelectedSlot(page), 0);
        // Four fields into its three slots: each slot once, the fourth
        // still marked.
        MarkFields(page, {"NAME", "STREET", "TOWN", "ZIP"});
        Click(page->window, IDC_PAGE_ADD);
        HWND list = GetDlgItem(page->window, IDC_PAGE_FIELDS);
        EXPECT_EQ(res.SlotField(0), Field("NAME"));
        EXPECT_EQ(res.SlotField(1), Field("STREET"));
        EXPECT_EQ(res.SlotField(2), Field("TOWN"));
        EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1);
        EXPECT_GT(SendMessageA(list, LB_GETSEL, SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("ZIP")), 0),
                  0);
        // Slot 3 lit in the four-slot layout: the full layout (entries of
        // slots 4, 0, 1, 2, 5) lights its first entry whose slot is
        // higher, slot 4.
        ChooseLayout(page, 1);
        SelectSlot(page, 3);
        ChooseLayout(page, 2);
        EXPECT_EQ(SelectedSlot(page), 4);

        // Remove empties the lit slot.
        SelectSlot(page, 0);
        Click(page->window, IDC_PAGE_REMOVE);
        EXPECT_EQ(res.SlotField(0), 0u);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_FALSE(View()->viewFlags & kViewKindColumns);
}

// A built-in record without measurements sets only the sheet's unit; a
// sheet record loads every value into the sheet page.
TEST_F(MailAssistantTest, LabelTypesLoadTheSheet) {
    Run([](AMailAssistantDialog *d) {
        HWND types = GetDlgItem(d->fields->window, IDC_LABEL_TYPES);
        LabelSetup &s = d->dimensions->setup;
        // The first stock record is chosen at the start.
        EXPECT_EQ(s.unit, 5);
        EXPECT_EQ(s.labelWidth, 2625);
        EXPECT_EQ(s.labelHeight, 1000);
        EXPECT_EQ(s.across, 3);
        EXPECT_EQ(s.down, 10);
        EXPECT_EQ(s.gapAcross, 125);
        const LRESULT custom = SendMessageA(types, CB_FINDSTRING, WPARAM(-1), LPARAM("Custom"));
        ASSERT_GE(custom, 0);
        const LRESULT metric = SendMessageA(types, CB_FINDSTRING, WPARAM(-1), LPARAM("Address, 63.5"));
        ASSERT_GE(metric, 0);
        SendMessageA(types, CB_SETCURSEL, WPARAM(metric), 0);
        SendMessageA(d->fields->window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_TYPES, CBN_SELCHANGE), LPARAM(types.Value()));
        EXPECT_EQ(s.unit, 2);
        EXPECT_EQ(s.labelWidth, 635);
        EXPECT_EQ(s.down, 7);
        s.unit = 3;
        SendMessageA(types, CB_SETCURSEL, WPARAM(custom), 0);
        SendMessageA(d->fields->window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_TYPES, CBN_SELCHANGE), LPARAM(types.Value()));
        EXPECT_TRUE(s.unit == 2 || s.unit == 5);
        EXPECT_EQ(s.labelWidth, 635) << "only the unit changes";
        EXPECT_EQ(s.down, 7);
        testkit::PressButton(IDCANCEL);
    });
}

// Done makes a label view: three labels across (columns 2), the main
// table, the frame and one field box per placed field, each line below the
// previous one; the label type is remembered; the next default name
// numbers on.
TEST_F(MailAssistantTest, DoneMakesTheLabelView) {
    const uint16_t before = Doc()->join->viewCounters[2];
    std::string name;
    Run([&](AMailAssistantDialog *d) {
        ALabelFieldsPage *page = d->fields;
        ChooseLayout(page, 0);
        SelectSlot(page, 0);
        MarkFields(page, {"NAME", "STREET", "TOWN"});
        Click(page->window, IDC_PAGE_ADD);
        char text[80] = {};
        GetDlgItemTextA(d->window, IDC_ASSIST_NAME, text, sizeof text);
        name = text;
        testkit::PressButton(IDOK);
    });
    ViewData *v = View();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->viewFlags & kViewKindColumns);
    EXPECT_EQ(v->columnLines, 2);
    EXPECT_EQ(std::string(v->name), name);
    EXPECT_EQ(static_cast<PanelContainer *>(v->rootContainer)->tableNumber, 1);
    EXPECT_EQ(Doc()->join->viewCounters[2], before + 1);
    char remembered[128] = {};
    ReadIniString(IDK_LABEL_TYPE, "", remembered, sizeof remembered);
    EXPECT_EQ(std::string(remembered).rfind("Address, 2 5/8", 0), 0u) << remembered;
    std::vector<std::pair<FieldID, RECT>> boxes;
    int frames = 0;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o->proc)
            continue;
        const auto kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
        if (kind == ObjRoundRect)
            ++frames;
        else if (kind == ObjField)
            boxes.emplace_back(FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)), o->rect);
    }
    EXPECT_EQ(frames, 1);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].first, Field("NAME"));
    EXPECT_EQ(boxes[1].first, Field("STREET"));
    EXPECT_EQ(boxes[2].first, Field("TOWN"));
    EXPECT_LE(boxes[0].second.bottom, boxes[1].second.top);
    EXPECT_LE(boxes[1].second.bottom, boxes[2].second.top);
    EXPECT_EQ(boxes[0].second.left, boxes[2].second.left);
    EXPECT_GT(v->labelWidth, 0);
    // The view keeps the sheet's printer settings, alive after the
    // assistant has gone.
    ASSERT_TRUE(v->printerSetup);
    EXPECT_TRUE(GlobalLock(v->printerSetup));
    GlobalUnlock(v->printerSetup);
    // The block is centred in the cell (its rectangles are the cell's own):
    // as much room above the first line as below the last, an odd unit
    // below.
    const int32_t above = boxes[0].second.top, below = v->labelHeight - boxes[2].second.bottom;
    EXPECT_GT(above, 0);
    EXPECT_TRUE(below == above || below == above + 1) << above << " " << below;
}

// Printed, the label view shows the records three across: the first
// three names on one line, their towns below, the fourth record on the
// next row.
TEST_F(MailAssistantTest, TheLabelViewPrintsTheRecordsAcross) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    namespace fs = std::filesystem;
    const fs::path printed = fs::path(testkit::TempDir()) / "printed";
    fs::create_directories(printed);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + printed.string()).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + printed.string()).c_str()));
    Run([&](AMailAssistantDialog *d) {
        ALabelFieldsPage *page = d->fields;
        ChooseLayout(page, 0);
        SelectSlot(page, 0);
        MarkFields(page, {"NAME", "STREET", "TOWN"});
        Click(page->window, IDC_PAGE_ADD);
        // Filled across the rows first.
        CheckRadioButton(d->dimensions->window, IDC_LABEL_ACROSS_FIRST, IDC_LABEL_DOWN_FIRST, IDC_LABEL_ACROSS_FIRST);
        testkit::PressButton(IDOK);
    });
    EXPECT_TRUE(View()->viewFlags & kViewColumnsAcross);
    testkit::Respond("the print dialog", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(PrintDocument(frame_, 0, nullptr), 1);
    std::string text;
    for (const auto &e : fs::directory_iterator(printed))
        if (e.path().extension() == ".pdf") {
            int status = 0;
            text = testkit::RunCommand("pdftotext -layout '" + e.path().string() + "' -", &status);
        }
    const size_t anna = text.find("Anna Berg");
    ASSERT_NE(anna, std::string::npos) << text;
    const size_t lineEnd = text.find('\n', anna);
    const std::string first = text.substr(anna, lineEnd - anna);
    EXPECT_NE(first.find("Bert Cole"), std::string::npos) << text;
    EXPECT_NE(first.find("Cora Dahl"), std::string::npos) << text;
    const size_t bonn = text.find("Bonn");
    ASSERT_NE(bonn, std::string::npos) << text;
    EXPECT_GT(bonn, lineEnd);
    EXPECT_GT(text.find("Dirk Eck"), bonn) << text;
}

// Three fields on one line share it: the first takes at most a third of
// the line, the second at most half of what is left.
TEST_F(MailAssistantTest, FieldsOnOneLineShareIt) {
    std::string bytes = "Line";
    bytes.resize(30, '\0');
    auto put16 = [&](int v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](int32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(char((uint32_t(v) >> (8 * k)) & 0xFF));
    };
    put16(0);
    put16(0);
    put16(0);
    put32(3);
    for (int slot = 0; slot < 3; ++slot) {
        put16(slot);
        put16(0);
        put16(0);
        put16(0);
        put16(0);
        for (int32_t v : {0, 0, 100, 100})
            put32(v);
    }
    AMailAssistantRes res;
    res.SetBytes(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    res.Reset();
    res.SetSlotField(0, Field("STREET"));
    res.SetSlotField(1, Field("STREET"));
    res.SetSlotField(2, Field("STREET"));
    std::vector<uint16_t> before;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc)
            before.push_back(i);
    const RECT body = View()->bodyRect;
    const RECT cell{body.left, body.top, body.left + 3 * 23040, body.top + 23040};
    GenerateLabelFields(&res, cell);
    std::vector<RECT> boxes;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (ObjectAt(i)->proc && std::find(before.begin(), before.end(), i) == before.end() &&
            SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == ObjField)
            boxes.push_back(ObjectAt(i)->rect);
    std::sort(boxes.begin(), boxes.end(), [](const RECT &a, const RECT &b) { return a.left < b.left; });
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].top, boxes[1].top);
    EXPECT_EQ(boxes[1].top, boxes[2].top);
    EXPECT_LT(boxes[0].right, boxes[1].left);
    EXPECT_LT(boxes[1].right, boxes[2].left);
    // STREET is 25 characters wide: the first box is cut to a third of the
    // room from its left to the cell's right, the second to half of its own.
    const int32_t line = cell.right - cell.left - 2880;
    EXPECT_LE(boxes[0].right - boxes[0].left, line / 3 + 1);
    const int32_t rest = line - (boxes[1].left - boxes[0].left);
    EXPECT_LE(boxes[1].right - boxes[1].left, rest / 2 + 1);
}

} // namespace
