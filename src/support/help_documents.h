#pragma once

#include "platform/os_family.h"

#include <QString>
#include <QStringList>

// The fixed help texts, in the words of `os`. Each begins with "{APP_NAME} v{APP_VERSION} - {document
// name}" and a rule of 72 "=".
QString user_guide_text(OsFamily os);
QString release_notes_text(OsFamily os);
QString commercial_checklist_text(OsFamily os);

// The features and options list, filled in; its rule is one "=" shorter than the documents'.
QString features_text(const QString& app_name, const QString& app_version, const QString& backup_dir,
                      OsFamily os);

// Writes the user guide, release notes and release checklist of `os` into the folder (created when
// missing); returns their paths in that order. Lines end as the platform's text files do. Failures are
// thrown to the caller as OperationFailure.
QStringList write_release_documents(const QString& folder, OsFamily os);
