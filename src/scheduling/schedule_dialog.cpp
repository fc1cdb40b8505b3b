/*
 * Builds the scheduling form from plain Qt widgets and keeps its choices in step with a list of
 * schedule kinds. The constructor copies that list, lays out the two frames, the status line and
 * the buttons, connects the radio group and then fills the entries through load(). A kind's
 * position in m_kind_list doubles as its radio button's id, so one integer finds the button, the
 * help text and the value to hand back. The owner reads the choice with form(), reports problems
 * with set_status() and supplies the work behind two of the buttons as callbacks.
 */
#include "scheduling/schedule_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/widget_factory.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pixel sizes. The side margins take 32 of the width, which leaves 648 at the opening size and 608
// at the minimum.
constexpr int WINDOW_WIDTH = 680;
constexpr int WINDOW_HEIGHT = 560;
constexpr int MIN_WIDTH = 640;
constexpr int MIN_HEIGHT = 520;
constexpr int SIDE_MARGIN = 16;
// A wrap length is a maximum, not a fixed width: 635 fits the 648 pixels of a freshly opened
// window, and below that the label simply wraps earlier. FILE_WRAP is smaller because the project
// frame takes another 10 pixels of margin at both sides.
constexpr int TEXT_WRAP = 635;
constexpr int FILE_WRAP = 610;
constexpr int HELP_WRAP = 500;
// Counted in characters, unlike the sizes above; make_entry turns them into pixels for the entry
// at hand.
constexpr int TASK_NAME_CHARACTERS = 44;
constexpr int TIME_CHARACTERS = 12;

const QString STATUS_RED = QStringLiteral("#b91c1c");
const QString CREATE_GREEN = QStringLiteral("#4CAF50");

// The object name is more than a tag: the style sheet in apply_colours finds the status line by
// it, so renaming a label can change its colour.
QLabel* make_label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // a file or task name is never markup
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Lines wrap once they reach `width` pixels, as a wrap length does; a shorter text keeps its width.
QLabel* make_wrapped_label(const QString& name, const QString& text, int width, QWidget* parent) {
    // Replaces the vertical centring from make_label, so that a short text stays at the top when
    // the layout gives the label more height than it needs.
    QLabel* label = make_label(name, text, parent);
    label->setWordWrap(true);
    label->setMaximumWidth(width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The fixed width matters to the form layout too: its growth policy stretches non-fixed fields,
// and these entries must keep the width computed from their character count.
QLineEdit* make_entry(const QString& name, const QString& accessible_name, const QString& text,
                      int characters, QWidget* parent) {
    auto* entry = new QLineEdit(text, parent);
    entry->setObjectName(name);
    entry->setAccessibleName(accessible_name);
    entry->setFixedWidth(width_for_characters(entry, characters, 8));
    return entry;
}

// The font has to be set before the width is worked out, because the button's font metrics follow
// its current font. The larger of two widths wins: the one for the requested number of characters,
// or the caption's own pixel width plus 10, so a long caption from the wording widens its button.
QPushButton* make_dialog_button(const QString& name, const QString& text, int characters, const QFont& font,
                                QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(font);
    button->setAutoDefault(false); // Return in an entry must not press a button
    button->setFixedWidth(std::max(width_for_characters(button, characters, 4),
                                   button->fontMetrics().horizontalAdvance(text) + 10));
    return button;
}

// Adds a nested layout that holds the side margins and the vertical gaps, since the dialog's main
// layout has neither margins nor spacing. The main layout owns the new row; the caller just puts
// its widget into it.
QVBoxLayout* padded_row(QVBoxLayout* layout, int top, int bottom) {
    auto* row = new QVBoxLayout;
    row->setContentsMargins(SIDE_MARGIN, top, SIDE_MARGIN, bottom);
    row->setSpacing(0);
    layout->addLayout(row);
    return row;
}

} // namespace

// `wording.kinds` must hold at least one kind, because the first one is read below as the initial
// choice. It is copied before the body runs, as make_settings_frame builds the radio buttons from
// the member and not from `wording`.
ScheduleDialog::ScheduleDialog(QWidget* owner, const Palette& colours, const ScheduleWording& wording,
                               const QString& project_title, const QString& project_file)
    : QDialog(owner), m_kind_list(wording.kinds) {
    setObjectName(QStringLiteral("schedule_dialog"));
    setWindowTitle(QStringLiteral("Schedule Project"));
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    // Set before the child widgets exist, so they inherit it as they are created; the heading and
    // the buttons then choose their own.
    setFont(ui_font(9));
    apply_colours(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QLabel* heading =
        make_label(QStringLiteral("schedule_heading"), QStringLiteral("Schedule this project"), this);
    heading->setFont(ui_font(15, true));
    padded_row(layout, 14, 4)->addWidget(heading);

    QLabel* introduction =
        make_wrapped_label(QStringLiteral("schedule_introduction"), wording.introduction, TEXT_WRAP, this);
    introduction->setFont(ui_font(9));
    padded_row(layout, 0, 10)->addWidget(introduction);

    padded_row(layout, 0, 8)->addWidget(make_project_frame(project_title, project_file));
    padded_row(layout, 0, 8)->addWidget(make_settings_frame());
    padded_row(layout, 0, 6)
        ->addWidget(make_wrapped_label(QStringLiteral("schedule_note"), wording.after_note, TEXT_WRAP, this));
    // Empty until the owner reports something, but already in its place between the note and the
    // buttons.
    m_status = make_wrapped_label(QStringLiteral("schedule_status"), QString(), TEXT_WRAP, this);
    padded_row(layout, 0, 6)->addWidget(m_status);
    // Takes up the spare height, which keeps the buttons at the bottom edge when the window grows.
    layout->addStretch(1);
    add_buttons(layout, wording.jobs_button);

    // Toggled rather than clicked, so keyboard choices update the time entry and help text too.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        // Switching kinds toggles two buttons, the old one off and the new one on. Only the second
        // may update the form.
        if (checked) choose_kind(index);
    });
    // Comes last, because it needs the entries and the radio group, and it selects a kind. The
    // project title serves as the suggested task name.
    load({project_title, m_kind_list.at(0).value, DEFAULT_DAILY_TIME});
}

