// A headless main frame with one document window made current, for the
// drawing, font and printer tests. The printer-access module is copied into
// the program directory unless a test asks otherwise.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/fw/mdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace drawing_test {

using ::Boxes;
using ::RecordBox;

class DrawingTest : public ::testing::Test {
  protected:
    // withPrinterLibrary false: the printer-access module is missing.
    void Start(bool withPrinterLibrary = true) {
        Boxes().clear();
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        if (withPrinterLibrary) {
            ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        }
        ASSERT_TRUE(LoadLanguageModule());
        StartShellFoundation();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = RecordBox;
        ViewServices() = ViewServiceHooks{};
        ResetCurrentState();

        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.cbWndExtra = kMainFrameExtraBytes;
        wc.lpszClassName = "DrawingTestFrame";
        RegisterClassA(&wc);
        frame_ = new FwMDIFrameWnd;
        RECT r{0, 0, 800, 600};
        ASSERT_TRUE(frame_->Create("DrawingTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r));
        AppState().mainFrame = frame_->GetSafeHwnd();
        AppState().mdiClient = frame_->GetClientWindow();
        testkit::PumpUntilIdle();
    }
    void SetUp() override { Start(); }
    void TearDown() override {
        ReleaseCurrentDocument();
        ResetDrawingObjects();
        FreeTypefaceTable();
        StopViewServices();
        if (IsWindow(AppState().mainFrame))
            DestroyWindow(AppState().mainFrame);
        testkit::PumpUntilIdle();
        AppState().mainFrame = HWND();
        AppState().mdiClient = HWND();
        delete AppState().openDocuments;
        AppState().openDocuments = nullptr;
        ViewServices() = ViewServiceHooks{};
        MessageHooks() = ShellMessageHooks{};
        StopShellFoundation();
        CloseSettings();
        FreeLanguageModule();
    }

    // A document window, made current; its data block stays locked while it
    // is current.
    HWND OpenDocument() {
        HWND frame = CreateDocumentFrame(1);
        EXPECT_TRUE(frame);
        HWND view = GetDlgItem(frame, kViewWindowId);
        HGLOBAL data = CreateDocumentData(view);
        BindDocumentData(nullptr, view, HGLOBAL(), data);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ActivateDocumentWindow(frame), 1);
        return frame;
    }
    DocumentData &Doc() { return *::Doc(); }

    FwMDIFrameWnd *frame_ = nullptr;
};

} // namespace drawing_test
