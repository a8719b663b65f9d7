// The status-bar text of a crosstab's selection (see crosstab_view.h).
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"

namespace {

// Texts: summaries by fields, a summary of a field, several summaries, the
// setting of how many summaries are named, the name of summary kind 0.
constexpr int32_t kSummariesByFieldsText = 8783;
constexpr int32_t kSummaryOfFieldText = 8784;
constexpr int32_t kSeveralSummariesText = 8785;
constexpr int32_t kNamedSummariesKey = 8786;
constexpr int32_t kSummaryKindNameText = 8787;
constexpr int32_t kNamedSummariesDefault = 2;
constexpr int32_t kStatusNameRoom = 256;
constexpr int32_t kStatusSpanRoom = 128;
// JoinWordList: the last pair joined with "and".
constexpr uint32_t kJoinWithAnd = 0x1;

// The text of id with each "%s" replaced by the next of args (the texts
// are never used as a format).
std::string Compose(int32_t id, std::initializer_list<std::string> args) {
    const std::string pattern = LoadTextString(id);
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next != args.end())
                out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string FieldNameOf(const AGridAxisItem &item) {
    char name[kStatusNameRoom] = "";
    item.GetFieldName(name, kStatusNameRoom);
    return name;
}

// "Total of AMOUNT": the summary kind's name and the summarised field.
std::string SummaryText(const AGridAxisItem &item) {
    const int32_t kind = item.summaryKind >= 0 && item.summaryKind < 8 ? item.summaryKind : kDefaultSummaryKind;
    return Compose(kSummaryOfFieldText, {LoadTextString(kSummaryKindNameText + kind), FieldNameOf(item)});
}

// The texts joined as a list ("A, B and C").
std::string JoinList(const std::vector<std::string> &texts) {
    std::vector<const char *> pointers;
    for (const std::string &t : texts)
        pointers.push_back(t.c_str());
    char *joined = JoinWordList(int(pointers.size()), pointers.data(), kJoinWithAnd);
    std::string out = joined ? joined : "";
    FreeHeapBlock(joined);
    return out;
}

// The text of a band of one crosstab axis from first to last; false when
// the band is described as a list's (several positions of the first field
// level of an axis without summaries).
bool BandText(AGridAxis *axis, VPos *first, VPos *last, std::string *out) {
    if (!axis->hasSummaryLevel && first->GetLevel() == 1 && !first->IsEqual(*last))
        return false;
    auto *a = AGridAxis::AsAxisItem(axis->ItemAt(first));
    if (!a)
        return true;
    if (a->IsSummary()) {
        *out = SummaryText(*a);
    } else if (a->IsFieldItem()) {
        const std::string from = a->GetHeading() ? a->GetHeading() : "";
        auto *b = AGridAxis::AsAxisItem(axis->ItemAt(last));
        const std::string to = b && b->GetHeading() ? b->GetHeading() : "";
        a->SetValueIndex(-1); // the heading becomes the field's name
        *out = std::string(a->GetHeading() ? a->GetHeading() : "") + ": " + from;
        if (to != from)
            *out += ".." + to;
    }
    return true;
}

} // namespace

int32_t DescribeCrosstabSelection(mmViewWin *view, uint32_t shape, char *buffer, int32_t length) {
    auto *across = view && view->HasParts() ? dynamic_cast<AGridAxis *>(view->xAxis) : nullptr;
    auto *down = across ? dynamic_cast<AGridAxis *>(view->yAxis) : nullptr;
    if (!down || !buffer || length <= 0)
        return 0;
    std::string text;
    const bool columns = shape & 0x01, rows = shape & 0x02;
    AGridAxis *bandAxis = columns ? across : down;
    if (view->renderMode == 0 && columns != rows && bandAxis->span.start && bandAxis->span.end) {
        if (!BandText(bandAxis, bandAxis->span.start.get(), bandAxis->span.end.get(), &text)) {
            char names[kStatusSpanRoom] = "";
            SpanDescription(bandAxis, names, kStatusSpanRoom);
            text = names;
        }
    } else {
        AGridAxis *summaryAxis = down->hasSummaryLevel ? down : across;
        std::vector<std::string> summaries, fields;
        const int32_t count = summaryAxis->CountSummaryItems();
        if (count > 0 && count <= ReadIniInt(kNamedSummariesKey, kNamedSummariesDefault)) {
            for (VItem *v : summaryAxis->Level(0)->items)
                if (const AGridAxisItem *item = AGridAxis::AsAxisItem(v); item && item->IsSummary())
                    summaries.push_back(SummaryText(*item));
        } else if (count > 0) {
            summaries.push_back(LoadTextString(kSeveralSummariesText));
        }
        for (AGridAxis *axis : {down, across})
            for (int32_t level = axis->levelCount - 1; level >= (axis->hasSummaryLevel ? 1 : 0); --level)
                if (const AGridAxisItem *item = axis->FirstFieldItem(level))
                    fields.push_back(FieldNameOf(*item));
        text = summaries.empty() ? JoinList(fields)
                                 : Compose(kSummariesByFieldsText, {JoinList(summaries), JoinList(fields)});
    }
    std::strncpy(buffer, text.c_str(), size_t(length - 1));
    buffer[length - 1] = '\0';
    return 1;
}
