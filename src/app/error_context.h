#pragma once

#include <QString>

// What the workbench remembers of the last failure, for the repair package and the error panel.
struct ErrorContext {
    QString kind;
    QString file;
    int line = 0;   // from 1; 0 when there is none
    int column = 0; // from 1; 0 when there is none
    QString message;
    QString faulty_line;
    QString code;
    QString console;
    QString ai_source;
};
