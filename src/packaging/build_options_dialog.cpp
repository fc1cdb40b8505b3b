#include "packaging/build_options_dialog.h"

#include "ui/widget_factory.h"

#include <QButtonGroup>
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

QRadioButton* make_choice(const QString& name, const QString& text, QWidget* parent) {
    auto* choice = new QRadioButton(text, parent);
    choice->setObjectName(name);
    return choice;
}

QPushButton* make_button(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// A pair of choices in a frame of their own, so each pair is exclusive only within itself.
QGroupBox* choice_pair(const QString& title, QRadioButton* first, QRadioButton* second, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    auto* rows = new QVBoxLayout(frame);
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
    const QString relative = QDir(folder).relativeFilePath(path);
    return relative.startsWith(QStringLiteral("..")) ? QDir::cleanPath(path) : relative;
}

} // namespace

BuildOptionsDialog::BuildOptionsDialog(QWidget* owner, const QString& project_file,
                                       const BuildOptions& options)
    : QDialog(owner), m_script_folder(QFileInfo(project_file).absolutePath()) {
    setObjectName(QStringLiteral("build_options_dialog"));
    setWindowTitle(QStringLiteral("Build Options"));
    setFont(ui_font(9));
    resize(640, 600);
    auto* layout = new QVBoxLayout(this);

    auto* heading =
        new QLabel(QStringLiteral("How %1 is built").arg(QFileInfo(project_file).fileName()), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ui_font(13, true));
    layout->addWidget(heading);
    auto* introduction = new QLabel(QStringLiteral("These choices are kept with the project's build and used "
                                                   "by every build from now on, without asking."),
                                    this);
    introduction->setWordWrap(true);
    layout->addWidget(introduction);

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
    (options.one_file ? m_one_file : m_one_folder)->setChecked(true);
    (options.windowed ? m_windowed : m_console)->setChecked(true);

    auto* form = new QFormLayout;
    auto* icon_row = new QHBoxLayout;
    m_icon = new QLineEdit(options.icon, this);
    m_icon->setObjectName(QStringLiteral("build_icon"));
    m_icon->setAccessibleName(QStringLiteral("Icon file"));
    m_icon->setPlaceholderText(QStringLiteral("none: PyInstaller's own"));
    QPushButton* browse_icon =
        make_button(QStringLiteral("build_icon_browse"), QStringLiteral("Browse..."), this);
    icon_row->addWidget(m_icon, 1);
    icon_row->addWidget(browse_icon);
    form->addRow(QStringLiteral("Icon file:"), icon_row);

    m_hidden_imports = new QPlainTextEdit(options.hidden_imports.join(QLatin1Char('\n')), this);
    m_hidden_imports->setObjectName(QStringLiteral("build_hidden_imports"));
    m_hidden_imports->setAccessibleName(QStringLiteral("Hidden imports, one module per line"));
    m_hidden_imports->setPlaceholderText(QStringLiteral("one module per line, for modules loaded by name"));
    m_hidden_imports->setFixedHeight(m_hidden_imports->fontMetrics().lineSpacing() * 4 + 12);
    form->addRow(QStringLiteral("Hidden imports:"), m_hidden_imports);
    layout->addLayout(form);

    auto* data_frame = new QGroupBox(QStringLiteral("Data files and folders the program needs"), this);
    auto* data_rows = new QVBoxLayout(data_frame);
    m_data = new QTableWidget(0, 2, data_frame);
    m_data->setObjectName(QStringLiteral("build_data"));
    m_data->setAccessibleName(QStringLiteral("Data files and folders"));
    m_data->setHorizontalHeaderLabels({QStringLiteral("Source (beside the script or anywhere)"),
                                       QStringLiteral("Folder inside the program")});
    m_data->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_data->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_data->verticalHeader()->hide();
    for (const BuildDataEntry& entry : options.data)
        add_data_row(entry);
    data_rows->addWidget(m_data);
    auto* data_buttons = new QHBoxLayout;
    QPushButton* add_file =
        make_button(QStringLiteral("build_add_data_file"), QStringLiteral("Add File..."), data_frame);
    QPushButton* add_folder =
        make_button(QStringLiteral("build_add_data_folder"), QStringLiteral("Add Folder..."), data_frame);
    QPushButton* remove =
        make_button(QStringLiteral("build_remove_data"), QStringLiteral("Remove"), data_frame);
    data_buttons->addWidget(add_file);
    data_buttons->addWidget(add_folder);
    data_buttons->addWidget(remove);
    data_buttons->addStretch(1);
    data_rows->addLayout(data_buttons);
    layout->addWidget(data_frame, 1);

    auto* extra_form = new QFormLayout;
    m_extra = new QLineEdit(this);
    QStringList quoted;
    for (const QString& argument : options.extra_arguments)
        quoted << (argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"')
                                                       : argument);
    m_extra->setText(quoted.join(QLatin1Char(' ')));
    m_extra->setObjectName(QStringLiteral("build_extra_arguments"));
    m_extra->setAccessibleName(QStringLiteral("Extra PyInstaller arguments"));
    m_extra->setPlaceholderText(QStringLiteral("for example: --collect-all somepackage"));
    extra_form->addRow(QStringLiteral("Extra PyInstaller arguments:"), m_extra);
    layout->addLayout(extra_form);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("build_options_status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: #b91c1c;"));
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    QPushButton* forget = make_button(QStringLiteral("build_options_forget"),
                                      QStringLiteral("Forget Options (ask at every build)"), this);
    QPushButton* cancel = make_button(QStringLiteral("build_options_cancel"), QStringLiteral("Cancel"), this);
    QPushButton* save = make_button(QStringLiteral("build_options_save"), QStringLiteral("Save"), this);
    buttons->addWidget(forget);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    connect(browse_icon, &QPushButton::clicked, this, [this] { add_chosen(PathKind::icon); });
    connect(add_file, &QPushButton::clicked, this, [this] { add_chosen(PathKind::data_file); });
    connect(add_folder, &QPushButton::clicked, this, [this] { add_chosen(PathKind::data_folder); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_data->currentRow() >= 0) m_data->removeRow(m_data->currentRow());
    });
    connect(forget, &QPushButton::clicked, this, [this] {
        m_forget = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] { check_and_save(); });
}

