/*
 * Joins a command's registration with the menu entries and buttons placed for it, whichever comes
 * first. Both sides meet in one record per name in m_commands: place appends a control, and a
 * CommandBuilder hands over the text, keys, tooltip and handler when it is destroyed. The side
 * that comes second leads to apply, so a control is set up and connected once. Shortcuts sit
 * either on the menu entries or on the window, and they move when an entry arrives late.
 */
#include "ui/command_registry.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <utility>

CommandKey::CommandKey(const CommandId& id)
    : m_name(QString::fromUtf8(id.name)), m_variant(id.variant ? QString::fromUtf8(id.variant) : QString()) {}

// The joined name is the whole key, so each argument makes a separate command that needs its own
// registration. The variant stays empty.
CommandKey::CommandKey(const CommandFamily& family, const QString& argument)
    : m_name(QString::fromUtf8(family.name) + QLatin1Char(':') + argument) {}

CommandBuilder::CommandBuilder(CommandRegistry& registry, const CommandKey& key)
    : m_registry(registry), m_name(key.name()) {
    Q_ASSERT_X(key.variant().isEmpty(), "CommandRegistry::add", "register the command, not its variant");
}

// Runs at the end of the full statement, after the whole chain of calls. The builder can't be
// copied, so add constructs it directly in the caller's statement and it registers once. Kept in a
// named variable, it would register only when that variable's scope ends.
CommandBuilder::~CommandBuilder() {
    m_registry.register_command(*this);
}

CommandBuilder& CommandBuilder::text(const QString& text) {
    m_text = text;
    return *this;
}

CommandBuilder& CommandBuilder::text_for(const CommandId& variant, const QString& text) {
    const CommandKey key(variant);
    Q_ASSERT_X(key.name() == m_name && !key.variant().isEmpty(), "CommandBuilder::text_for",
               "a variant of another command");
    m_variant_texts.insert(key.variant(), text);
    return *this;
}

CommandBuilder& CommandBuilder::shortcuts(const QString& keys) {
    m_shortcuts = QKeySequence::listFromString(keys);
    return *this;
}

CommandBuilder& CommandBuilder::tooltip(const QString& text) {
    m_tooltip = text;
    return *this;
}

CommandBuilder& CommandBuilder::on_triggered(std::function<void()> handler) {
    m_handler = std::move(handler);
    return *this;
}

CommandRegistry::CommandRegistry(QWidget* window) : m_window(window) {}

CommandRegistry::~CommandRegistry() = default;

void CommandRegistry::register_command(CommandBuilder& builder) {
    Command& command = m_commands[builder.m_name];
    if (command.registered) {
        // The first registration stands. Its handler may already be connected to controls, and
        // connecting another would make one click run both.
        m_registered_twice << builder.m_name;
        return;
    }
    command.registered = true;
    command.text = std::move(builder.m_text);
    command.variant_texts = std::move(builder.m_variant_texts);
    command.shortcuts = std::move(builder.m_shortcuts);
    command.tooltip = std::move(builder.m_tooltip);
    command.handler = std::move(builder.m_handler);
    // Entries deleted since they were placed read as null and don't count. Buttons don't carry the
    // keys, so a command with buttons alone gets window shortcuts.
    const bool has_entry = std::any_of(command.placed.cbegin(), command.placed.cend(),
                                       [](const Placed& placed) { return !placed.action.isNull(); });
    if (!command.shortcuts.isEmpty() && !has_entry && m_window) {
        for (const QKeySequence& keys : std::as_const(command.shortcuts)) {
            auto* shortcut = new QShortcut(keys, m_window);
            connect(shortcut, &QShortcut::activated, this, [handler = command.handler] {
                if (handler) handler();
            });
            command.window_shortcuts << shortcut;
        }
    }
    // Comes after the window shortcuts are settled, because apply reads that list to decide
    // whether the entries get the keys.
    for (const Placed& placed : std::as_const(command.placed))
        apply(command, placed);
}

QString CommandRegistry::text_of(const Command& command, const QString& variant) {
    return variant.isEmpty() ? command.text : command.variant_texts.value(variant);
}

