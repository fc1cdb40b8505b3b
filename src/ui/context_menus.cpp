/*
 * Gives four text widgets their own pop-up menus in place of Qt's standard ones. For each widget a
 * menu with the shared edit actions is made, further commands are added for the editor and the
 * console, and attach installs an event filter that opens it. Menu and filter are children of
 * their widget and are deleted with it.
 */
#include "ui/context_menus.h"

#include "ui/code_editor.h"
#include "ui/command_ids.h"
#include "ui/command_registry.h"
#include "ui/main_window.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_views.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

// Right or middle button on a widget opens its menu at the pointer.
class ContextMenuTrigger final : public QObject {
  public:
    ContextMenuTrigger(QWidget* widget, QMenu* menu) : QObject(widget), m_widget(widget), m_menu(menu) {}

  protected:
    // Returning true stops the event here, so the widget's built-in context menu does not open as
    // well.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) {
            show(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
            show(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        return false;
    }

  private:
    void show(const QPoint& where) {
        m_widget->setFocus(Qt::PopupFocusReason);
        // popup returns at once; the chosen action runs later from the event loop.
        m_menu->popup(where);
    }
    QWidget* m_widget;
    QMenu* m_menu;
};

// Copy, Paste and Select All on a one-line box or a text pane.
QMenu* make_edit_menu(QWidget* widget) {
    auto* menu = new QMenu(widget);
    // One of the two casts succeeds for a supported widget. With any other kind both are null, and
    // Copy and Paste do nothing.
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* text = qobject_cast<QPlainTextEdit*>(widget);
    menu->addAction(QStringLiteral("Copy"), widget, [line, text] {
        if (line)
            line->copy();
        else if (text)
            text->copy();
    });
    menu->addAction(QStringLiteral("Paste"), widget, [line, text] {
        if (line)
            line->paste();
        else if (text && !text->isReadOnly())
            text->paste();
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select All"), widget, [widget, line, text] {
        widget->setFocus();
        if (line) {
            line->selectAll();
        } else if (text) {
            text->selectAll();
        }
    });
    return menu;
}

// In a scroll area mouse events arrive at the viewport and key events at the widget itself, so a
// text pane needs the filter on both. The menu takes its name from the widget, as in
// find_entry_context_menu, so the widget must be named first.
void attach(QWidget* widget, QMenu* menu) {
    menu->setObjectName(widget->objectName() + QStringLiteral("_context_menu"));
    auto* trigger = new ContextMenuTrigger(widget, menu);
    widget->installEventFilter(trigger);
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) text->viewport()->installEventFilter(trigger);
}

} // namespace

void attach_context_menus(MainWindowViews& views, CommandRegistry& commands) {
    QMenu* editor = make_edit_menu(views.text_area);
    editor->addSeparator();
    fill_editor_ai_menu(editor->addMenu(QStringLiteral("AI Clipboard Tools")), commands);
    attach(views.text_area, editor);

    QMenu* console = make_edit_menu(views.output_area);
    console->addSeparator();
    commands.place(console, cmd::clear_output);
    attach(views.output_area, console);

    attach(views.find_entry, make_edit_menu(views.find_entry));
    attach(views.replace_entry, make_edit_menu(views.replace_entry));
}
