#include "editor/editor_view.h"

#include "app/platform_wording.h"
#include "app/workbench.h"
#include "editor/code_analysis.h"
#include "editor/editor_text.h"
#include "ui/code_editor.h"
#include "ui/console_output.h"
#include "ui/main_window.h"
#include "ui/main_window_layout.h"
#include "ui/widget_factory.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

namespace {

constexpr int STATISTICS_DELAY_MS = 120;
constexpr int PASTE_REFRESH_MS = 100;
constexpr int MINIMUM_FONT_SIZE = 8;

QString editor_text(QPlainTextEdit* editor) {
    return editor_plain_text(editor);
}

// Right or middle button on a widget opens its menu at the pointer.
class ContextMenuTrigger final : public QObject {
  public:
    ContextMenuTrigger(QWidget* widget, QMenu* menu) : QObject(widget), m_widget(widget), m_menu(menu) {}

  protected:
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
        m_menu->popup(where);
    }
    QWidget* m_widget;
    QMenu* m_menu;
};

} // namespace

EditorView::EditorView(Workbench& workbench, MainWindow& window)
    : m_workbench(workbench), m_window(window), m_views(window.views()),
      m_statistics_timer(new QTimer(this)) {
    m_statistics_timer->setSingleShot(true);
    m_statistics_timer->setInterval(STATISTICS_DELAY_MS);
    connect(m_statistics_timer, &QTimer::timeout, this, &EditorView::update_editor_statistics);
}

void EditorView::wire() {
    MainWindow& w = m_window;
    w.connect_command(QStringLiteral("undo"), [this] { undo(); });
    w.connect_command(QStringLiteral("redo"), [this] { redo(); });
    w.connect_command(QStringLiteral("toggle_comment"), [this] { toggle_comment(); });
    w.connect_command(QStringLiteral("clear_all"), [this] { clear_all(); });
    w.connect_command(QStringLiteral("select_all"), [this] { select_all(); });
    w.connect_command(QStringLiteral("copy_all"), [this] { copy_all(); });
    w.connect_command(QStringLiteral("paste_from_ai"), [this] { paste_from_ai(); });
    w.connect_command(QStringLiteral("increase_font"), [this] { increase_font(); });
    w.connect_command(QStringLiteral("decrease_font"), [this] { decrease_font(); });
    w.connect_command(QStringLiteral("clear_output"), [this] { clear_output(); });
    w.connect_command(QStringLiteral("copy_output"), [this] { copy_output(); });
    w.connect_command(QStringLiteral("fix_smart_quotes_in_editor"), [this] { fix_smart_quotes_in_editor(); });
    w.connect_command(QStringLiteral("fix_blank_lines_and_spaces"), [this] { fix_blank_lines_and_spaces(); });

    CodeEditor* editor = m_views.text_area;
    connect(editor, &CodeEditor::key_released, this, [this] {
        update_line_numbers();
        schedule_editor_statistics();
    });
    connect(editor, &CodeEditor::mouse_released, this, &EditorView::update_line_numbers);
    connect(editor, &CodeEditor::pasted, this, [this] {
        QTimer::singleShot(STATISTICS_DELAY_MS, this, [this] {
            update_line_numbers();
            update_editor_statistics();
        });
    });
    connect(editor, &CodeEditor::focus_gained, this, &EditorView::hide_editor_watermark);
    connect(editor, &CodeEditor::loading_finished, this, [this] {
        update_line_numbers();
        update_editor_statistics();
    });
    editor->viewport()->installEventFilter(this);
    // Text replaced by a command rather than typed refreshes the bar on the same debounce.
    connect(editor->document(), &QTextDocument::contentsChanged, this,
            &EditorView::schedule_editor_statistics);

    for (QWidget* widget :
         {static_cast<QWidget*>(editor), static_cast<QWidget*>(m_views.output_area),
          static_cast<QWidget*>(m_views.find_entry), static_cast<QWidget*>(m_views.replace_entry)})
        attach_context_menu(widget, make_context_menu(widget));
    apply_font();
    update_editor_statistics();
}

QString EditorView::get_editor_code() const {
    return replace_smart_quotes(without_trailing_white_space(editor_text(m_views.text_area)) +
                                QLatin1Char('\n'));
}

QString EditorView::get_clipboard_text() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void EditorView::set_clipboard_text(const QString& data) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    clipboard->setText(data);
    QCoreApplication::processEvents(); // the clipboard owns the text at once
}

