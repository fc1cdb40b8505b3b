/*
 * Shows a notice with a countdown while a long build runs, and keeps the host and its window in
 * step however either one ends. The host places the window over the main window and drives the
 * countdown with a single-shot timer that each step starts again. When the user closes the window,
 * its close event calls the host; when the host closes it, the window is detached first, so the
 * call does not come back. The main window owns the notice, and the host holds only guarded
 * pointers to it.
 */
#include "operations/build_notice.h"

#include "app/platform_wording.h"
#include "ui/dialog_buttons.h"
#include "ui/themes.h"
#include "ui/widget_factory.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

constexpr int MIN_NOTICE_SECONDS = 150;
constexpr int MIN_COUNTDOWN_SECONDS = 30;
constexpr int NOTICE_MIN_WIDTH = 520;
constexpr int NOTICE_HEIGHT = 260;
constexpr int STEP_MS = 1000;

// Seconds to whole minutes, halves going to the even neighbour; never below 1.
int rounded_minutes(int seconds) {
    // 150 seconds are 2 minutes and a half, and 2 is even, so they stay 2; 210 seconds go from 3
    // up to 4.
    int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (rest > 30 || (rest == 30 && minutes % 2 == 1)) ++minutes;
    return std::max(1, minutes);
}

// Both fields are padded to two digits: 150 gives "02:30". From 100 minutes on, the first field
// simply grows wider.
QString countdown_text(int remaining) {
    return QStringLiteral("Message closes automatically in %1:%2")
        .arg(remaining / 60, 2, 10, QLatin1Char('0'))
        .arg(remaining % 60, 2, 10, QLatin1Char('0'));
}

// What the notice says.
struct NoticeTexts {
    QString heading;
    QString message;
    QString countdown;
};

// The notice window: it can be dragged from anywhere on it, labels included, and closing it by any
// means tells the host, so the host never holds a closed notice. A plain window rather than a dialog:
// Escape must not close it behind the host's back.
class NoticeWindow final : public QWidget {
  public:
    NoticeWindow(QWidget* main_window, BuildNoticeHost* host, const Palette& palette,
                 const NoticeTexts& texts)
        : QWidget(main_window, Qt::Dialog), m_host(host) {
        // The window filters its own events too, so a press on its bare background takes the same
        // path as one on a label.
        installEventFilter(this);
        setObjectName(QStringLiteral("build_notice"));
        setWindowTitle(QStringLiteral("Build in progress"));
        // A plain QWidget subclass paints a style sheet background only with this attribute. The
        // sheet's selectors depend on the object name set above.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(
            QStringLiteral("#build_notice { background-color: %1; color: %2; }"
                           " #build_notice QLabel { color: %2; }")
                .arg(palette.value(QStringLiteral("frame_bg")), palette.value(QStringLiteral("label_fg"))));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(16, 0, 16, 12);
        m_layout->setSpacing(0);
        add_texts(texts);
        add_buttons();
        // Takes up the spare height when the minimum height is more than the contents need, which
        // keeps the texts at the top.
        m_layout->addStretch();
    }

    QLabel* countdown() const { return m_countdown; }
    void detach() { m_host = nullptr; }
    // As high as the wrapped message and the countdown's line need, where the fonts are wider than
    // the height was drawn for.
    void fix_width(int width) {
        // The height depends on the width, since the message wraps, so this must follow the adding
        // of the texts. The fixed size also stops the user from resizing the notice.
        setFixedSize(width, std::max(NOTICE_HEIGHT, m_layout->totalHeightForWidth(width)));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Keeps the pointer's distance from the window's corner. A press at (500, 300) on a
            // window at (400, 250) stores (100, 50), and a move to (520, 310) then puts the window
            // at (420, 260).
            if (mouse->button() == Qt::LeftButton) m_grab = mouse->globalPosition().toPoint() - pos();
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton) move(mouse->globalPosition().toPoint() - m_grab);
        }
        // The base filter lets the event through, so the widget under the pointer still gets it.
        return QWidget::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override {
        event->accept();
        // The host answers by detaching and hiding this window and deleting it later, so the
        // object outlives this handler. After a detach there is no host to tell.
        if (BuildNoticeHost* host = m_host) host->close_build_notice();
    }

  private:
    void add_texts(const NoticeTexts& texts) {
        auto* heading = new QLabel(texts.heading, this);
        heading->setObjectName(QStringLiteral("build_notice_heading"));
        heading->setFont(ui_font(18, true));
        heading->setAlignment(Qt::AlignCenter);
        m_layout->addSpacing(22);
        m_layout->addWidget(heading);
        m_layout->addSpacing(8);

        auto* message = new QLabel(texts.message, this);
        message->setObjectName(QStringLiteral("build_notice_message"));
        message->setFont(ui_font(11));
        message->setTextFormat(Qt::PlainText);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        // The text wraps 70 pixels inside the notice's width.
        const int inset = (70 - m_layout->contentsMargins().left() - m_layout->contentsMargins().right()) / 2;
        message->setContentsMargins(inset, 0, inset, 0);
        m_layout->addWidget(message);
        m_layout->addSpacing(12);

        m_countdown = new QLabel(texts.countdown, this);
        m_countdown->setObjectName(QStringLiteral("build_notice_countdown"));
        m_countdown->setFont(code_font(12, true));
        m_countdown->setAlignment(Qt::AlignCenter);
        m_layout->addWidget(m_countdown);
        m_layout->addSpacing(14);
        for (QLabel* label : {heading, message, m_countdown})
            label->installEventFilter(this);
    }

    // Both buttons close the notice; neither stops the build.
    void add_buttons() {
        QDialogButtonBox* buttons = make_button_row(this);
        buttons->setCenterButtons(true);
        buttons->layout()->setSpacing(10);
        for (const auto& [text, characters] : {std::pair{QStringLiteral("Hide This Message"), 20},
                                               std::pair{QStringLiteral("Close Message"), 16}}) {
            QPushButton* button =
                add_to_row(buttons, make_button(text, ButtonStyle{characters, {}, {}, false}, this));
            // Goes through closeEvent, which is how the host learns of the click.
            QObject::connect(button, &QPushButton::clicked, this, &QWidget::close);
        }
        m_layout->addWidget(buttons);
    }

    // Null once the host has detached the window.
    BuildNoticeHost* m_host;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_countdown = nullptr;
    QPoint m_grab;
};

} // namespace

