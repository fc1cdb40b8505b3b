/*
 * Builds the bare shell of a secondary window, returned hidden and without a layout, and the
 * labels that go on it.
 */
#include "ui/panel_window.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

QWidget* make_panel_window(QWidget* main_window, const QString& object_name, const QString& title,
                           const QString& background, int width, int height) {
    auto* panel = new QWidget(main_window, Qt::Window);
    panel->setObjectName(object_name);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setWindowTitle(title);
    // The "#name" selector keeps the colour to the panel itself; a bare rule would reach its child
    // widgets too.
    panel->setStyleSheet(QStringLiteral("#%1 { background-color: %2; }").arg(object_name, background));
    panel->resize(width, height);
    const QRect main = main_window->geometry();
    // With a main window 1000 wide, a 600 wide panel moves 200 in; one 980 wide would get 10, so
    // 20 applies.
    panel->move(main.x() + std::max(20, (main.width() - width) / 2),
                main.y() + std::max(40, (main.height() - height) / 3));
    return panel;
}

QLabel* panel_label(const QString& text, const QFont& font, const QString& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(colour));
    return label;
}
