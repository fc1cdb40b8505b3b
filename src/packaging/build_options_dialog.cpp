/*
 * Shows a project's build options in a form and reads them back. The constructor builds the
 * sections from top to bottom and then fills them with load, and options() is the reverse, making
 * a fresh value from whatever the widgets hold. Save checks that value and keeps the dialog open
 * while there are problems. Forget closes it with the same accepted result but sets a flag. The
 * dialog writes nothing to disk, so storing or forgetting the options is left to its caller.
 */
#include "packaging/build_options_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/widget_factory.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The parent given here is provisional for the radio buttons, since choice_pair moves them into
// its own frame.
QRadioButton* make_choice(const QString& name, const QString& text, QWidget* parent) {
    auto* choice = new QRadioButton(text, parent);
    choice->setObjectName(name);
    return choice;
}

QPushButton* make_button(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, which lets Enter in a text field press one
    // of them. Turning this off keeps a half-filled form from opening a file chooser or closing.
    button->setAutoDefault(false);
    return button;
}

// A pair of choices in a frame of their own, so each pair is exclusive only within itself.
QGroupBox* choice_pair(const QString& title, QRadioButton* first, QRadioButton* second, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    auto* rows = new QVBoxLayout(frame);
    // The group does not own the buttons. Giving it the frame as parent ties its lifetime to the
    // widgets it governs.
    auto* group = new QButtonGroup(frame);
    for (QRadioButton* choice : {first, second}) {
        choice->setParent(frame);
        group->addButton(choice);
        rows->addWidget(choice);
    }
    return frame;
}

// A path inside the script's folder is kept relative to it, so the project can move with its files.
QString relative_to(const QString& folder, const QString& path) {
    // With the script in /home/me/app, /home/me/app/img/a.png is kept as img/a.png. /home/me/b.png
    // would become ../b.png, so it stays absolute. On Windows a path on another drive has no
    // relative form and comes back absolute from Qt.
    const QString relative = QDir(folder).relativeFilePath(path);
    return relative.startsWith(QStringLiteral("..")) ? QDir::cleanPath(path) : relative;
}

} // namespace

// The script's folder is remembered because chosen paths are made relative to it and the check on
// saving resolves them against it again.
BuildOptionsDialog::BuildOptionsDialog(QWidget* owner, const QString& project_file, const QString& crash_hook,
                                       const BuildOptions& options)
    : QDialog(owner), m_script_folder(QFileInfo(project_file).absolutePath()) {
    setObjectName(QStringLiteral("build_options_dialog"));
    setWindowTitle(QStringLiteral("Build Options"));
    setFont(ui_font(9));
    resize(640, 660);
    auto* layout = new QVBoxLayout(this);

    auto* heading =
        new QLabel(QStringLiteral("How %1 is built").arg(QFileInfo(project_file).fileName()), this);
    // The heading contains a file name, so it is shown as plain text to keep characters such as <
    // from being read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ui_font(13, true));
    layout->addWidget(heading);
    auto* introduction = new QLabel(QStringLiteral("These choices are kept with the project's build and used "
                                                   "by every build from now on, without asking."),
                                    this);
    introduction->setWordWrap(true);
    layout->addWidget(introduction);

    // Each of these calls appends to the same layout, so their order is the order on the screen.
    add_kind_choices(layout);
    add_icon_and_imports(layout);
    add_data_frame(layout);
    add_extra_arguments(layout);
    add_crash_reports(layout, crash_hook);
    // Stays empty until a save is refused, and then lists the problems, one per line.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("build_options_status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: #b91c1c;"));
    layout->addWidget(m_status);
    add_buttons(layout);
    // Must come last, since it writes into widgets that the calls above create.
    load(options);
}

// None of the four buttons is checked here. load selects one of each pair, which options() relies
// on when it looks at only one button per pair.
void BuildOptionsDialog::add_kind_choices(QVBoxLayout* layout) {
    m_one_folder = make_choice(QStringLiteral("build_one_folder"),
                               QStringLiteral("One folder: starts fast; share the whole folder"), this);
    m_one_file = make_choice(QStringLiteral("build_one_file"),
                             QStringLiteral("One file: a single program file; starts more slowly"), this);
    m_console = make_choice(QStringLiteral("build_console"),
                            QStringLiteral("Console: a console window shows what it prints and asks"), this);
    m_windowed = make_choice(QStringLiteral("build_windowed"),
                             QStringLiteral("Windowed: no console window, for programs with a window"), this);
    auto* pairs = new QHBoxLayout;
    pairs->addWidget(choice_pair(QStringLiteral("Program"), m_one_folder, m_one_file, this));
    pairs->addWidget(choice_pair(QStringLiteral("Window"), m_console, m_windowed, this));
    layout->addLayout(pairs);
}

