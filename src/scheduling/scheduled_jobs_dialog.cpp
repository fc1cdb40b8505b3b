/*
 * Shows scheduled jobs in a list and passes the chosen one's task name to the owner for removal.
 * show_jobs() rebuilds the list from scratch, and the current row decides whether Remove can be
 * pressed. Pressing it does not take the row out: the owner calls show_jobs() again with the new
 * state and set_status() for problems.
 */
#include "scheduling/scheduled_jobs_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/widget_factory.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* make_jobs_label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // task names are never markup
    label->setWordWrap(true);
    return label;
}

} // namespace

ScheduledJobsDialog::ScheduledJobsDialog(QWidget* owner, const QString& kept_in) : QDialog(owner) {
    setObjectName(QStringLiteral("scheduled_jobs_dialog"));
    setWindowTitle(QStringLiteral("Scheduled Jobs"));
    setFont(ui_font(9));
    resize(560, 360);
    setMinimumSize(420, 260);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(
        make_jobs_label(QStringLiteral("scheduled_jobs_intro"),
                        QStringLiteral("Jobs Brelvik Tessellar scheduled, kept in %1:").arg(kept_in), this));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("scheduled_jobs_list"));
    m_list->setAccessibleName(QStringLiteral("Scheduled jobs"));
    layout->addWidget(m_list, 1);
    m_empty =
        make_jobs_label(QStringLiteral("scheduled_jobs_empty"), QStringLiteral("No scheduled jobs."), this);
    layout->addWidget(m_empty);
    m_status = make_jobs_label(QStringLiteral("scheduled_jobs_status"), QString(), this);
    m_status->setStyleSheet(QStringLiteral("color: #b91c1c;"));
    layout->addWidget(m_status);

    // Remove at the left, Close alone at the right.
    QDialogButtonBox* buttons = make_button_row(this);
    m_remove = add_to_row(buttons, new QPushButton(QStringLiteral("Remove"), this), ButtonSide::leading);
    m_remove->setObjectName(QStringLiteral("scheduled_jobs_remove"));
    QPushButton* close = add_to_row(buttons, new QPushButton(QStringLiteral("Close"), this));
    close->setObjectName(QStringLiteral("scheduled_jobs_close"));
    layout->addWidget(buttons);

    // The row is -1 when nothing is current, for instance after the list is cleared, and that
    // disables Remove.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_remove->setEnabled(row >= 0); });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // With no current row or no callback the click does nothing. The name is read from the
        // item's data, since the visible text may also contain the schedule.
        const QListWidgetItem* chosen = m_list->currentItem();
        if (chosen && remove_job) remove_job(chosen->data(Qt::UserRole).toString());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// May be called repeatedly; clear() deletes the old items, and each new item is appended to and
// owned by the list it is constructed with.
void ScheduledJobsDialog::show_jobs(const QList<ScheduledJob>& jobs) {
    m_list->clear();
    for (const ScheduledJob& job : jobs) {
        auto* item = new QListWidgetItem(
            job.schedule.isEmpty() ? job.task_name
                                   : QStringLiteral("%1 \u2014 %2").arg(job.task_name, job.schedule),
            m_list);
        // Keeps the bare task name next to the display text, so a name that itself contains a dash
        // need not be parsed back out.
        item->setData(Qt::UserRole, job.task_name);
    }
    m_empty->setVisible(jobs.isEmpty());
    // The order matters. Remove is switched off first, then selecting row 0 fires
    // currentRowChanged and switches it on again. With no jobs nothing is selected and it stays
    // off.
    m_remove->setEnabled(false);
    if (!jobs.isEmpty()) m_list->setCurrentRow(0);
}

// Independent of show_jobs(), which leaves the message standing; an empty text clears it.
void ScheduledJobsDialog::set_status(const QString& text) {
    m_status->setText(text);
}