// The dashboard palette's frame_bg and label_fg on every label and frame; the status line in red.
void ScheduleDialog::apply_colours(const Palette& colours) {
    // Asks Qt to paint the dialog's own surface from the style sheet, so it matches the labels on
    // it.
    setAttribute(Qt::WA_StyledBackground);
    const QString background = colours.value(QStringLiteral("frame_bg"));
    const QString foreground = colours.value(QStringLiteral("label_fg"));
    // The three values go in with one arg() call, so a value is not searched for place markers
    // itself. The status rule wins over the general QLabel rule because its selector names two ids
    // instead of one; it sets just the text colour and keeps the shared background.
    setStyleSheet(QStringLiteral("#schedule_dialog { background-color: %1; }"
                                 " #schedule_dialog QLabel, #schedule_dialog QRadioButton"
                                 " { background-color: %1; color: %2; }"
                                 " #schedule_dialog QGroupBox { background-color: %1; color: %2;"
                                 " border: 1px groove #9ca3af; margin-top: 8px; }"
                                 " #schedule_dialog QGroupBox::title { subcontrol-origin: margin; left: 8px;"
                                 " padding: 0 3px; background-color: %1; color: %2; }"
                                 " #schedule_dialog QLabel#schedule_status { color: %3; }")
                      .arg(background, foreground, STATUS_RED));
}

// Shows the title and path as read-only labels. They are fixed for the life of the dialog, so no
// member points to them.
QGroupBox* ScheduleDialog::make_project_frame(const QString& project_title, const QString& project_file) {
    auto* frame = new QGroupBox(QStringLiteral("Project to schedule"), this);
    frame->setObjectName(QStringLiteral("schedule_project_frame"));
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(10, 8, 10, 8);
    rows->setSpacing(4);
    rows->addWidget(make_label(QStringLiteral("schedule_project_name"),
                               QStringLiteral("Project name: %1").arg(project_title), frame));
    rows->addWidget(make_wrapped_label(QStringLiteral("schedule_project_file"),
                                       QStringLiteral("Project file: %1").arg(project_file), FILE_WRAP,
                                       frame));
    return frame;
}

