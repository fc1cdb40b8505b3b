#include "ui/window_geometry.h"

#include <algorithm>

QRect initial_window_geometry(const QSize& screen) {
    const int width = std::min(1360, std::max(1050, static_cast<int>(screen.width() * 0.86)));
    const int height = std::min(860, std::max(680, static_cast<int>(screen.height() * 0.84)));
    const int left = std::max(0, (screen.width() - width) / 2);
    const int top = std::max(0, (screen.height() - height) / 3);
    return {left, top, width, height};
}
