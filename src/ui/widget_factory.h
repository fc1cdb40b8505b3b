#pragma once

#include <QFont>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QWidget;

// The fonts the layout was drawn for, then the families scripts/bootstrap installs that come closest
// to their widths: Carlito, a humanist sans with DejaVu Sans's average character but narrower words,
// and Inconsolata, drawn after Consolas. Where none is installed the platform's sans-serif and fixed
// fonts stand in, never a serif fallback.
inline const QStringList UI_FONT_FAMILIES = {QStringLiteral("Segoe UI"), QStringLiteral("Carlito")};
inline const QStringList CODE_FONT_FAMILIES = {QStringLiteral("Consolas"), QStringLiteral("Inconsolata")};

// UI_FONT_FAMILIES for labels and buttons, CODE_FONT_FAMILIES for code, console and timer.
QFont ui_font(int point_size, bool bold = false);
QFont code_font(int point_size, bool bold = false);

// A widget's width for a given number of average characters of its font (as toolkits size
// character-wide controls), plus horizontal padding.
int width_for_characters(const QWidget* widget, int characters, int padding = 0);

// A toolbar-style button: groove border of 1 pixel, `width` characters wide. A fixed background
// marks it special_colour, which the theme leaves alone.
struct ButtonStyle {
    int width = 10;
    QString background; // empty: takes the theme's button colours
    QString foreground;
    bool bold = false;
};

QPushButton* make_button(const QString& text, const ButtonStyle& style, QWidget* parent);

// The flag the theme reads to leave a button's own colours alone.
bool has_special_colour(const QWidget* button);

// Colours a widget through its style sheet: background, text and pressed background.
void apply_button_colours(QWidget* button, const QString& background, const QString& foreground,
                          const QString& pressed_background);
