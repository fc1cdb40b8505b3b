#pragma once

#include "app/settings.h"
#include "platform/os_family.h"

#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QTimer;
class QWidget;
class Tooltips;

// The dynamic property that holds a control's longer help; other code may replace it at any time.
inline constexpr const char* EXPANDED_TOOLTIP_PROPERTY = "expanded_tooltip";
inline constexpr const char* STATUS_READY_TEXT = "Ready";

// Where a tooltip of `tip` size goes for a control at `control` (global coordinates), kept inside
// `screen`: 18 px in and 6 px under the control, or above it when it would run off the bottom.
QPoint tooltip_position(const QRect& control, const QSize& tip, const QRect& screen);

// The delayed tooltip of one control. A child of the control, so it lives exactly as long as the
// control; it stands in for Qt's own tooltip, which it swallows.
class ControlTooltip final : public QObject {
    Q_OBJECT
  public:
    ControlTooltip(QWidget* widget, const QString& text, Tooltips* owner);
    ~ControlTooltip() override;

    QString text() const { return m_text; }
    // A shown tooltip keeps its old text until it is shown again.
    void update_text(const QString& text) { m_text = text; }

    void schedule();
    void hide();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show_tip();

    QWidget* m_widget;
    QString m_text;
    QPointer<Tooltips> m_owner;
    QTimer* m_after = nullptr;
    QPointer<QLabel> m_tip;
};

// The status-bar line of one control while the pointer is over it.
class HoverStatus final : public QObject {
    Q_OBJECT
  public:
    HoverStatus(QWidget* widget, const QString& text, Tooltips* owner);

    QString text() const { return m_text; }
    void update_text(const QString& text) { m_text = text; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString m_text;
    QPointer<Tooltips> m_owner;
};

// Attaches tooltips and hover texts to controls. The settings are read each time they are used, so a
// change in the settings dialog acts at once; while an operation runs the status bar keeps its label.
class Tooltips final : public QObject {
    Q_OBJECT
  public:
    Tooltips(const SettingsValue& settings, const bool& operation_running, QLabel* status_bar);

    // Each of these swallows every failure: tooltips are cosmetic.
    ControlTooltip* add_tooltip(QWidget* widget, const QString& text);
    void add_hover_status(QWidget* widget, const QString& text);
    void add_control_help(QWidget* widget, const QString& short_text, const QString& expanded_text = {},
                          const QString& status_text = {});

    static ControlTooltip* tooltip_of(const QWidget* widget);
    static HoverStatus* hover_status_of(const QWidget* widget);

    bool tooltips_enabled() const;
    int tooltip_delay_ms() const;
    bool expanded_tooltips() const;
    void show_status(const QString& text);

  private:
    const SettingsValue& m_settings;
    const bool& m_operation_running;
    QPointer<QLabel> m_status_bar;
};

struct MainWindowViews;

// The help texts of the main window's controls (control_help_texts.cpp). The Build Program and Zip It
// Up! cards and "Console Colour" start with interim tooltips; start-up gives them their final ones
// once the rest of the window is ready. `os` picks the words of the texts that differ between systems.
void attach_control_help(Tooltips& tooltips, const MainWindowViews& views, OsFamily os);
void apply_late_tooltip_texts(Tooltips& tooltips, const MainWindowViews& views, OsFamily os);
