/*
 * Shows the resolved links as rows of a list and leaves downloading and browsing to two callbacks
 * that the owner sets before exec(). The download callback asks selected_link() for the choice and
 * closes the dialog itself on success; neither button's handler here closes it.
 */
#include "examples/online_examples_chooser.h"

#include "ui/widget_factory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The usual interface font's family stays second in the list, as the fallback where Arial is not
// installed.
QFont arial(int point_size, bool bold = false) {
    QFont font = ui_font(point_size, bold);
    font.setFamilies({QStringLiteral("Arial"), font.family()});
    return font;
}

} // namespace

OnlineExamplesChooser::OnlineExamplesChooser(QWidget* owner, const QList<ExampleLink>& links)
    : QDialog(owner), m_links(links) {
    setObjectName(QStringLiteral("online_examples_chooser"));
    setWindowTitle(QStringLiteral("Get More Examples - Brelvik"));
    setModal(true);
    resize(760, 430);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Online Brelvik Python Examples"), this);
    heading->setFont(arial(14, true));
    layout->addWidget(heading);
    auto* line = new QLabel(
        QStringLiteral("Select an example to download and open for review. It will not run automatically."),
        this);
    line->setWordWrap(true);
    line->setMaximumWidth(720);
    layout->addWidget(line);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("online_examples_list"));
    m_list->setFont(arial(11));
    // Rows are added in the order of m_links and are not sorted, so a row number is also the index
    // of its link.
    for (const ExampleLink& link : m_links)
        m_list->addItem(QStringLiteral("%1    |    %2").arg(link.title, link.url));
    // Selecting the first row lets the download button work without a click in the list.
    if (m_list->count() > 0) m_list->setCurrentRow(0);
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* download = make_button(QStringLiteral("Download and Open"), {20, {}, {}, false}, this);
    QPushButton* website = make_button(QStringLiteral("Open Website"), {16, {}, {}, false}, this);
    QPushButton* cancel = make_button(QStringLiteral("Cancel"), {12, {}, {}, false}, this);
    buttons->addWidget(download);
    buttons->addWidget(website);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(download, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a callback that was not set makes the
        // button do nothing.
        if (download_and_open) download_and_open();
    });
    connect(website, &QPushButton::clicked, this, [this] {
        if (open_website) open_website();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The current row can outlast a cleared selection, so both are tested. The pointer refers to an
// element of m_links and must not be used after the chooser is gone.
const ExampleLink* OnlineExamplesChooser::selected_link() const {
    const int row = m_list->currentRow();
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (row < 0 || row >= m_links.size() || chosen.isEmpty()) return nullptr;
    return &m_links.at(row);
}
