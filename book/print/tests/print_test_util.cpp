#include "book/print/tests/print_test_util.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "alm32b/shell.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace printtest {

namespace {

char g_className[] = "VoDoza";
constexpr uint32_t kBookFlags = 0x3171;
constexpr int32_t kThinLine = 3, kThickLine = 7;

} // namespace

std::string DataFile(const std::string &name) { return std::string(KST_PRINT_TEST_DATA) + "/" + name; }

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Job::Job(HDC printer) {
    RepLoadPaperDefaults(&paper);
    info.bColour = 1;
    info.nCopies = 1;
    dispatcher.pPrintInfo = &info;
    dispatcher.pPrintDef = &print;
    dispatcher.pPaper = &paper;
    dispatcher.pReport = &report;
    dispatcher.cxThinLine = dispatcher.cyThinLine = kThinLine;
    dispatcher.cxThickLine = dispatcher.cyThickLine = kThickLine;
    dispatcher.hHeap = -1;
    print.pDispatcher = &dispatcher;
    print.hdcPrinter = print.hdcDraw = printer;
    print.dwLayoutOption1 = print.dwLayoutOption5 = 1;
    print.nLayoutChoice = 1;
    dispatcher.rcPrintable = RECT{150, 150, 2400, 3150};
}

Job::~Job() {
    PrintClearElementCacheList(&dispatcher);
    while (PPATTERNBRUSH n = dispatcher.hPatternBrush) {
        dispatcher.hPatternBrush = n->next;
        DeleteObject(n->hBrush);
        std::free(n);
    }
    if (dispatcher.pTasks) {
        std::free(dispatcher.pTasks->pnState);
        std::free(dispatcher.pTasks->phThread);
        std::free(dispatcher.pTasks->pParams);
        std::free(dispatcher.pTasks);
    }
    RepUnloadReport(&report);
}

void Job::AddElement(const ELEMENT &element) {
    size_t size = (static_cast<size_t>(report.nStyles) + 1) * sizeof(ELEMENT);
    report.hStyles = report.hStyles ? GlobalReAlloc(report.hStyles, size, GMEM_MOVEABLE)
                                    : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto *styles = static_cast<ELEMENT *>(GlobalLock(report.hStyles));
    styles[report.nStyles++] = element;
    GlobalUnlock(report.hStyles);
}

ELEMENT Element(uint32_t object, uint32_t kind, int32_t subKey, const char *text, int32_t points) {
    ELEMENT e{};
    e.dwObjectId = object;
    e.wKind = static_cast<uint16_t>(kind);
    e.dwSubKey = subKey;
    e.crBackground = 0xFFFFFF;
    std::strcpy(e.font.szFaceName, "Arial");
    e.font.nPointSize = points;
    std::strncpy(e.szText, text, sizeof e.szText - 1);
    return e;
}

void PrintTest::SetUp() {
    PlClearError();
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    resources_ = LoadLibraryA("ALM32BEN.DLL");
    ASSERT_TRUE(resources_);
    g.hResources = resources_;
    g.pszWindowClass = g_className;
    g.helpMessage = RegisterWindowMessageA("WM_ALM_HELP");
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = g_className;
    wc.cbWndExtra = BOOK_WINDOW_EXTRA_BYTES;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, g_className, "", WS_POPUP, 0, 0, 400, 300, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(BookAttachInstance(window_, &inst_));
    ASSERT_TRUE(PumpCreate(window_, kBookFlags));
    layouts_ = KstDataDir() + "/Layouts";
    CreateDirectoryA(layouts_.c_str(), nullptr);
    std::strncpy(inst_.user.folders[2], layouts_.c_str(), BOOK_FOLDER_SIZE - 1);
}

void PrintTest::TearDown() {
    for (HDC dc : printers_)
        DeleteDC(dc);
    BookDetachInstance(window_);
    DestroyWindow(window_);
    PumpDestroy(window_);
    g.hResources = HINSTANCE();
    if (resources_)
        FreeLibrary(resources_);
    PlClearError();
}

HDC PrintTest::PdfPrinter(const std::string &file) {
    WriteProfileStringA("devices", "Test PDF", ("KSTPDF," + file).c_str());
    HDC dc = CreateDCA(nullptr, "Test PDF", nullptr, nullptr);
    if (dc)
        printers_.push_back(dc);
    return dc;
}

uint32_t PrintTest::TakeError(std::string *message) {
    PLERRORRECORD r{};
    bool pending = PlGetErrorRecord(&r);
    if (message)
        *message = pending ? r.message : "";
    PlClearError();
    return pending ? r.code : 0;
}

} // namespace printtest
