#include "ui/widget_factory.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* SPECIAL_COLOUR = "special_colour";

// The first installed family of the list, else the platform's own font of that kind.
QString first_installed(const QStringList& families, QFontDatabase::SystemFont fallback) {
    for (const QString& family : families)
        if (QFontInfo(QFont(family)).exactMatch()) return family;
    return QFontDatabase::systemFont(fallback).family();
}

QFont make_font(const QString& family, QFont::StyleHint hint, int point_size, bool bold) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}

} // namespace

// Every widget asks for a font; the families installed do not change while the program runs, so each
// list is matched once.
QFont ui_font(int point_size, bool bold) {
    static const QString family = first_installed(UI_FONT_FAMILIES, QFontDatabase::GeneralFont);
    return make_font(family, QFont::SansSerif, point_size, bold);
}

QFont code_font(int point_size, bool bold) {
    static const QString family = first_installed(CODE_FONT_FAMILIES, QFontDatabase::FixedFont);
    return make_font(family, QFont::TypeWriter, point_size, bold);
}

int width_for_characters(const QWidget* widget, int characters, int padding) {
    return QFontMetrics(widget->font()).averageCharWidth() * characters + padding;
}

void apply_button_colours(QWidget* button, const QString& background, const QString& foreground,
                          const QString& pressed_background) {
    QString sheet = QStringLiteral("QPushButton { border: 1px groove #9ca3af; padding: 3px 4px;");
    if (!background.isEmpty()) sheet += QStringLiteral(" background-color: %1;").arg(background);
    if (!foreground.isEmpty()) sheet += QStringLiteral(" color: %1;").arg(foreground);
    sheet += QStringLiteral(" }");
    if (!pressed_background.isEmpty())
        sheet += QStringLiteral(" QPushButton:pressed { background-color: %1; }").arg(pressed_background);
    // A button that cannot be pressed says so, whatever its colours.
    sheet += QStringLiteral(" QPushButton:disabled { color: #9ca3af; }");
    sheet += QStringLiteral(" QPushButton::menu-indicator { width: 0px; }");
    button->setStyleSheet(sheet);
}

QPushButton* make_button(const QString& text, const ButtonStyle& style, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFont(ui_font(9, style.bold));
    button->setProperty(SPECIAL_COLOUR, !style.background.isEmpty());
    apply_button_colours(button, style.background, style.foreground, {});
    // As wide as `width` characters, and never so narrow that the label is cut.
    button->setFixedWidth(std::max(width_for_characters(button, style.width, 4),
                                   button->fontMetrics().horizontalAdvance(text) + 10));
    button->setCursor(Qt::ArrowCursor);
    return button;
}

bool has_special_colour(const QWidget* button) {
    return button->property(SPECIAL_COLOUR).toBool();
}
