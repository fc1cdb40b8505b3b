#pragma once

#include <QString>

class QWidget;

// A read-only document window over the main window with Copy (the whole document) and Close. Not
// modal, so several may be open at once; deleted when closed.
QWidget* show_text_document(QWidget* main_window, const QString& title, const QString& content);
