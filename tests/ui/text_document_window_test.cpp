#include "ui/window_fixture.h"

#include "support/text_document_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

const QSize USUAL{820, 620};
const QMargins FRAME{8, 40, 8, 8};

QRect outer(const QRect& inside) {
    return inside.marginsAdded(FRAME);
}

} // namespace

// The window keeps its usual size where the screen has room, and never runs past the screen less its
// panels: on a 1366x768 screen with a top or a bottom panel, on a small screen, and over a main window
// that sits partly off the screen.
TEST(DocumentWindowGeometry, FitsTheScreenLessItsPanels) {
    const struct {
        const char* name;
        QRect available;
        QRect owner;
        QSize inside;
    } cases[] = {
        {"1366x768, top panel", {0, 32, 1366, 736}, {0, 32, 1366, 736}, USUAL},
        {"1366x768, bottom panel", {0, 0, 1366, 720}, {100, 60, 1050, 680}, USUAL},
        {"1280x1024", {0, 0, 1280, 1024}, {90, 82, 1101, 860}, USUAL},
        {"800x600", {0, 0, 800, 600}, {0, 0, 800, 600}, {784, 552}},
        {"owner below the screen", {0, 27, 1366, 741}, {600, 500, 1050, 680}, USUAL},
        {"no owner", {0, 0, 1366, 768}, {}, USUAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect inside = document_window_geometry(USUAL, c.owner, c.available, FRAME);
        EXPECT_EQ(inside.size(), c.inside);
        EXPECT_TRUE(c.available.contains(outer(inside))) << outer(inside).bottom();
        if (!c.owner.isEmpty() && c.available.contains(c.owner)) {
            EXPECT_LE((outer(inside).center() - c.owner.center()).manhattanLength(), 1); // over the window
        }
    }
}

// The User Guide opened in the real window: wholly on the screen the window is on.
TEST(DocumentWindowGeometry, TheUserGuideWindowStaysOnTheScreen) {
    WindowFixture f;
    f.start();
    f.run(QStringLiteral("show_user_guide"));
    QWidget* guide = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "text_document_window" && widget->isVisible()) guide = widget;
    ASSERT_NE(guide, nullptr);
    QCoreApplication::processEvents();
    const QRect available = f.window().screen()->availableGeometry();
    const QRect frame = guide->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.width() << "x" << frame.height() << "+" << frame.x() << "+" << frame.y() << " on "
        << available.width() << "x" << available.height();
    EXPECT_LE(guide->minimumHeight(), guide->height());
    guide->close();
}
