/*
 * Reads whole numbers from typed text and steps them within a range. The field's text is its only
 * value, so setting, stepping and reading all go through it.
 */
#include "settings/number_field.h"

#include <QLineEdit>

#include <cmath>

std::optional<qint64> whole_number_in(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok) return whole;
    // Reached for text such as "12.9", which gives 12, "-12.9", which gives -12, and "1e3", which
    // gives 1000.
    const double number = trimmed.toDouble(&ok);
    // The limit lies below 2^63, about 9.22e18, so the cast below cannot overflow.
    if (!ok || !std::isfinite(number) || std::abs(number) >= 9e18) return std::nullopt;
    return static_cast<qint64>(std::trunc(number));
}

QString stepped_number_text(const QString& text, int steps, qint64 minimum, qint64 maximum, qint64 step) {
    const std::optional<qint64> current = whole_number_in(text);
    qint64 value = minimum;
    if (current) {
        // In long double, so that a huge typed number cannot overflow before it is limited.
        const long double next = static_cast<long double>(*current) +
                                 static_cast<long double>(steps) * static_cast<long double>(step);
        // With a range of 0 to 7200 and a step of 30, 7190 goes up to 7200, not 7220.
        value = next <= minimum ? minimum : next >= maximum ? maximum : static_cast<qint64>(next);
    }
    return QString::number(value);
}

NumberField::NumberField(qint64 minimum, qint64 maximum, qint64 step, QWidget* parent)
    : QAbstractSpinBox(parent), m_minimum(minimum), m_maximum(maximum), m_step(step) {}

void NumberField::set_number(qint64 number) {
    lineEdit()->setText(QString::number(number));
}

void NumberField::stepBy(int steps) {
    lineEdit()->setText(stepped_number_text(text(), steps, m_minimum, m_maximum, m_step));
}
