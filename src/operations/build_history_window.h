#pragma once

#include <QString>

class QWidget;

// The "Build History" window: the report text, read-only.
QWidget* show_build_history_window(QWidget* main_window, const QString& report_text);
