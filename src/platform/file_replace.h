#pragma once

#include <QString>

// Renames source over target in one step, replacing target if it exists. Throws OperationFailure.
void replace_file(const QString& source, const QString& target);
