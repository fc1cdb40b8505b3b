#include "ui/busy_indicator.h"

#include "platform/worker.h"
#include "ui/console_output.h"
#include "ui/widget_factory.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Enough for any pip run worth reading; older lines drop off so a flood cannot eat the memory.
constexpr int output_line_limit = 5000;
// Laying out one endless line costs more with every piece added to it, so the view breaks lines
// this long (the collected output keeps them whole).
constexpr qsizetype shown_line_limit = 1000;
// After Cancel the work has this long to end before the wait gives up on it.
constexpr int cancelled_work_grace_ms = 3000;

} // namespace

BusyIndicator::BusyIndicator(QWidget* owner, const QString& title, const QString& message,
                             std::shared_ptr<CancelFlag> cancel)
    : QDialog(owner) {
    setObjectName(QStringLiteral("busy_indicator"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("busy_message"));
    label->setWordWrap(true);
    layout->addWidget(label);

    auto* progress = new QProgressBar(this);
    progress->setRange(0, 0); // indeterminate: the work gives no measure of how far it is
    progress->setTextVisible(false);
    layout->addWidget(progress);

    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("busy_output"));
    m_output->setReadOnly(true);
    m_output->setFont(code_font(9));
    m_output->setMaximumBlockCount(output_line_limit);
    layout->addWidget(m_output, 1);
    if (cancel) {
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setObjectName(QStringLiteral("busy_cancel_button"));
        m_cancel->setAccessibleName(QStringLiteral("Cancel the running step"));
        layout->addWidget(m_cancel, 0, Qt::AlignRight);
        connect(m_cancel, &QPushButton::clicked, this, [this, cancel] {
            m_cancel->setEnabled(false);
            cancel->cancel();
        });
    }
    resize(640, 360);
}

void BusyIndicator::append_output(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar character : text) {
        if (character == QLatin1Char('\n')) {
            m_line_length = 0;
        } else if (m_line_length == shown_line_limit) {
            shown += QLatin1Char('\n');
            m_line_length = 1;
        } else {
            ++m_line_length;
        }
        shown += character;
    }
    console_write(m_output, shown);
}

void BusyIndicator::finish() {
    m_finished = true;
}

void BusyIndicator::closeEvent(QCloseEvent* event) {
    if (!m_finished) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BusyIndicator::reject() {
    if (m_finished) QDialog::reject();
}

bool run_work_behind_busy_indicator(QWidget* owner, const QString& title, const QString& message,
                                    std::function<void(const BusyOutput& output)> work,
                                    std::shared_ptr<CancelFlag> cancel) {
    QPointer<BusyIndicator> dialog = new BusyIndicator(owner, title, message, cancel);
    QEventLoop loop;
    bool done = false;
    // An owner that goes away takes the dialog with it; nothing is left to wait in front of.
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Work that does not end soon after Cancel (a network wait) is left to finish unobserved.
    QTimer grace;
    grace.setSingleShot(true);
    QObject::connect(&grace, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (QPushButton* button = dialog->findChild<QPushButton*>(QStringLiteral("busy_cancel_button")))
        QObject::connect(button, &QPushButton::clicked, &grace,
                         [&grace] { grace.start(cancelled_work_grace_ms); });

    // Output travels to the GUI thread the same way the result does, so all of it is shown first.
    BusyOutput output = [dialog](const QString& text) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) return;
        QMetaObject::invokeMethod(
            application,
            [dialog, text] {
                if (dialog) dialog->append_output(text);
            },
            Qt::QueuedConnection);
    };
    dialog->show();
    run_in_worker<bool>(
        &loop,
        [work = std::move(work), output = std::move(output)] {
            work(output);
            return true;
        },
        [&done, &loop](bool) {
            done = true;
            loop.quit();
        });
    loop.exec();

    if (dialog) {
        dialog->finish();
        dialog->close();
        delete dialog;
    }
    return done;
}

ChildProcessResult run_behind_busy_indicator(QWidget* owner, const QString& title, const QString& message,
                                             ChildProcessRequest request) {
    ChildProcessResult interrupted;
    interrupted.outcome = ChildOutcome::error;
    interrupted.error_message =
        QStringLiteral("The wait for '%1' ended before the program did.").arg(request.program);
    const std::shared_ptr<CancelFlag> cancel = request.cancel;
    ChildProcessResult result = run_behind_busy_indicator<ChildProcessResult>(
        owner, title, message,
        [request = std::move(request)](const BusyOutput& output) {
            ChildProcessRequest streamed = request;
            streamed.on_output = [&output, also = request.on_output](const QString& text) {
                if (also) also(text);
                output(text);
            };
            return run_child_process(streamed);
        },
        std::move(interrupted), cancel);
    // A wait given up after Cancel is the cancel's, not a failure.
    if (cancel && cancel->cancelled() && result.outcome == ChildOutcome::error) {
        result.outcome = ChildOutcome::cancelled;
        result.error_message.clear();
    }
    return result;
}
