// The user's chart defaults in the registry: the style directory, the
// default style file and the default subtype that every host embedding the
// engine shares, and the names the subtypes are stored under.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Every buffer that takes a registry value, a path or a subtype name.
constexpr uint32_t CHT_DEFAULTS_TEXT_BYTES = 525;
constexpr const char *CHT_DEFAULT_TYPE_VALUE = "Default Type";
// What a first use writes when no default style has been chosen.
constexpr const char *CHT_BUILTIN_STYLE_FILE = "basic.cl";
constexpr const char *CHT_BUILTIN_TYPE_NAME = "CHT_TYPE_BAR";

// Writes one text value of the defaults key, the key made when missing.
void chWriteChartSetting(const char *value, const char *text);
// Reads the defaults into the outputs given (each cleared first; null ones
// skipped): 0, or the last registry error (a failed read does not stop the
// others).
int32_t chReadChartDefaults(int32_t *subtype, char *directory, uint32_t directory_size, char *style,
                            uint32_t style_size);
// The defaults into the chart: its style file path and dialog subtype (also
// made the chart's subtype while the chart-type dialog is open). A missing
// default style becomes the built-in one, written back. Without the key or
// the style directory the chart is left as it is.
void chLoadChartDefaults(ChtInstance *chart);
// A new chart started from the defaults without the chart-type dialog: the
// defaults loaded as above and the default subtype made the chart's; false
// (the chart unchanged) without the key or the style directory.
bool chApplyChartDefaults(ChtInstance *chart);
// The chart's style file name and dialog subtype written as the defaults.
void chSaveChartDefaults(ChtInstance *chart);
// The stored name of a subtype (CHT_DEFAULTS_TEXT_BYTES buffer); subtypes
// without a name of their own take subtype 0's.
void chSubtypeToName(int32_t subtype, char *buffer);
// The subtype a stored name stands for; 0 when none.
int32_t chSubtypeFromName(const char *name);
// Splits a path at its last separator (backslash or slash): the directory (without it) and the
// file (CHT_DEFAULTS_TEXT_BYTES each); a bare name leaves the directory
// empty. 0 (outputs untouched) for a null or empty path or a null output.
int32_t chSplitStylePath(const char *path, char *file, char *directory);
// Appends a backslash unless the text ends with a separator, within size
// bytes.
void chAppendBackslash(char *text, uint32_t size);
// Points the chart's style places at the colour-table indices the host
// reserves for its colour scheme (text 271, frames and fills 267 and
// 297-301, edges 293-296, series 280-291 by series number modulo 12).
void chApplyHostColours(ChtInstance *chart);
