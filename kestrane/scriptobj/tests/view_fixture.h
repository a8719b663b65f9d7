// The fixture of the tests of view and design-object scripts in the
// running program (headless): the worksheet fixture's document with its
// form and worksheet, and a second form "Entry" after them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {

class ViewClassesTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        // The program's menu system registers the stored grids' classes;
        // the tests start without it.
        RegisterGridDataRecords();
        CopyModules();
        dir_ = testkit::TempDir() + "/sheet";
        std::filesystem::create_directories(dir_);
        for (const char *f : {"sheet.ksr", "Customers.dbf", "Orders.dbf"})
            std::filesystem::copy_file(std::filesystem::path(KST_SCRIPTOBJ_DOCUMENTS) / "sheet" / f,
                                       std::filesystem::path(dir_) / f,
                                       std::filesystem::copy_options::overwrite_existing);
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
        const std::string path = dir_ + "/sheet.ksr";
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        ASSERT_TRUE(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request)));
        testkit::PumpUntilIdle();
        join_ = static_cast<AJoin *>(AppState().currentJoin);
        ASSERT_TRUE(join_);
        ASSERT_EQ(JoinGetViewCount(join_), 2);
        // A second form after the fixture's form and worksheet.
        for (const char *name : {"Entry"}) {
            HGLOBAL view = CreateViewData(join_, kViewKindForm, nullptr);
            ASSERT_TRUE(view);
            SetViewName(view, name);
        }
    }
    std::vector<std::string> Run(const std::string &body, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        const std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(
            testkit::WriteFile(path, "Sub Main\nSet d = CurrentApplication.ActiveDocument\n" + body + "End Sub\n"));
        EXPECT_TRUE(RunScriptFileMain(path.c_str()));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        return texts_;
    }
    HGLOBAL ViewAt(int32_t n) { return HGLOBAL::FromValue(uint32_t(JoinGetView(join_, n))); }
    // The shown form's object table and its body's area.
    ObjectTableDescriptor *FormTable(AreaRef *body) {
        auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
        ObjectTableDescriptor *table = form ? form->objectTable : nullptr;
        if (form)
            *body = AreaRef{kAreaContainerBody, static_cast<PanelContainer *>(form->rootContainer)};
        GlobalUnlock(ViewAt(1));
        return table;
    }
    // The document saved as path (also into the directory the environment
    // variable fixture names, when given, for the end-to-end test) and opened
    // again.
    void SaveAndOpenAgain(const std::string &path, const char *fixture) {
        ASSERT_EQ(SaveDocumentFile(FindOpenDocument(join_), path.c_str()), 0);
        if (const char *directory = fixture ? std::getenv(fixture) : nullptr)
            std::filesystem::copy_file(path, std::filesystem::path(directory) / std::filesystem::path(path).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        ASSERT_TRUE(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request)));
        testkit::PumpUntilIdle();
        ASSERT_NE(AppState().currentJoin, join_);
    }

    std::string dir_;
    AJoin *join_ = nullptr;
};

} // namespace scripthost_test
