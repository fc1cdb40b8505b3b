#pragma once

class QMenu;

// The menus whose entries a feature makes itself as they change: the recent projects, in the File
// menu and under the toolbar's Open, and the examples.
struct FilledMenus {
    QMenu* open_dropdown = nullptr;   // "Open File..." above the recent projects
    QMenu* recent_projects = nullptr; // File > Recent Files / Projects
    QMenu* examples = nullptr;
};
