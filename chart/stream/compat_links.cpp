// The link section of a chart stream: the links of the chart's own sheet,
// written from its link list and read into a new one (the link manager's
// records: a header, one 524-byte record per link, an end). A loaded
// section's links are connected and bring their data in at once.
#include "chart/data/chart_links.h"
#include "chart/stream/sections.h"

bool chChartHasLinks(ChtInstance *chart) { return chLinkListHasLinks(chChartLinks(chart, false)) != 0; }

void chClearLinks(ChtInstance *chart) { chFreeChartLinks(chart); }

int32_t chWriteLinkSection(ChtStream *stream, ChtInstance *chart) { return chChartLinksSave(stream, chart); }

int32_t chReadLinkSection(ChtStream *stream, ChtInstance *chart) { return chChartLinksLoad(stream, chart); }