void BuildOptionsDialog::add_icon_and_imports(QVBoxLayout* layout) {
    auto* form = new QFormLayout;
    auto* icon_row = new QHBoxLayout;
    m_icon = new QLineEdit(this);
    m_icon->setObjectName(QStringLiteral("build_icon"));
    m_icon->setAccessibleName(QStringLiteral("Icon file"));
    m_icon->setPlaceholderText(QStringLiteral("none: PyInstaller's own"));
    QPushButton* browse_icon =
        make_button(QStringLiteral("build_icon_browse"), QStringLiteral("Browse..."), this);
    icon_row->addWidget(m_icon, 1);
    icon_row->addWidget(browse_icon);
    form->addRow(QStringLiteral("Icon file:"), icon_row);

    m_hidden_imports = new QPlainTextEdit(this);
    m_hidden_imports->setObjectName(QStringLiteral("build_hidden_imports"));
    m_hidden_imports->setAccessibleName(QStringLiteral("Hidden imports, one module per line"));
    m_hidden_imports->setPlaceholderText(QStringLiteral("one module per line, for modules loaded by name"));
    // Room for four lines of text in the current font, plus 12 pixels for the space around them.
    m_hidden_imports->setFixedHeight(m_hidden_imports->fontMetrics().lineSpacing() * 4 + 12);
    form->addRow(QStringLiteral("Hidden imports:"), m_hidden_imports);
    layout->addLayout(form);
    // All three path buttons in the dialog go through add_chosen and differ only in the kind they
    // pass.
    connect(browse_icon, &QPushButton::clicked, this, [this] { add_chosen(PathKind::icon); });
}

// The table starts without rows. They come from load or from the two add buttons, and what stands
// in the cells when options() runs is what counts.
void BuildOptionsDialog::add_data_frame(QVBoxLayout* layout) {
    auto* frame = new QGroupBox(QStringLiteral("Data files and folders the program needs"), this);
    auto* rows = new QVBoxLayout(frame);
    m_data = new QTableWidget(0, 2, frame);
    m_data->setObjectName(QStringLiteral("build_data"));
    m_data->setAccessibleName(QStringLiteral("Data files and folders"));
    m_data->setHorizontalHeaderLabels({QStringLiteral("Source (beside the script or anywhere)"),
                                       QStringLiteral("Folder inside the program")});
    m_data->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_data->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_data->verticalHeader()->hide();
    rows->addWidget(m_data);
    auto* buttons = new QHBoxLayout;
    QPushButton* add_file =
        make_button(QStringLiteral("build_add_data_file"), QStringLiteral("Add File..."), frame);
    QPushButton* add_folder =
        make_button(QStringLiteral("build_add_data_folder"), QStringLiteral("Add Folder..."), frame);
    QPushButton* remove = make_button(QStringLiteral("build_remove_data"), QStringLiteral("Remove"), frame);
    buttons->addWidget(add_file);
    buttons->addWidget(add_folder);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    rows->addLayout(buttons);
    // The only section with a stretch factor, so the table takes the extra height when the dialog
    // grows.
    layout->addWidget(frame, 1);
    connect(add_file, &QPushButton::clicked, this, [this] { add_chosen(PathKind::data_file); });
    connect(add_folder, &QPushButton::clicked, this, [this] { add_chosen(PathKind::data_folder); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no cell is current, for example in an empty table, and Remove then
        // does nothing.
        if (m_data->currentRow() >= 0) m_data->removeRow(m_data->currentRow());
    });
}

// The two fields are split by different rules when read back. Extra arguments follow command-line
// quoting, so one may contain spaces, while the names to leave out are simply separated at spaces.
void BuildOptionsDialog::add_extra_arguments(QVBoxLayout* layout) {
    auto* form = new QFormLayout;
    m_extra = new QLineEdit(this);
    m_extra->setObjectName(QStringLiteral("build_extra_arguments"));
    m_extra->setAccessibleName(QStringLiteral("Extra PyInstaller arguments"));
    m_extra->setPlaceholderText(QStringLiteral("for example: --collect-all somepackage"));
    form->addRow(QStringLiteral("Extra PyInstaller arguments:"), m_extra);
    m_excluded = new QLineEdit(this);
    m_excluded->setObjectName(QStringLiteral("build_excluded_modules"));
    m_excluded->setAccessibleName(QStringLiteral("Packages left out of the program"));
    m_excluded->setPlaceholderText(QStringLiteral("packages the script does not need, separated by spaces"));
    form->addRow(QStringLiteral("Leave out:"), m_excluded);
    layout->addLayout(form);
}

// The hook path is only displayed, so the user can see where the step is written. It is not part
// of the options and does not come back from options().
void BuildOptionsDialog::add_crash_reports(QVBoxLayout* layout, const QString& crash_hook) {
    m_crash_reports = new QCheckBox(
        QStringLiteral("Crash reports: when the program fails it writes a report beside itself and says so"),
        this);
    m_crash_reports->setObjectName(QStringLiteral("build_crash_reports"));
    layout->addWidget(m_crash_reports);
    auto* where = new QLabel(QStringLiteral("A windowed program also keeps what it prints in a log file, and "
                                            "a console window started from the desktop stays open until "
                                            "Enter. The step is written for each build to:\n%1")
                                 .arg(QDir::toNativeSeparators(crash_hook)),
                             this);
    where->setObjectName(QStringLiteral("build_crash_hook_path"));
    where->setTextFormat(Qt::PlainText);
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);
}

