#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// What typing a bracket or a quote does to the line around the cursor when brackets close themselves.
// Each rule reads only the cursor's line, so a key costs the same in any script.

// The edit one key makes: `remove_before`/`remove_after` characters around the cursor go, `insert`
// goes in at the cursor, and the cursor ends `cursor` characters into the inserted text.
struct PairEdit {
    bool handled = false; // false: the key types as it would without pairing
    int remove_before = 0;
    int remove_after = 0;
    QString insert;
    int cursor = 0;
    bool closer_inserted = false; // the edit put a closer after the cursor, to be stepped over later
    bool operator==(const PairEdit&) const = default;
};

// The closer of an opening bracket or quote; a null QChar for any other character.
QChar closer_of(QChar opener);

// Typing `typed` at `column` with nothing selected. `next_was_inserted` says that the character after
// the cursor is a closer put there by an earlier pair, which typing it steps over.
//  - ( [ { insert their pair when what follows is white space, the end of the line or a closer;
//  - ' " insert their pair likewise, and not after a letter or digit (but after a string prefix such
//    as r, b, f or rb), not where they close a string of the line, and not in a comment;
//  - a third quote after two makes a triple-quoted string with its closing three;
//  - a closer or quote over an inserted one steps over it.
PairEdit pair_for_typed(QStringView line, int column, QChar typed, bool next_was_inserted);

// Backspace at `column` between an opener and its closer with nothing in between removes both.
PairEdit pair_for_backspace(QStringView line, int column);

// Typing an opener or quote over a selection puts the pair around it.
QString wrap_in_pair(const QString& selected, QChar opener);
