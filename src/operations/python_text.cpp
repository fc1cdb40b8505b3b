/*
 * Trims text by Python's notion of white space, testing one UTF-16 unit at a time.
 */
#include "operations/python_text.h"

bool is_python_space(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x1f);
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 ||
           c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

QString python_strip(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_python_space(text[begin].unicode()))
        ++begin;
    // The bound is begin, not zero, so text made only of white space ends as an empty range.
    while (end > begin && is_python_space(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}