// Creates the task name and time entries, the radio group and the help label that load(), form()
// and choose_kind() dereference, so it must run before them. The texts start empty and are filled
// by load().
QGroupBox* ScheduleDialog::make_settings_frame() {
    auto* frame = new QGroupBox(QStringLiteral("Schedule settings"), this);
    frame->setObjectName(QStringLiteral("schedule_settings_frame"));
    auto* form = new QFormLayout(frame);
    form->setContentsMargins(10, 8, 10, 8);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    QLabel* name_label = make_label(QStringLiteral("task_name_label"), QStringLiteral("Task name:"), frame);
    m_task_name = make_entry(QStringLiteral("task_name_entry"), QStringLiteral("Task name"), QString(),
                             TASK_NAME_CHARACTERS, frame);
    name_label->setBuddy(m_task_name);
    form->addRow(name_label, m_task_name);

    QLabel* kind_label =
        make_label(QStringLiteral("schedule_kind_label"), QStringLiteral("Run this project:"), frame);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(12);
    // A button group is exclusive by default, so checking one kind unchecks the previous one.
    m_kinds = new QButtonGroup(this);
    for (int index = 0; index < m_kind_list.size(); ++index) {
        auto* choice = new QRadioButton(m_kind_list.at(index).label, frame);
        // The name comes from the value and not from the label: "DAILY" gives
        // "schedule_kind_daily" whatever the caption says.
        choice->setObjectName(QStringLiteral("schedule_kind_") + m_kind_list.at(index).value.toLower());
        // The explicit id is the index into m_kind_list. Without it Qt would hand out negative
        // ids, which could not be used to look up a kind.
        m_kinds->addButton(choice, index);
        choices->addWidget(choice);
    }
    choices->addStretch(1);
    form->addRow(kind_label, choices);

    QLabel* time_label =
        make_label(QStringLiteral("schedule_time_label"), QStringLiteral("Time for daily run:"), frame);
    m_time = make_entry(QStringLiteral("schedule_time_entry"), QStringLiteral("Time for daily run"),
                        QString(), TIME_CHARACTERS, frame);
    time_label->setBuddy(m_time);
    form->addRow(time_label, m_time);

    m_kind_help = make_wrapped_label(QStringLiteral("schedule_kind_help"), QString(), HELP_WRAP, frame);
    // A row without a label spans both columns, so the help text starts under the labels.
    form->addRow(m_kind_help);
    return frame;
}

// Create Schedule and the jobs button at the left, Cancel alone at the right.
void ScheduleDialog::add_buttons(QVBoxLayout* layout, const QString& jobs_button) {
    // The buttons are connected one by one below instead of through the box's accepted and
    // rejected signals. Create Schedule therefore does not close the window by itself; that is
    // left to the callback.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(SIDE_MARGIN, 6, SIDE_MARGIN, 14);
    QDialogButtonBox* buttons = make_button_row(this);
    buttons->layout()->setSpacing(8);
    QPushButton* create = make_dialog_button(QStringLiteral("create_schedule_button"),
                                             QStringLiteral("Create Schedule"), 18, ui_font(10, true), this);
    apply_button_colours(create, CREATE_GREEN, QStringLiteral("white"), {});
    add_to_row(buttons, create, ButtonSide::leading);
    QPushButton* open = add_to_row(
        buttons,
        make_dialog_button(QStringLiteral("open_task_scheduler_button"), jobs_button, 26, ui_font(9), this),
        ButtonSide::leading);
    QPushButton* cancel =
        add_to_row(buttons, make_dialog_button(QStringLiteral("schedule_cancel_button"),
                                               QStringLiteral("Cancel"), 12, ui_font(9), this));
    row->addWidget(buttons);
    layout->addLayout(row);

    // The callback is looked up at the moment of the click, so the owner can assign it after the
    // constructor has returned.
    connect(create, &QPushButton::clicked, this, [this] {
        if (create_schedule) create_schedule();
    });
    connect(open, &QPushButton::clicked, this, [this] {
        if (open_task_scheduler) open_task_scheduler();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Disabling the entry keeps its text, so a time typed for the daily kind is still there when the
// user switches back. The index must be a valid position in m_kind_list.
void ScheduleDialog::choose_kind(int index) {
    const ScheduleKind& kind = m_kind_list.at(index);
    m_time->setEnabled(kind.uses_time);
    m_kind_help->setText(kind.help_text);
}

// An unknown kind value leaves the index at 0 and so selects the first kind. If two kinds shared a
// value, the later one would be chosen.
void ScheduleDialog::load(const ScheduleForm& form) {
    m_task_name->setText(form.task_name);
    m_time->setText(form.time);
    int index = 0;
    for (int kind = 0; kind < m_kind_list.size(); ++kind)
        if (m_kind_list.at(kind).value == form.kind_value) index = kind;
    m_kinds->button(index)->setChecked(true);
    // Checking a button that is already checked emits no signal, so the direct call brings the
    // time entry and help text into line in that case too. After a real change it merely repeats
    // the same settings.
    choose_kind(index);
}

// Returns the texts as typed, untrimmed, and the time even when its entry is disabled;
// prepare_schedule_request trims and decides what counts. The group reports -1 when nothing is
// checked, which becomes the first kind here.
ScheduleForm ScheduleDialog::form() const {
    const int index = std::max(0, m_kinds->checkedId());
    return {m_task_name->text(), m_kind_list.at(index).value, m_time->text()};
}

// Replaces the previous message, and an empty text clears it. Line breaks in the message are kept,
// as the label shows plain text.
void ScheduleDialog::set_status(const QString& text) {
    m_status->setText(text);
}
