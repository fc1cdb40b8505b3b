#pragma once

#include "ui/command_ids.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QPushButton;
class QShortcut;
class QWidget;

// One command as placed and registered: a fixed id, or a family's id with its argument.
class CommandKey final {
  public:
    CommandKey(const CommandId& id); // NOLINT: every id is a key
    CommandKey(const CommandFamily& family, const QString& argument);

    const QString& name() const { return m_name; }
    const QString& variant() const { return m_variant; }

  private:
    QString m_name;
    QString m_variant;
};

class CommandRegistry;

// Collects one command's registration and hands it to the registry at the end of the statement.
class CommandBuilder final {
  public:
    CommandBuilder(CommandRegistry& registry, const CommandKey& key);
    ~CommandBuilder();
    CommandBuilder(const CommandBuilder&) = delete;
    CommandBuilder& operator=(const CommandBuilder&) = delete;

    CommandBuilder& text(const QString& text);
    // The text of a second entry of the same command (an id with a variant).
    CommandBuilder& text_for(const CommandId& variant, const QString& text);
    // Key sequences separated by "; "; a menu entry shows the first. A command no menu entry carries
    // takes them as the window's own.
    CommandBuilder& shortcuts(const QString& keys);
    CommandBuilder& tooltip(const QString& text);
    CommandBuilder& on_triggered(std::function<void()> handler);

  private:
    friend class CommandRegistry;
    CommandRegistry& m_registry;
    QString m_name;
    QString m_text;
    QHash<QString, QString> m_variant_texts;
    QList<QKeySequence> m_shortcuts;
    QString m_tooltip;
    std::function<void()> m_handler;
};

// The window's commands. The feature that owns a command registers it in one statement:
//     commands.add(cmd::save_file).text("Save").shortcuts("Ctrl+S").on_triggered([this] { save_file(); });
// Menus, rows and cards place ids, in either order: a control placed before its command is registered
// takes its text, shortcuts, tooltip and handler when the registration comes.
class CommandRegistry final : public QObject {
    Q_OBJECT
  public:
    // Shortcuts no menu entry carries belong to `window`.
    explicit CommandRegistry(QWidget* window);
    ~CommandRegistry() override;

    CommandBuilder add(const CommandKey& key) { return CommandBuilder(*this, key); }

    // A menu entry for the command, named after it.
    QAction* place(QMenu* menu, const CommandKey& key);
    // A button that calls the command; it keeps its own text and name.
    void place(QPushButton* button, const CommandKey& key);

    // The controls placed for a command name, in the order they were placed.
    QList<QAction*> actions(const QString& name) const;
    QAction* action(const QString& name) const; // the first, or null
    QList<QPushButton*> buttons(const QString& name) const;
    QPushButton* button(const QString& name) const; // the first, or null
    QStringList placed_names() const;

    // What start-up must not leave: commands placed but never registered, entries without a text,
    // commands registered twice. Empty when all is well.
    QStringList faults() const;
    // A fault stops a debug build at start-up; a release build leaves the controls silent.
    void check_all_registered() const;

  private:
    friend class CommandBuilder;
    struct Placed {
        QPointer<QAction> action;
        QPointer<QPushButton> button;
        QString variant;
    };
    struct Command {
        bool registered = false;
        QString text;
        QHash<QString, QString> variant_texts;
        QList<QKeySequence> shortcuts;
        QList<QPointer<QShortcut>> window_shortcuts; // while no menu entry carries the keys
        QString tooltip;
        std::function<void()> handler;
        QList<Placed> placed;
    };

    void register_command(CommandBuilder& builder);
    void apply(const Command& command, const Placed& placed);
    static QString text_of(const Command& command, const QString& variant);

    QWidget* m_window;
    std::map<QString, Command> m_commands;
    QStringList m_registered_twice;
};
