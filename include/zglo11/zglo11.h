// ZGLO11, the graphics library: every family of its interface.
#pragma once

#include "zglo11/zglo11_attrs.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_context.h"
#include "zglo11/zglo11_draw.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_fixed.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_regions.h"
#include "zglo11/zglo11_render.h"
#include "zglo11/zglo11_services.h"
#include "zglo11/zglo11_startup.h"
#include "zglo11/zglo11_stream.h"
#include "zglo11/zglo11_styles.h"
