// A picture file dropped on the view, in the running program: the pictures
// form of the form view's fixtures (pictures.ksr beside a copy of the
// pictures table, PHOTO a picture field object).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/testkit/drop_kit.h"
#include "platform/testkit/testkit.h"
#include "platform/user/dropfiles.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PictureDropTest : public ProgramTest {
  protected:
    void TearDown() override {
        FreeProgressGaugeRecords();
        ProgramTest::TearDown();
    }
    void Open() {
        ASSERT_TRUE(testkit::CopyFromBuild("zvsimjpg.so"));
        work_ = fs::path(testkit::TempDir()) / "pictures";
        fs::create_directories(work_);
        for (const char *name : {"pictures.ksr", "pictures.dbf", "pictures.dbt", "red_blue.jpg"})
            fs::copy_file(fs::path(KST_FORMVIEW_TEST_DATA) / name, work_ / name, fs::copy_options::overwrite_existing);
        Start({});
        ASSERT_TRUE(OpenDocumentFile((work_ / "pictures.ksr").string().c_str()));
        testkit::PumpUntilIdle();
        ASSERT_NE(Doc(), nullptr);
        for (uint16_t i = 1; ObjectAt(i); ++i)
            if (ObjectAt(i)->proc && SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == ObjPictPlus)
                picture_ = i;
        ASSERT_NE(picture_, 0);
    }
    // The middle of the picture field in the view window's pixels.
    POINT Middle() {
        DesignObject *o = ObjectAt(picture_);
        SetAreaOriginFromRef(o->area);
        RECT r = DocRectToDevice(GetObjectRect(o));
        if (HDC dc = AppState().viewDC)
            LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The current record's picture value (empty without one).
    std::string Value() {
        uint32_t size = 0;
        AJoinRecord *record = CurrentRecord();
        HGLOBAL v = PicturePlusValue(ObjectAt(picture_), record, &size);
        std::string out;
        if (v) {
            kst::Locked<char> p(v);
            out.assign(p.get(), size);
        }
        ReleaseFieldValueHandle(v, FieldID(SendObjectMessage(ObjectAt(picture_), ObjMsgFieldRef, kMsgQuery, 0)),
                                record);
        return out;
    }
    bool Drop(const fs::path &file, POINT at) {
        const bool posted = testkit::DropFiles(Doc()->window, {file.string()}, at);
        testkit::PumpUntilIdle();
        return posted;
    }
    fs::path work_;
    uint16_t picture_ = 0;
};

// A JPEG dropped on the picture field goes into it (the field takes the
// focus); dropped beside the field, or a file that is no picture, or in
// design, nothing changes.
TEST_F(PictureDropTest, APictureFileDroppedOnThePictureFieldGoesIntoIt) {
    Open();
    const std::string jpeg = ReadAll(work_ / "red_blue.jpg");
    ASSERT_FALSE(jpeg.empty());
    const POINT middle = Middle();
    ASSERT_TRUE(Drop(work_ / "red_blue.jpg", POINT{middle.x + 400, middle.y + 300})); // beside every field
    EXPECT_EQ(Value(), "");
    ASSERT_TRUE(Drop(work_ / "pictures.dbf", middle)); // no picture
    EXPECT_EQ(Value(), "");
    // In design the view takes no files (the drop handle is freed all the same).
    SendMessageA(Doc()->window, WM_COMMAND, IDM_DESIGN_MODE, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    ASSERT_TRUE(Drop(work_ / "red_blue.jpg", middle));
    SendMessageA(Doc()->window, WM_COMMAND, IDM_BROWSE_MODE, 0);
    testkit::PumpUntilIdle();
    ASSERT_FALSE(Doc()->modeWord & kModeDesign);
    EXPECT_EQ(Value(), "");
    ASSERT_TRUE(Drop(work_ / "red_blue.jpg", middle));
    EXPECT_EQ(Doc()->focusObject, picture_);
    // The picture block: its 23-byte header, the file's bytes, the NUL the
    // record keeps after a value.
    const std::string value = Value();
    ASSERT_EQ(value.size(), 23 + jpeg.size() + 1);
    EXPECT_EQ(value.substr(23, jpeg.size()), jpeg);
}

// Asked before a drop (the point in the main frame's client coordinates):
// the picture field takes a file; beside it, on a read-only field, on a
// field whose entry keeps drops off, or in design, nothing does. Asking
// changes no value.
TEST_F(PictureDropTest, TheViewSaysWhereADroppedFileWouldGo) {
    Open();
    HWND view = Doc()->window;
    ASSERT_TRUE(AppState().mainFrame);
    const auto ask = [&](POINT inView) {
        POINT p = inView;
        MapWindowPoints(view, AppState().mainFrame, &p, 1);
        HDROP drop = KstMakeDrop({(work_ / "red_blue.jpg").string()}, p, FALSE);
        const LRESULT answer = SendMessageA(view, kMsgCanDropFileAt, WPARAM(drop.Value()), 0);
        DragFinish(drop);
        return answer;
    };
    const POINT middle = Middle();
    AFieldEntry *entry = JoinGetField(static_cast<AJoin *>(AppState().currentJoin),
                                      FieldID(SendObjectMessage(ObjectAt(picture_), ObjMsgFieldRef, kMsgQuery, 0)));
    ASSERT_NE(entry, nullptr);
    const struct {
        const char *what;
        POINT at;
        uint32_t option;
        LRESULT answer;
    } cases[] = {
        {"on the picture field", middle, 0, 1},
        {"beside every field", POINT{middle.x + 400, middle.y + 300}, 0, 0},
        {"a read-only field", middle, kFieldOptReadOnly, 0},
        {"a field that keeps drops off", middle, 0x400, 0},
    };
    for (const auto &c : cases) {
        entry->options |= c.option;
        EXPECT_EQ(ask(c.at), c.answer) << c.what;
        entry->options &= ~c.option;
    }
    EXPECT_EQ(Value(), "");
    SendMessageA(view, WM_COMMAND, IDM_DESIGN_MODE, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    EXPECT_EQ(ask(middle), 0) << "in design";
}

} // namespace
