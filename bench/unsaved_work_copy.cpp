// What keeping a recovery copy costs the user: the keystroke stall while typing into a 100,000-line
// script with the copies on against off, and the time to take and write the copy of a 10 MB text.
// Every figure is wall time; a "round" is one pass of the event loop after a key.
#include "editor/recovery_writer.h"
#include "editor/unsaved_work_keeper.h"
#include "ui/code_editor.h"
#include "ui/editor_document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString script_of(int lines) {
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QStringLiteral("    total_%1 = price_%1 * count + tax(%1)  # line %1").arg(i);
    return out.join('\n');
}

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Typing {
    double key_median = 0;
    double key_p99 = 0;
    double key_longest = 0;
    double pause_longest = 0; // the copy is taken in one of these rounds
};

double round_of(const std::function<void()>& step) {
    QElapsedTimer round;
    round.start();
    step();
    QCoreApplication::processEvents();
    return ms(round);
}

// Keys in bursts with pauses longer than the keeper's, so that copies are taken between them.
Typing type_into(CodeEditor& editor, int bursts, int keys_per_burst) {
    std::vector<double> keys;
    Typing typing;
    editor.setFocus();
    editor.moveCursor(QTextCursor::Start);
    for (int burst = 0; burst < bursts; ++burst) {
        for (int key = 0; key < keys_per_burst; ++key) {
            keys.push_back(round_of([&] { QTest::keyClick(&editor, Qt::Key(Qt::Key_A + key % 26)); }));
            QThread::msleep(20);
        }
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < UnsavedWorkKeeper::QUIET_MS + 300) {
            typing.pause_longest = std::max(typing.pause_longest, round_of([] {}));
            QThread::msleep(5);
        }
    }
    std::sort(keys.begin(), keys.end());
    typing.key_median = keys[keys.size() / 2];
    typing.key_p99 = keys[keys.size() * 99 / 100];
    typing.key_longest = keys.back();
    return typing;
}

Typing typing_with(bool copies, const QString& folder) {
    CodeEditor editor;
    editor.resize(900, 700);
    editor.show();
    editor.load_text(script_of(100000));
    while (editor.loading())
        QCoreApplication::processEvents();
    const EditorDocument document(&editor);
    UnsavedWorkKeeper keeper(folder, [&document] { return document.text(); });
    if (copies) {
        keeper.start();
        keeper.project_state_changed(QString(), true);
        QObject::connect(&editor, &QPlainTextEdit::textChanged, &keeper, &UnsavedWorkKeeper::text_changed);
    }
    const Typing typing = type_into(editor, 3, 40);
    if (copies) keeper.finish();
    return typing;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir folder;

    std::printf(
        "typing into 100,000 lines, 3 bursts of 40 keys with a pause after each (ms per event-loop round)\n");
    std::printf("%-8s %12s %12s %12s %20s\n", "copies", "key median", "key p99", "key longest",
                "longest idle round");
    for (const bool copies : {false, true, false, true}) {
        const Typing typing = typing_with(copies, folder.path());
        std::printf("%-8s %12.2f %12.2f %12.2f %20.2f\n", copies ? "on" : "off", typing.key_median,
                    typing.key_p99, typing.key_longest, typing.pause_longest);
    }

    // The copy of a 10 MB text: taken on the window's thread, written on the writer's.
    CodeEditor editor;
    editor.load_text(script_of(10 * 1024 * 1024 / 62));
    while (editor.loading())
        QCoreApplication::processEvents();
    const EditorDocument document(&editor);
    RecoveryWriter writer(folder.filePath(QStringLiteral("bench.copy")));
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer take;
        take.start();
        const QString text = document.text();
        const double taken = ms(take);
        QElapsedTimer write;
        write.start();
        writer.write(text, 0);
        std::printf(
            "10 MB copy (%.1f MB of text): taken in %.1f ms on the window's thread, written in %.1f ms "
            "on the writer's\n",
            text.toUtf8().size() / 1048576.0, taken, ms(write));
    }
    return 0;
}