// Forget at the left; Cancel, then Save at the far right.
void BuildOptionsDialog::add_buttons(QVBoxLayout* layout) {
    // The row is filled through add_to_row, which takes the button and hands it back so that it
    // can be connected below.
    QDialogButtonBox* buttons = make_button_row(this);
    QPushButton* forget = add_to_row(buttons,
                                     make_button(QStringLiteral("build_options_forget"),
                                                 QStringLiteral("Forget Options (ask at every build)"), this),
                                     ButtonSide::leading);
    QPushButton* cancel = add_to_row(
        buttons, make_button(QStringLiteral("build_options_cancel"), QStringLiteral("Cancel"), this));
    QPushButton* save =
        add_to_row(buttons, make_button(QStringLiteral("build_options_save"), QStringLiteral("Save"), this));
    layout->addWidget(buttons);
    // Closes without checking the fields, since their contents are not going to be kept. The
    // result is accepted just as for Save, so a caller must look at the forget flag before using
    // options().
    connect(forget, &QPushButton::clicked, this, [this] {
        m_forget = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] { check_and_save(); });
}

// Replaces whatever the form shows. Checking one button of a pair clears the other, because each
// pair is exclusive.
void BuildOptionsDialog::load(const BuildOptions& options) {
    (options.one_file ? m_one_file : m_one_folder)->setChecked(true);
    (options.windowed ? m_windowed : m_console)->setChecked(true);
    m_icon->setText(options.icon);
    m_hidden_imports->setPlainText(options.hidden_imports.join(QLatin1Char('\n')));
    // Old rows are dropped first, or a second load would add its entries below the earlier ones.
    m_data->setRowCount(0);
    for (const BuildDataEntry& entry : options.data)
        add_data_row(entry);
    // An argument with a space is put in quotes so that it survives the way back. The items --name
    // and My App become --name "My App", and splitCommand in options() turns that into the same
    // two items.
    QStringList quoted;
    for (const QString& argument : options.extra_arguments)
        quoted << (argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"')
                                                       : argument);
    m_extra->setText(quoted.join(QLatin1Char(' ')));
    m_excluded->setText(options.excluded_modules.join(QLatin1Char(' ')));
    m_crash_reports->setChecked(options.crash_reports);
}

// The row count taken before the insertion is the index of the new last row, so entries keep the
// order in which they were added.
void BuildOptionsDialog::add_data_row(const BuildDataEntry& entry) {
    const int row = m_data->rowCount();
    m_data->insertRow(row);
    m_data->setItem(row, 0, new QTableWidgetItem(entry.source));
    m_data->setItem(row, 1, new QTableWidgetItem(entry.destination));
}

// The choosing itself is done by the choose_path callback. If none is set, or it returns an empty
// path, the form stays as it is.
void BuildOptionsDialog::add_chosen(PathKind kind) {
    const QString chosen = choose_path ? choose_path(kind) : QString();
    if (chosen.isEmpty()) return;
    const QString path = relative_to(m_script_folder, chosen);
    // There is one icon, so a new choice overwrites the field, whereas each chosen data path adds
    // a row.
    if (kind == PathKind::icon) {
        m_icon->setText(path);
        return;
    }
    // A file goes to the program's own folder; a folder keeps its name inside the program.
    add_data_row({path, kind == PathKind::data_folder ? QFileInfo(chosen).fileName() : QStringLiteral(".")});
}

// Reads the widgets afresh at each call and keeps no copy, so the result follows edits the user
// has made since load.
BuildOptions BuildOptionsDialog::options() const {
    BuildOptions options;
    options.one_file = m_one_file->isChecked();
    options.windowed = m_windowed->isChecked();
    options.icon = m_icon->text().trimmed();
    // Blank lines are dropped, so a trailing line break does not turn into an empty module name.
    for (const QString& line : m_hidden_imports->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) options.hidden_imports << line.trimmed();
    for (int row = 0; row < m_data->rowCount(); ++row) {
        // A table cell that was never given an item returns null, so each cell is tested before
        // its text is read.
        const QString source = m_data->item(row, 0) ? m_data->item(row, 0)->text().trimmed() : QString();
        const QString destination = m_data->item(row, 1) ? m_data->item(row, 1)->text().trimmed() : QString();
        // Only a row with both cells blank is skipped. One with a destination but no source is
        // kept, so that build_options_problems can report it instead of the entry vanishing
        // silently.
        if (!source.isEmpty() || !destination.isEmpty()) options.data.append({source, destination});
    }
    options.extra_arguments = QProcess::splitCommand(m_extra->text());
    // Skipping empty parts means that several spaces in a row, or an empty field, add no empty
    // names.
    options.excluded_modules = m_excluded->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    options.crash_reports = m_crash_reports->isChecked();
    return options;
}

// Checks exactly what options() would return to the caller. With problems the dialog stays open
// and the fields keep their contents, so the user can correct them and press Save again.
void BuildOptionsDialog::check_and_save() {
    const QStringList problems = build_options_problems(options(), m_script_folder);
    if (!problems.isEmpty()) {
        m_status->setText(problems.join(QLatin1Char('\n')));
        return;
    }
    accept();
}
