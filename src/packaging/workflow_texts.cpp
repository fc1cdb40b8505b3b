/*
 * Turns workflow flags into the cards' hover texts and the status line, and picks installable
 * package names out of an environment report. The hover texts collect the reasons that apply and
 * leave the layout to one shared helper, while the status line is chosen from whole fixed
 * sentences. The functions keep no state.
 */
#include "packaging/workflow_texts.h"

#include "app/platform_wording.h"

namespace {

// No reasons means ready. Two reasons come out as "Unavailable: complete Step 1 — Test Program
// first; requirements have not passed."
QString status_with_reasons(const QString& heading, const QStringList& reasons) {
    return heading + QStringLiteral("\n\nStatus: ") +
           (reasons.isEmpty()
                ? QStringLiteral("Ready.")
                : QStringLiteral("Unavailable: ") + reasons.join(QStringLiteral("; ")) + QLatin1Char('.'));
}

} // namespace

QString build_card_hover_text(bool test_passed, bool requirements, OsFamily os) {
    QStringList reasons;
    if (!test_passed) reasons << QStringLiteral("complete Step 1 \u2014 Test Program first");
    if (!requirements) reasons << QStringLiteral("requirements have not passed");
    return status_with_reasons(
        QStringLiteral("Step 2 \u2014 Build Program\n") + worded(wording::build_card_step_line, os), reasons);
}

QString zip_card_hover_text(bool build_passed, bool requirements, bool exe_current) {
    QStringList reasons;
    if (!build_passed) reasons << QStringLiteral("complete Step 2 \u2014 Build Program first");
    if (!requirements) reasons << QStringLiteral("requirements have not passed");
    // An outdated program is worth naming only after a build has passed; before that, the first
    // reason already asks for one.
    if (build_passed && !exe_current) reasons << QStringLiteral("the built program is not current");
    return status_with_reasons(
        QStringLiteral(
            "Step 3 \u2014 Zip It Up!\nPackages the completed program folder into a portable ZIP."),
        reasons);
}

// Tested from the last step backwards, so the furthest flag wins: zip_passed alone shows all three
// steps as done, whatever the other two say.
QString workflow_status_text(bool test_passed, bool build_passed, bool zip_passed) {
    if (zip_passed)
        return QStringLiteral(
            "\u2713 Step 1 tested   \u2192   \u2713 Step 2 built   \u2192   \u2713 Step 3 ZIP created");
    if (build_passed)
        return QStringLiteral(
            "\u2713 Step 1 completed   \u2192   \u2713 Step 2 completed   \u2192   Step 3 is ready");
    if (test_passed)
        return QStringLiteral(
            "\u2713 Step 1 completed   \u2192   Step 2 is ready   \u2192   Step 3 unlocks after building");
    return QStringLiteral("Start here: Step 1 \u2014 Test Program. Complete each step from left to right.");
}

QStringList missing_packages_of(const EnvironmentReport& report) {
    QStringList packages;
    for (const CheckRecord& check : report.checks) {
        // The check is recognised by its exact name, status and detail prefix, so a change to
        // those texts where the report is made would silently empty this list.
        if (check.name != QLatin1String("Required Python packages") ||
            check.status != QLatin1String("fail") || !check.detail.startsWith(QLatin1String("Missing:")))
            continue;
        // Eight characters are "Missing:". From "Missing: a, b" the pieces " a" and " b" remain
        // and are trimmed; an empty piece, as after a trailing comma, is dropped.
        for (const QString& piece : check.detail.mid(8).split(QLatin1Char(','))) {
            const QString name = piece.trimmed();
            if (!name.isEmpty()) packages << name;
        }
    }
    if (report.pyinstaller_installable()) packages << QLatin1String(PYINSTALLER_PACKAGE);
    return packages;
}
