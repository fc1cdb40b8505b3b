#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QLabel;
class QListWidget;

// One name a completion offers.
struct CompletionEntry {
    QString name; // inserted as it stands ("encoding=" for a keyword argument)
    QString kind; // jedi's type: "module", "function", "class", "keyword", "param", "statement", ...
};

// The list of completions under the cursor, with the chosen entry's signature and the first line of
// its docstring beside it. It never takes the focus: the editor keeps typing and hands it the keys
// that move in the list.
class CompletionPopup final : public QFrame {
    Q_OBJECT
  public:
    explicit CompletionPopup(QWidget* parent);

    // Shows the entries whose names start with `prefix` (case aside); false when none does.
    bool show_entries(const QList<CompletionEntry>& entries, const QString& prefix);
    // Narrows (or widens) the shown entries to a new prefix; false when none is left.
    bool filter(const QString& prefix);
    // Up, Down, Page Up and Page Down move the choice; false for any other key.
    bool move_choice(int key);
    QString chosen_name() const;
    // The chosen entry's index in the list given to show_entries; -1 when none.
    int chosen_index() const;
    QStringList shown_names() const;
    void show_detail(int index, const QString& signature, const QString& doc);

  Q_SIGNALS:
    void choice_changed(int index);
    void chosen(); // a click on an entry

  private:
    QListWidget* m_list;
    QLabel* m_detail;
    QList<CompletionEntry> m_entries;
};