void BuildOptionsDialog::add_data_row(const BuildDataEntry& entry) {
    const int row = m_data->rowCount();
    m_data->insertRow(row);
    m_data->setItem(row, 0, new QTableWidgetItem(entry.source));
    m_data->setItem(row, 1, new QTableWidgetItem(entry.destination));
}

void BuildOptionsDialog::add_chosen(PathKind kind) {
    const QString chosen = choose_path ? choose_path(kind) : QString();
    if (chosen.isEmpty()) return;
    const QString path = relative_to(m_script_folder, chosen);
    if (kind == PathKind::icon) {
        m_icon->setText(path);
        return;
    }
    // A file goes to the program's own folder; a folder keeps its name inside the program.
    add_data_row({path, kind == PathKind::data_folder ? QFileInfo(chosen).fileName() : QStringLiteral(".")});
}

BuildOptions BuildOptionsDialog::options() const {
    BuildOptions options;
    options.one_file = m_one_file->isChecked();
    options.windowed = m_windowed->isChecked();
    options.icon = m_icon->text().trimmed();
    for (const QString& line : m_hidden_imports->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) options.hidden_imports << line.trimmed();
    for (int row = 0; row < m_data->rowCount(); ++row) {
        const QString source = m_data->item(row, 0) ? m_data->item(row, 0)->text().trimmed() : QString();
        const QString destination = m_data->item(row, 1) ? m_data->item(row, 1)->text().trimmed() : QString();
        if (!source.isEmpty() || !destination.isEmpty()) options.data.append({source, destination});
    }
    options.extra_arguments = QProcess::splitCommand(m_extra->text());
    return options;
}

void BuildOptionsDialog::check_and_save() {
    const QStringList problems = build_options_problems(options(), m_script_folder);
    if (!problems.isEmpty()) {
        m_status->setText(problems.join(QLatin1Char('\n')));
        return;
    }
    accept();
}
