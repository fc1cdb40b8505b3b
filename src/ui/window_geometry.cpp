/*
 * Works out the window's first rectangle and the split between editor and console by arithmetic
 * alone.
 */
#include "ui/window_geometry.h"

#include <algorithm>

QRect initial_window_geometry(const QSize& screen) {
    const int width = std::min(1360, std::max(1050, static_cast<int>(screen.width() * 0.86)));
    const int height = std::min(860, std::max(680, static_cast<int>(screen.height() * 0.84)));
    const int left = std::max(0, (screen.width() - width) / 2);
    const int top = std::max(0, (screen.height() - height) / 3);
    return {left, top, width, height};
}

int editor_pane_minimum_height(OsFamily os) {
    // 160: the welcome text stays whole in the smallest window.
    return os == OsFamily::windows ? 260 : 160;
}

int initial_console_height(int panes, int editor_minimum, int console_minimum, int wanted,
                           std::optional<int> stored) {
    // When both minimums do not fit, the console's wins, which also keeps clamp's bounds in order:
    // 300 - 260 with a console minimum of 120 gives 120, not 40.
    const int room = std::max(console_minimum, panes - editor_minimum);
    return std::clamp(stored.value_or(wanted), console_minimum, room);
}
