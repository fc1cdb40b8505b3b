#pragma once

class CommandRegistry;
struct MainWindowViews;

// The right-click (and middle-click) menus of the editor, the console and the find and replace boxes:
// Copy, Paste and Select All, the editor's AI clipboard tools and the console's Clear Output.
void attach_context_menus(MainWindowViews& views, CommandRegistry& commands);
