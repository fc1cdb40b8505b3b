#pragma once

#include <QTextBlock>

// Which lines fold: a line followed (past blank lines) by lines indented deeper opens a region that
// runs to the last non-blank line before the next one indented no deeper than it. So a def, a class,
// an if, or a call whose arguments run over several indented lines each fold. Reading stops at the
// region's end: a fold costs the length of what it hides, never of the script.

// The last line of the region `start` opens; an invalid block when the line opens none.
QTextBlock fold_region_end(const QTextBlock& start);

// Whether `start` opens a region: only the lines up to its first non-blank one after it are read.
bool opens_fold_region(const QTextBlock& start);
