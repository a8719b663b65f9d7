// The print engine's test host: a headless book window with its engine and
// book instance, the language module, a layouts folder in the test's data
// directory, a PDF printer, and a print job's records (print definition,
// dispatcher, layout, paper, options) wired together for the tools.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "alm32b/print.h"
#include "vyiso32/vyiso32.h"

namespace printtest {

// The settings sections of the address type's layouts and of the papers.
constexpr char kAddressReports[] = "Software\\Zorva\\Almerind\\97.1\\Reports\\Address";
constexpr char kPaperTypeNames[] = "Software\\Zorva\\Almerind\\97.1\\PaperTypes";

// The source tree's fixtures (book/print/tests/data).
std::string DataFile(const std::string &name);
std::vector<uint8_t> ReadBytes(const std::string &path);
bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes);

// A print job's records on a printer DC: 300 dots per inch, lines of 3
// dots (a hundredth of an inch), month gaps of 7.
struct Job {
    REPORT report{};
    PAPER paper{};
    PRINTINFO info{};
    DISPATCHERINFO dispatcher{};
    PRINTDEF print{};
    explicit Job(HDC printer);
    ~Job();
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;
    // Appends an element to the layout.
    void AddElement(const ELEMENT &element);
};

// An element with a face, a size and a text.
ELEMENT Element(uint32_t object, uint32_t kind, int32_t subKey, const char *text = "", int32_t points = 10);

class PrintTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The layouts folder of the book instance (made).
    std::string Layouts() const { return layouts_; }
    // A KSTPDF printer writing to file (a ".pdf" path), and its DC.
    HDC PdfPrinter(const std::string &file);
    // The text of the pending error's record and its code (0 none), cleared.
    uint32_t TakeError(std::string *message = nullptr);

    HWND window_{};
    BOOKINST inst_{};
    HINSTANCE resources_{};
    std::string layouts_;
    std::vector<HDC> printers_;
};

} // namespace printtest
