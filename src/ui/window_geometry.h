#pragma once

#include <QRect>
#include <QSize>

// The main window's first size and place on a screen of the given size: width between 1050 and
// 1360 (86 % of the screen), height between 680 and 860 (84 %), centred across and a third down.
QRect initial_window_geometry(const QSize& screen);

inline constexpr QSize MAIN_WINDOW_MINIMUM_SIZE{880, 620};
inline constexpr QSize MAIN_WINDOW_FALLBACK_SIZE{1280, 800};
