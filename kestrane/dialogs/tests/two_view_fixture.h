// The running program with the two-view fixture open (kestrane/winmgr/tests/
// data/two.ksr, its views "Form 1" and "Second", its tables beside it).
#pragma once

#include <filesystem>
#include <string>

#include "kestrane/viewsvc/current.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/user/dialog.h"

namespace dialogs_test {

class TwoViewDocumentTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        namespace fs = std::filesystem;
        for (const char *f : {"two.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_WINMGR_TEST_DATA) / f, fs::path(testkit::TempDir()) / f,
                          fs::copy_options::overwrite_existing);
        // The same table with five customers in it (the worksheet fixture's).
        if (withCustomers_)
            fs::copy_file(fs::path(KST_WINMGR_TEST_DATA) / "sheet" / "Customers.dbf",
                          fs::path(testkit::TempDir()) / "Customers.dbf", fs::copy_options::overwrite_existing);
        frame_ = OpenDocumentFile((testkit::TempDir() + "/two.ksr").c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
        ActivateDocumentWindow(view_);
    }

    HWND frame_, view_;
    bool withCustomers_ = false; // set before SetUp: Customers holds five records
};

} // namespace dialogs_test
