// What the assistant tests over the running program (headless) share: the
// sample customers table copied into the test's temporary directory, and a
// test with the program started and that table open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace assist_test {

// The id of a document frame's view window.
constexpr int kViewWindowId = 666;

// Copies the sample customers table and its memo file into the test's
// temporary directory; the table's path.
inline std::string SampleCustomers() {
    namespace fs = std::filesystem;
    const std::string dir = testkit::TempDir() + "/sample";
    fs::create_directories(dir);
    for (const char *f : {"customers.dbf", "customers.dbt"})
        fs::copy_file(fs::path(testkit::BuildBinDir()) / "samples" / f, fs::path(dir) / f,
                      fs::copy_options::overwrite_existing);
    return dir + "/customers.dbf";
}

// The program started with the sample customers table open: its frame in
// frame_, its view window in view_.
class SampleCustomersTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        frame_ = OpenDocumentFile(SampleCustomers().c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }

    HWND frame_{};
    HWND view_{};
};

} // namespace assist_test