QString EditorView::get_selected_editor_text() const {
    QString text = m_views.text_area->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void EditorView::undo() {
    m_views.text_area->undo();
    update_line_numbers();
}

void EditorView::redo() {
    m_views.text_area->redo();
    update_line_numbers();
}

void EditorView::toggle_comment() {
    m_views.text_area->finish_loading();
    m_views.text_area->toggle_comment();
}

void EditorView::clear_all() {
    m_views.text_area->finish_loading();
    QTextCursor cursor(m_views.text_area->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText(); // one step that Undo brings back
    if (set_project_dirty) set_project_dirty();
    update_line_numbers();
    console_write(m_views.output_area, QStringLiteral("Main editor cleared.\n"));
}

void EditorView::select_all() {
    m_views.text_area->selectAll();
    m_views.text_area->setFocus();
}

void EditorView::copy_all() {
    select_all();
    m_views.text_area->copy();
}

void EditorView::paste_from_ai() {
    m_views.text_area->paste();
    QTimer::singleShot(PASTE_REFRESH_MS, this, &EditorView::update_line_numbers);
}

void EditorView::increase_font() {
    m_workbench.editor_font_size += 2;
    apply_font();
}

void EditorView::decrease_font() {
    m_workbench.editor_font_size = std::max(MINIMUM_FONT_SIZE, m_workbench.editor_font_size - 2);
    apply_font();
}

void EditorView::apply_font() {
    m_views.text_area->set_editor_font(code_font(m_workbench.editor_font_size));
    m_views.output_area->setFont(code_font(std::max(MINIMUM_FONT_SIZE, m_workbench.editor_font_size - 1)));
    update_line_numbers();
}

void EditorView::clear_output() {
    if (reset_operation_timer) reset_operation_timer();
    console_clear(m_views.output_area);
}

void EditorView::copy_output() {
    const QString text = without_trailing_white_space(m_views.output_area->toPlainText());
    if (text.isEmpty()) {
        m_workbench.dialogs.show_information(QStringLiteral("Copy Output"),
                                             QStringLiteral("Output / Console is empty."));
        return;
    }
    set_clipboard_text(text);
    console_write(m_views.output_area, QStringLiteral("\n[Output / Console copied to clipboard]\n"));
}

void EditorView::replace_whole_text(const QString& text) {
    QTextCursor cursor(m_views.text_area->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void EditorView::fix_smart_quotes_in_editor() {
    const QString current = editor_text(m_views.text_area);
    const QString fixed = replace_smart_quotes(current);
    if (fixed != current) {
        replace_whole_text(fixed);
        console_write(m_views.output_area, QStringLiteral("Smart quotes and odd punctuation replaced.\n"));
    } else {
        console_write(m_views.output_area, QStringLiteral("No smart quotes found.\n"));
    }
    update_line_numbers();
}

void EditorView::fix_blank_lines_and_spaces() {
    const CleanupResult result = fix_blank_lines_and_spaces_text(editor_text(m_views.text_area));
    replace_whole_text(result.text); // always, so the project counts as modified
    console_write(m_views.output_area,
                  result.changed ? QStringLiteral("Blank lines and trailing spaces cleaned.\n")
                                 : QStringLiteral("No blank line / trailing space problems found.\n"));
    update_line_numbers();
}

void EditorView::update_editor_statistics() {
    if (m_views.text_area->loading()) {
        hide_editor_watermark(); // a text is arriving: nothing to welcome the user to
        return;                  // counted once the whole text is in
    }
    const QString code = editor_text(m_views.text_area);
    const CodeCounts counts = analyse_editor_code(code);
    const QString project = m_workbench.current_file.isEmpty()
                                ? QStringLiteral("Unsaved project")
                                : QFileInfo(m_workbench.current_file).fileName();
    std::optional<double> estimate;
    if (estimate_build_seconds) {
        try {
            estimate = estimate_build_seconds();
        } catch (const std::exception&) {
            estimate.reset(); // the fallback formula stands in
        }
    }
    m_views.editor_stats_label->setText(
        QStringLiteral(
            "Project: %1   |   Total lines: %2   |   Code lines: %3   |   Blank/comments: %4   |   "
            "Estimated build: %5")
            .arg(project)
            .arg(counts.total)
            .arg(counts.code_lines)
            .arg(counts.blank_or_comment)
            .arg(estimated_build_text(code, estimate)));
    update_editor_watermark();
}

void EditorView::schedule_editor_statistics() {
    m_statistics_timer->start(); // restarting replaces a pending refresh
}

void EditorView::update_editor_watermark() {
    QLabel* watermark = m_views.editor_watermark;
    if (!editor_text(m_views.text_area).trimmed().isEmpty()) {
        watermark->hide();
        return;
    }
    const bool day = m_workbench.current_theme != QLatin1String("night");
    watermark->setText(worded(wording::editor_watermark, m_workbench.host.os_family));
    watermark->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                                 .arg(m_views.text_area->palette().color(QPalette::Base).name(),
                                      day ? QStringLiteral("#64748b") : QStringLiteral("#94a3b8")));
    place_watermark();
    watermark->show();
    watermark->raise();
}

void EditorView::place_watermark() {
    // Centred across, with its middle at 42 % of the editor's height, but never past the editor's edges.
    QLabel* watermark = m_views.editor_watermark;
    const QWidget* viewport = m_views.text_area->viewport();
    const int width = std::min(720, std::max(0, viewport->width() - 16));
    watermark->setFixedSize(width, watermark->heightForWidth(width));
    const int top = static_cast<int>(viewport->height() * 0.42) - watermark->height() / 2;
    watermark->move(viewport->width() / 2 - width / 2,
                    std::max(0, std::min(top, viewport->height() - watermark->height())));
}

bool EditorView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_views.text_area->viewport() &&
        !m_views.editor_watermark->isHidden())
        place_watermark();
    return false;
}

void EditorView::hide_editor_watermark() {
    m_views.editor_watermark->hide();
}

void EditorView::update_line_numbers() {
    if (m_views.line_numbers) m_views.line_numbers->update();
}

QMenu* EditorView::make_context_menu(QWidget* widget) {
    auto* menu = new QMenu(widget);
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* text = qobject_cast<QPlainTextEdit*>(widget);
    menu->addAction(QStringLiteral("Copy"), widget, [line, text] {
        if (line)
            line->copy();
        else if (text)
            text->copy();
    });
    menu->addAction(QStringLiteral("Paste"), widget, [this, line, text] {
        if (line)
            line->paste();
        else if (text && !text->isReadOnly())
            text->paste();
        if (text == m_views.text_area)
            QTimer::singleShot(PASTE_REFRESH_MS, this, &EditorView::update_line_numbers);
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
    if (widget == m_views.text_area) {
        menu->addSeparator();
        QMenu* ai = menu->addMenu(QStringLiteral("AI Clipboard Tools"));
        add_command_action(m_views, ai, QStringLiteral("Copy Selection for AI"),
                           QStringLiteral("copy_selected_code_for_ai"));
        add_command_action(m_views, ai, QStringLiteral("Copy Current Script for AI"),
                           QStringLiteral("copy_current_script_for_ai"));
        ai->addSeparator();
        add_command_action(m_views, ai, QStringLiteral("Copy Explain Prompt"),
                           QStringLiteral("copy_ai_prompt:explain"));
        add_command_action(m_views, ai, QStringLiteral("Copy Improve Prompt"),
                           QStringLiteral("copy_ai_prompt:improve"));
        add_command_action(m_views, ai, QStringLiteral("Copy Find Bugs Prompt"),
                           QStringLiteral("copy_ai_prompt:bugs"));
        add_command_action(m_views, ai, QStringLiteral("Copy Add Comments Prompt"),
                           QStringLiteral("copy_ai_prompt:comments"));
        ai->addSeparator();
        add_command_action(m_views, ai, QStringLiteral("Insert AI Clipboard at Cursor"),
                           QStringLiteral("insert_ai_clipboard_at_cursor"));
        add_command_action(m_views, ai, QStringLiteral("Replace Selection with AI Clipboard"),
                           QStringLiteral("replace_selection_with_ai_clipboard"));
        add_command_action(m_views, ai, QStringLiteral("Replace Whole Script with AI Clipboard"),
                           QStringLiteral("replace_whole_script_with_ai_clipboard"));
    } else if (widget == m_views.output_area) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Clear Output"), this, &EditorView::clear_output);
    }
    return menu;
}

void EditorView::attach_context_menu(QWidget* widget, QMenu* menu) {
    menu->setObjectName(widget->objectName() + QStringLiteral("_context_menu"));
    auto* trigger = new ContextMenuTrigger(widget, menu);
    widget->installEventFilter(trigger);
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) text->viewport()->installEventFilter(trigger);
}
