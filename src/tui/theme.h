// veltrane's persistent settings: the configuration file and its palettes.
#pragma once

#include "tui/theme/color.h"
#include "tui/theme/location.h"
#include "tui/theme/palette.h"
#include "tui/theme/storage.h"
#include "tui/theme/theme_config.h"