BuildNoticeHost::BuildNoticeHost(QWidget* main_window, OsFamily os)
    : m_main_window(main_window), m_os(os), m_next_step(std::make_unique<QTimer>()) {
    m_next_step->setSingleShot(true);
    // The timer is its own connection context and belongs to the host, so no step can run after
    // the host is gone.
    QObject::connect(m_next_step.get(), &QTimer::timeout, m_next_step.get(), [this] { countdown_step(); });
}

QWidget* BuildNoticeHost::notice() const {
    return m_notice.data();
}

BuildNoticeHost::~BuildNoticeHost() {
    // The main window may outlive the host, and an open notice would then keep a pointer to a
    // destroyed host.
    close_build_notice();
}

void BuildNoticeHost::show_build_notice(const QString& kind, int seconds, const QString& theme_name) {
    if (seconds < MIN_NOTICE_SECONDS || !m_main_window) return;
    // An earlier notice goes first, along with its pending step, so two countdowns never share
    // m_remaining.
    close_build_notice();

    const QRect main = m_main_window->geometry();
    // A main window of 1280 by 800 at (100, 50) gives a width of 550, x = 100 + 365 = 465 and y =
    // 50 + 144 = 194. The minimums of 10 and 70 keep the notice off the left and top edges of a
    // small window.
    const int width = std::max(NOTICE_MIN_WIDTH, main.width() * 43 / 100);
    const int x = main.x() + std::max(10, (main.width() - width) / 2);
    const int y = main.y() + std::max(70, main.height() * 18 / 100);

    const int minutes = rounded_minutes(seconds);
    m_remaining = std::max(MIN_COUNTDOWN_SECONDS, seconds);
    const NoticeTexts texts{
        kind == QLatin1String("build_exe") ? worded(wording::build_notice_heading, m_os)
                                           : QStringLiteral("Installer Build in Progress"),
        QStringLiteral("This project may take approximately %1 %2.\n"
                       "Tessellar is still working. Closing this message will not stop the build.")
            .arg(minutes)
            .arg(minutes == 1 ? QStringLiteral("minute") : QStringLiteral("minutes")),
        countdown_text(m_remaining)};
    auto* window = new NoticeWindow(m_main_window, this, theme_palette(theme_name), texts);
    window->move(x, y);
    window->fix_width(width);

    m_notice = window;
    m_countdown = window->countdown();
    window->show();
    // The first step runs at once and starts the timer. From 150 it shows 02:30 now and 02:29 a
    // second later, and closes the notice when it reaches 00:00.
    countdown_step();
}

void BuildNoticeHost::countdown_step() {
    // If the main window took the notice down with it, the guarded pointers are null and the chain
    // of steps ends here.
    if (!m_notice || !m_countdown) return;
    m_countdown->setText(countdown_text(m_remaining));
    if (m_remaining <= 0) {
        close_build_notice();
        return;
    }
    --m_remaining;
    m_next_step->start(STEP_MS);
}

void BuildNoticeHost::close_build_notice() noexcept {
    try {
        m_next_step->stop();
        // The cast holds because show_build_notice stores nothing but a NoticeWindow in m_notice.
        if (QWidget* window = m_notice.data()) {
            // Detach first: hiding or a later close must not call back into the host.
            static_cast<NoticeWindow*>(window)->detach();
            window->hide();
            window->deleteLater();
        }
    } catch (...) {
        // A notice that will not close is left to its parent.
    }
    // Done outside the try block, so the host forgets the notice even when closing it failed.
    m_notice = nullptr;
    m_countdown = nullptr;
}
