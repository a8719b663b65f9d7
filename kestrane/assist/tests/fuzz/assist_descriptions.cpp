// The assistants' description and style resources walked over outside
// bytes: every variant, every record and style value, in each of the
// layouts (descriptions with and without a flag word, the report's with a
// second flag word, the form's with a needs-a-link word, styles).
#include <cstddef>
#include <cstdint>

#include "kestrane/assist/assistres.h"
#include "kestrane/assist/formassist.h"
#include "kestrane/assist/report.h"
#include "kestrane/assist/worksheet.h"

namespace {

void WalkDescription(AAssistantDescRes *res, const uint8_t *data, size_t size) {
    res->SetBytes(data, size);
    for (int v = 0; v < 64 && !res->IsEnd(); ++v) {
        (void)res->GetName();
        (void)res->GetReferenceRect();
        (void)res->GetFlagValue();
        (void)res->GetFlagBit2();
        (void)res->GetFlagBit3();
        (void)res->GetOption();
        (void)res->IsOffered();
        AssistRecord record{};
        for (int n = 0; n < 256 && res->GetRecord(n, &record); ++n) {
        }
        res->Advance(1);
    }
    res->Rewind();
    res->Advance(1000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    AAssistantDescRes description;
    WalkDescription(&description, data, size);
    AWorksheetDescriptionRes worksheet;
    WalkDescription(&worksheet, data, size);
    AReportDescriptionRes report;
    WalkDescription(&report, data, size);
    AFormLayoutsRes form;
    WalkDescription(&form, data, size);
    AAssistantStyleRes style;
    style.SetBytes(data, size);
    for (int v = 0; v < 64 && !style.IsEnd(); ++v) {
        (void)style.GetName();
        for (int n = -1; n <= kStyleValueCount; ++n)
            (void)style.GetStyleValue(n);
        for (int i = 0; i < 64 && style.GetLayoutValue(i); ++i)
            (void)style.GetSampleBitmap(i);
        style.Advance(1);
    }
    return 0;
}
