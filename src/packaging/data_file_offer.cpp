/*
 * Decides, before a build, what happens to files the script reads but the build does not yet
 * carry. settle scans the editor's text, warns of missing names, asks one question and acts on the
 * answer: it may extend and store the build options through store, then insert and save the helper
 * through add_helper. A default Answer lets the build go on; one with go_on false stops it.
 * Refusals are remembered in m_declined for the life of the object.
 */
#include "packaging/data_file_offer.h"

#include "app/workbench.h"
#include "editor/project_files.h"
#include "packaging/data_files.h"
#include "packaging/stored_build_options.h"
#include "platform/native_path.h"
#include "ui/console_view.h"
#include "ui/editor_document.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// The four collaborators are held by reference, so they must outlive this object.
DataFileOffer::DataFileOffer(Workbench& workbench, ConsoleView& console, EditorDocument& document,
                             ProjectFiles& files)
    : m_workbench(workbench), m_console(console), m_document(document), m_files(files) {}

DataFileOffer::Answer DataFileOffer::settle(std::optional<BuildOptions>& options, const QString& build_folder,
                                            bool windowed) {
    const QString script = m_workbench.current_file;
    const std::optional<ScriptPaths> found = m_workbench.python.paths_in_script(m_document.text());
    // When the paths cannot be had from the script, the build goes on without any question.
    if (!found) return {};
    const QString script_folder = QFileInfo(script).absolutePath();
    const DataFileScan scan =
        scan_data_files(*found, script_folder, options ? options->data : QList<BuildDataEntry>{});
    const QString warning = missing_data_files_warning(scan);
    // Written before the check for offered files, so missing names are reported even when there is
    // nothing to ask.
    if (!warning.isEmpty()) m_console.write(QLatin1Char('\n') + warning);
    if (scan.offered.isEmpty()) return {};
    // The key joins the script and each offered path with line breaks. A newly offered file
    // changes the key, so the question comes back despite an earlier refusal.
    QString asked = script;
    for (const DataFileFinding& finding : scan.offered)
        asked += QLatin1Char('\n') + finding.path;
    if (m_declined.contains(asked)) return {};

    const std::optional<int> pressed = m_workbench.dialogs.ask_choice(
        QStringLiteral("Data files"), data_files_question(scan), DATA_FILE_CHOICES);
    // The button's index is cast straight to the enum, so DATA_FILE_CHOICES and DataFileChoice
    // must keep the same order: index 1 is bundle_and_helper. No answer counts as building without
    // the files, and is remembered like a refusal.
    const auto choice = static_cast<DataFileChoice>(pressed.value_or(int(DataFileChoice::build_without)));
    if (choice == DataFileChoice::build_without) {
        m_declined.insert(asked);
        return {};
    }
    // Neither the options nor m_declined change here, so the next build asks again about files
    // still not bundled.
    if (choice == DataFileChoice::ai_prompt) {
        m_console.write(QStringLiteral("Build stopped: paste the AI assistant's answer into the editor, then "
                                       "build again.\n"));
        return {false, data_files_ai_instruction(scan)};
    }
    // Changes go into a copy, so a failed store leaves the caller's options as they were. The
    // windowed flag is used only for new options; stored ones keep their own.
    BuildOptions wanted = options.value_or(BuildOptions{});
    if (!options) wanted.windowed = windowed;
    wanted.data += data_entries_for(scan.offered);
    if (!store(options, wanted, build_folder)) return {false, {}};
    if (choice == DataFileChoice::bundle_and_helper) {
        const QString helper = find_files_helper_code();
        // Answering no still lets the build go on with the files bundled; only a helper that was
        // accepted but not saved stops it.
        if (m_workbench.dialogs.ask_yes_no(QStringLiteral("Data files"),
                                           find_files_helper_question(helper, scan.insert_line)) &&
            !add_helper(scan.insert_line))
            return {false, {}};
    }
    return {};
}

// The caller's options are replaced only once storing has succeeded; on false they are untouched
// and settle stops the build.
bool DataFileOffer::store(std::optional<BuildOptions>& options, const BuildOptions& wanted,
                          const QString& build_folder) {
    if (!store_build_options(m_workbench, build_folder, wanted, QStringLiteral("Build Options")))
        return false;
    options = wanted;
    m_console.write(QStringLiteral("Data files added to the build options: %1\n")
                        .arg(native_path(build_options_path(build_folder))));
    return true;
}

// One edit, so one Undo takes the helper away; the script is saved again before it is built.
bool DataFileOffer::add_helper(int line) {
    m_document.finish_loading();
    QTextCursor cursor = m_document.cursor();
    const QTextBlock block = cursor.document()->findBlockByNumber(line - 1);
    if (block.isValid()) {
        cursor.setPosition(block.position());
        cursor.insertText(find_files_helper_code());
    } else {
        // A line past the end of the document has no block. The helper then goes last, after a
        // line break that keeps it off the existing last line.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QLatin1Char('\n') + find_files_helper_code());
    }
    m_console.write(
        QStringLiteral("Helper added before line %1 of the script (Edit > Undo takes it away).\n").arg(line));
    return m_files.save_file();
}