// Adds a connection without looking for an earlier one, so it must run once per control; a second
// run would call the handler twice for each click.
void CommandRegistry::apply(const Command& command, const Placed& placed) {
    const auto call = [handler = command.handler] {
        if (handler) handler();
    };
    if (QAction* action = placed.action) {
        // "&" would mark a keyboard mnemonic; the entries show it as written.
        action->setText(text_of(command, placed.variant).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The same keys active on both the window and an entry would be ambiguous to Qt, which
        // then triggers neither.
        if (command.window_shortcuts.isEmpty()) action->setShortcuts(command.shortcuts);
        if (!command.tooltip.isEmpty()) action->setToolTip(command.tooltip);
        connect(action, &QAction::triggered, this, call);
    }
    if (QPushButton* button = placed.button) {
        if (!command.tooltip.isEmpty()) button->setToolTip(command.tooltip);
        connect(button, &QPushButton::clicked, this, call);
    }
}

QAction* CommandRegistry::place(QMenu* menu, const CommandKey& key) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(key.name());
    Command& command = m_commands[key.name()];
    // A menu entry placed after its command was registered takes the keys over from the window.
    for (const QPointer<QShortcut>& shortcut : std::as_const(command.window_shortcuts))
        delete shortcut.data();
    // Has to be empty before apply runs below, which gives the entry no keys while this list still
    // holds some.
    command.window_shortcuts.clear();
    command.placed.append({action, nullptr, key.variant()});
    if (command.registered) apply(command, command.placed.last());
    return action;
}

void CommandRegistry::place(QPushButton* button, const CommandKey& key) {
    Command& command = m_commands[key.name()];
    command.placed.append({nullptr, button, key.variant()});
    if (command.registered) apply(command, command.placed.last());
}

QList<QAction*> CommandRegistry::actions(const QString& name) const {
    QList<QAction*> found;
    const auto command = m_commands.find(name);
    if (command == m_commands.end()) return found;
    for (const Placed& placed : command->second.placed)
        if (placed.action) found << placed.action;
    return found;
}

QAction* CommandRegistry::action(const QString& name) const {
    return actions(name).value(0);
}

QList<QPushButton*> CommandRegistry::buttons(const QString& name) const {
    QList<QPushButton*> found;
    const auto command = m_commands.find(name);
    if (command == m_commands.end()) return found;
    for (const Placed& placed : command->second.placed)
        if (placed.button) found << placed.button;
    return found;
}

QPushButton* CommandRegistry::button(const QString& name) const {
    return buttons(name).value(0);
}

// The map is ordered by name, so the result is sorted by name and not by the order of placing.
QStringList CommandRegistry::placed_names() const {
    QStringList names;
    for (const auto& [name, command] : m_commands)
        if (!command.placed.isEmpty()) names << name;
    return names;
}

QStringList CommandRegistry::faults() const {
    QStringList faults;
    for (const auto& [name, command] : m_commands) {
        // A command registered without a control is no fault: its shortcuts, if it has some, work
        // from the window.
        if (command.placed.isEmpty()) continue;
        if (!command.registered) {
            faults << name + QStringLiteral(": placed, never registered");
            continue;
        }
        for (const Placed& placed : command.placed)
            if (placed.action && text_of(command, placed.variant).isEmpty())
                faults << name + (placed.variant.isEmpty() ? QString() : QLatin1Char('/') + placed.variant) +
                              QStringLiteral(": a menu entry without a text");
    }
    // Reported even for commands without a control, which the loop above passes over.
    for (const QString& name : m_registered_twice)
        faults << name + QStringLiteral(": registered twice");
    return faults;
}

// Placing and registering may come in either order, so this belongs after both are complete;
// called in between, it would stop on commands that are merely waiting for their other half.
void CommandRegistry::check_all_registered() const {
#ifndef NDEBUG
    const QStringList found = faults();
    if (!found.isEmpty())
        qFatal("Commands not ready at start-up:\n%s", qPrintable(found.join(QLatin1Char('\n'))));
#endif
}
