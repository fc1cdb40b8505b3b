#pragma once

#include "platform/os_family.h"

#include <QRect>
#include <QSize>

#include <optional>

// The main window's first size and place on a screen of the given size: width between 1050 and
// 1360 (86 % of the screen), height between 680 and 860 (84 %), centred across and a third down.
QRect initial_window_geometry(const QSize& screen);

inline constexpr QSize MAIN_WINDOW_MINIMUM_SIZE{880, 620};
inline constexpr QSize MAIN_WINDOW_FALLBACK_SIZE{1280, 800};

// The editor pane's minimum height where the window leaves it room. Windows keeps the layout's 260
// pixels; elsewhere the fonts are larger, and the editor gives way so that a window opened on a
// 768-pixel screen still shows ten lines of output.
int editor_pane_minimum_height(OsFamily os);

// The console pane's height when the window first shows: `stored` (the user's last choice) or else
// `wanted`, but never more than leaves the editor its minimum, nor less than the console's own.
int initial_console_height(int panes, int editor_minimum, int console_minimum, int wanted,
                           std::optional<int> stored);
