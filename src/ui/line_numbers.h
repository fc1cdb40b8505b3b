#pragma once

struct MainWindowViews;

// Rewrites the line-number column with 1 to the editor's line count and lines it up with the editor.
void update_line_numbers(MainWindowViews& views);
