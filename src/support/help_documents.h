#pragma once

#include "platform/os_family.h"

#include <QString>
#include <QStringList>

// The fixed help texts. Each begins with "{APP_NAME} v{APP_VERSION} - {document name}" and a rule
// of 72 "=".
extern const QString USER_GUIDE_TEXT;
extern const QString RELEASE_NOTES_TEXT;
extern const QString COMMERCIAL_CHECKLIST_TEXT;

// The features and options list, filled in; its rule is one "=" shorter than the documents'.
QString features_text(const QString& app_name, const QString& app_version, const QString& backup_dir);

// Writes the user guide, release notes and release checklist into the folder (created when missing);
// returns their paths in that order. Lines end as the platform's text files do. Failures are thrown
// to the caller as OperationFailure.
QStringList write_release_documents(const QString& folder, OsFamily os = host_os_family());
