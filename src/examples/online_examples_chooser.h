#pragma once

#include "examples/online_examples.h"

#include <QDialog>
#include <QList>

#include <functional>

class QListWidget;

// The modal "Get More Examples - Brelvik" window: the examples found on the page, one to pick for
// download. Its buttons call back; a successful download closes it.
class OnlineExamplesChooser final : public QDialog {
  public:
    OnlineExamplesChooser(QWidget* owner, const QList<ExampleLink>& links);

    // The chosen link, or none when nothing is selected.
    const ExampleLink* selected_link() const;

    std::function<void()> download_and_open;
    std::function<void()> open_website;

  private:
    QList<ExampleLink> m_links;
    QListWidget* m_list = nullptr;
};
