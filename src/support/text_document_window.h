#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// A read-only document window over the main window with Copy (the whole document) and Close. Not
// modal, so several may be open at once; deleted when closed. It takes its usual size where the
// screen has room and shrinks to the screen where it has not.
QWidget* show_text_document(QWidget* main_window, const QString& title, const QString& content);

// Where a window whose inside should be `wanted` goes: centred over `owner` (the main window's
// frame; anywhere when empty), moved and, on a screen too small for it, shrunk so that the window
// with its `frame` (title bar and borders) stays within `available`, the screen less its panels.
// Returns the inside.
QRect document_window_geometry(const QSize& wanted, const QRect& owner, const QRect& available,
                               const QMargins& frame);
