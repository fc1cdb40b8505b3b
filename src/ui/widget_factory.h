#pragma once

#include <QFont>
#include <QPushButton>
#include <QString>

class QWidget;

// "Segoe UI" for labels and buttons, "Consolas" for code, console and timer. Where they are not
// installed the platform's sans-serif and fixed fonts stand in, never a serif fallback.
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
