// The window system: everything the system calls on it.
#pragma once

#include "platform/user/accel.h"
#include "platform/user/clipboard.h"
#include "platform/user/dde.h"
#include "platform/user/input.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
