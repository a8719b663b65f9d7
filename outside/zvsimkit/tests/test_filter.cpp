// A filter module for the image manager's tests, built in several forms
// (each with its own format list; a left-out entry moves 100 ordinals up): its test entry accepts bytes that start
// with "TEST"; its open entry answers TEST_OPEN_STATUS and names the
// source; a form may lack the description entry or the error-text and
// source-name entries.
#include <cstring>
#include <string>

#include "outside/zvsimkit/zvsimkit.h"
#include "platform/kernel/module.h"

using namespace zvsim;

namespace {

std::string g_name;

int32_t Open(const char *name, intptr_t *handle, ImgStream *, int32_t, int32_t) {
    g_name = name ? name : "";
    *handle = 7;
    return TEST_OPEN_STATUS == kImgOk ? kImgOk : FilterFail(TEST_OPEN_STATUS, "test filter refused");
}
int32_t Close(intptr_t) { return kImgOk; }
int32_t BeginRead(intptr_t, ImgStream *) { return kImgOk; }
int32_t EndRead(intptr_t) { return kImgOk; }
int32_t ReadRows(intptr_t, uint8_t *, int32_t, int32_t, int32_t, ImgProgress *) { return kImgOk; }
int32_t SeekRow(intptr_t, int32_t) { return kImgOk; }
int32_t GetInfo(intptr_t, ImgInfo *info) {
    info->header = NewInfoHeader(4, 2, 24, 0);
    info->width = 4;
    info->height = 2;
    return kImgOk;
}
const char *Description() { return TEST_DESCRIPTION; }
int32_t SourceName(intptr_t, HGLOBAL *name) { return FilterSourceName(g_name.c_str(), name); }
int32_t Test(const uint8_t *header, ImgStream *) { return header && std::memcmp(header, "TEST", 4) == 0; }

} // namespace

#ifdef TEST_NO_DESCRIPTION
#define TEST_DESCRIPTION_ENTRY                                                                                         \
    { kOrdDescription + 100, nullptr, reinterpret_cast<void *>(&Description) }
#else
#define TEST_DESCRIPTION_ENTRY ZVSIM_ENTRY(kOrdDescription, Description)
#endif
#ifdef TEST_NO_TEXTS
#define TEST_TEXT_ENTRIES                                                                                              \
    {kOrdErrorText + 100, nullptr, reinterpret_cast<void *>(&FilterErrorText)}, {                                      \
        kOrdSourceName + 100, nullptr, reinterpret_cast<void *>(&SourceName)                                           \
    }
#else
#define TEST_TEXT_ENTRIES ZVSIM_ENTRY(kOrdErrorText, FilterErrorText), ZVSIM_ENTRY(kOrdSourceName, SourceName)
#endif

KST_MODULE_ORDINALS(ZVSIM_ENTRY(kOrdOpen, Open), ZVSIM_ENTRY(kOrdClose, Close), ZVSIM_ENTRY(kOrdBeginRead, BeginRead),
                    ZVSIM_ENTRY(kOrdEndRead, EndRead), ZVSIM_ENTRY(kOrdReadRows, ReadRows),
                    ZVSIM_ENTRY(kOrdSeekRow, SeekRow), ZVSIM_ENTRY(kOrdGetInfo, GetInfo), TEST_DESCRIPTION_ENTRY,
                    TEST_TEXT_ENTRIES, ZVSIM_ENTRY(kOrdTest, Test));
