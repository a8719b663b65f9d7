// PDF printouts in tests: a PDF printer writing into a folder as the
// default printer, and what poppler's tools read back from its files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"

namespace printtest {

// "Test PDF" on KSTPDF writing into folder (made), the default printer.
inline void UseFolderPrinter(const std::string &folder) {
    std::filesystem::create_directories(folder);
    WriteProfileStringA("devices", "Test PDF", ("KSTPDF," + folder).c_str());
    WriteProfileStringA("windows", "device", ("Test PDF,KSTPDF," + folder).c_str());
}

// The page count pdfinfo gives, -1 when it cannot be read.
inline int PdfPages(const std::string &pdf) {
    int status = 0;
    std::string info = testkit::RunCommand("pdfinfo '" + pdf + "'", &status);
    size_t at = info.find("Pages:");
    return status == 0 && at != std::string::npos ? std::atoi(info.c_str() + at + 6) : -1;
}

// The text of one page (pdftotext -layout).
inline std::string PdfPageText(const std::string &pdf, int page) {
    int status = 0;
    std::string p = std::to_string(page);
    return testkit::RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + pdf + "' -", &status);
}

} // namespace printtest
