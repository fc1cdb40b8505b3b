/*
 * Builds a Python-looking text of a chosen number of lines: a fixed module header, then numbered
 * copies of one block with a class and a loading function, cut to length and joined.
 */
#pragma once
// A script of any length the way scripts look, for the editor's benchmarks.
#include <QString>
#include <QStringList>

// Python the way scripts look: a module docstring, imports, classes with decorated methods,
// docstrings over several lines, comments, f-strings and numbers.
inline QString generate_script(int lines) {
    // These 11 lines come first, whatever the length asked for.
    QStringList out = {
        "\"\"\"Inventory tools.",
        "",
        "Reads the stock files and writes the weekly report.",
        "\"\"\"",
        "",
        "import json",
        "import os",
        "from dataclasses import dataclass, field",
        "",
        "LIMIT = 0x40  # items per page",
        "",
    };
    // Whole blocks of 33 lines are added until there are enough. For 100 lines the list grows 11,
    // 44, 77, 110 and the loop stops after three blocks.
    for (int i = 0; out.size() < lines; ++i) {
        // The number keeps the class and function names of the blocks apart: Item0, Item1 and so
        // on.
        const QString n = QString::number(i);
        out << "@dataclass"
            << "class Item" + n + ":"
            << "    \"\"\"One line of stock, number " + n + "."
            << ""
            << "    The price is in cents; the count may be negative while a delivery is booked."
            << "    \"\"\""
            << "    name: str"
            << "    price: int = " + n << "    tags: list = field(default_factory=list)"
            << ""
            << "    @property"
            << "    def total(self):"
            << "        return self.price * len(self.tags) + 1.5e-3"
            << ""
            << "    def describe(self, verbose=False):"
            << "        # a short form unless asked"
            << "        if verbose and self.tags:"
            << "            return f\"{self.name}: {self.price / 100:.2f} ({', '.join(self.tags)})\""
            << "        return f'{self.name} #" + n + "'"
            << ""
            << ""
            << "def load_items_" + n + "(path):"
            << "    with open(os.path.join(path, 'stock_" + n + ".json'), encoding='utf-8') as handle:"
            << "        data = json.load(handle)"
            << "    items = []"
            << "    for row in data.get(\"rows\", []):"
            << "        try:"
            << "            items.append(Item" + n + "(row['name'], int(row['price'])))"
            << "        except (KeyError, ValueError) as error:"
            << "            print(\"skipped\", row, error)"
            << "    return items[:LIMIT]"
            << ""
            << "";
    }
    // Cuts the surplus, 10 lines in the example of 100. The text may therefore end inside a class
    // or a docstring, and fewer than 11 lines leave only part of the header.
    out = out.mid(0, lines);
    // Newlines stand between lines only; the last line has none.
    return out.join('\n');
}
