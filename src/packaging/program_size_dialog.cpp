/*
 * Shows a measured program as a heading, an explanation and a table with one row per large
 * package. The constructor builds everything once from the ProgramSize it is given and add_row
 * fills the table; nothing is measured here. The dialog does not store a choice itself: a click on
 * a row's button calls the leave_out callback, and the row changes only when that returns true.
 */
#include "packaging/program_size_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/widget_factory.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ProgramSizeDialog::ProgramSizeDialog(QWidget* owner, const QString& program_name, const ProgramSize& size,
                                     const QStringList& left_out)
    : QDialog(owner) {
    setObjectName(QStringLiteral("program_size_dialog"));
    setWindowTitle(QStringLiteral("Program Size"));
    setFont(ui_font(9));
    resize(620, 440);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("%1: %2 %3")
                                   .arg(program_name, size_text(size.bytes),
                                        size.one_file ? QStringLiteral("in one file")
                                                      : QStringLiteral("in %1 files").arg(size.files)),
                               this);
    heading->setObjectName(QStringLiteral("program_size_total"));
    // The program name is part of this text, and without the plain format a name that looks like
    // markup would be rendered as rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ui_font(13, true));
    layout->addWidget(heading);
    auto* introduction = new QLabel(
        QStringLiteral("The largest packages in the program, their files counted before packing (Python "
                       "modules as source). A package another package pulls in, which the script does not "
                       "use, can be left out of the next build; build and check again to be sure "
                       "the program still runs."),
        this);
    introduction->setWordWrap(true);
    layout->addWidget(introduction);
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("program_size_table"));
    m_table->setAccessibleName(QStringLiteral("Largest packages"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Package"), QStringLiteral("Size"), QStringLiteral("Why it is there"), QString()});
    // The name column takes the width left over by the other three, which fit their contents.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 1);
    // Runs after the table has its columns, since add_row writes into m_table. The order of the
    // rows is that of size.largest.
    for (const PackageSize& package : size.largest)
        add_row(package, left_out.contains(package.name));
    QDialogButtonBox* buttons = make_button_row(this);
    QPushButton* close = add_to_row(buttons, new QPushButton(QStringLiteral("Close"), this));
    close->setObjectName(QStringLiteral("program_size_close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Appends one row. The fourth cell stays empty for a package that cannot be left out, so the
// reason in the third column stands without a button.
void ProgramSizeDialog::add_row(const PackageSize& package, bool left_out) {
    const int row = m_table->rowCount();
    // The row has to exist before items can be set in it.
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(package.name));
    auto* bytes = new QTableWidgetItem(size_text(package.bytes));
    bytes->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_table->setItem(row, 1, bytes);
    m_table->setItem(row, 2, new QTableWidgetItem(origin_text(package.origin)));
    if (!package.can_leave_out()) return;
    auto* button =
        new QPushButton(left_out ? QStringLiteral("Left Out") : QStringLiteral("Leave Out"), m_table);
    button->setObjectName(QStringLiteral("leave_out_") + package.name);
    button->setAccessibleName(QStringLiteral("Leave %1 out of the next build").arg(package.name));
    // A package already left out keeps its button, disabled, so the row still shows that the
    // choice was made.
    button->setEnabled(!left_out);
    // Push buttons in a QDialog are auto-default by default, so without this the Enter key could
    // leave a package out by accident.
    button->setAutoDefault(false);
    // The name is copied, because `package` is a reference that does not outlive the constructor's
    // loop. leave_out is read at the click, so the owner can fill it after construction; while it
    // is empty a click does nothing.
    connect(button, &QPushButton::clicked, this, [this, button, name = package.name] {
        if (!leave_out || !leave_out(name)) return;
        button->setText(QStringLiteral("Left Out"));
        button->setEnabled(false);
    });
    // The table takes ownership of the button and deletes it with the cell.
    m_table->setCellWidget(row, 3, button);
}
