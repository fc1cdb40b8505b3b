#pragma once

#include <QAbstractSpinBox>
#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;

// What a number field holds as a whole number: a fraction is cut off, surrounding blanks are
// allowed; absent for anything that is not a number.
std::optional<qint64> whole_number_in(const QString& text);

// The text a number field shows after `steps` presses of its arrows: the number plus the steps,
// kept within [minimum, maximum]; a field that holds no number starts again from the minimum.
QString stepped_number_text(const QString& text, int steps, qint64 minimum, qint64 maximum, qint64 step);

// A number entry with arrows. Unlike QSpinBox it keeps whatever is typed, a number outside the
// range or no number at all, because Save Settings takes the typed number as it is; only the
// arrows keep to the range.
class NumberField final : public QAbstractSpinBox {
  public:
    NumberField(qint64 minimum, qint64 maximum, qint64 step, QWidget* parent);

    void set_number(qint64 number);
    std::optional<qint64> number() const { return whole_number_in(text()); }

    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }

  private:
    qint64 m_minimum;
    qint64 m_maximum;
    qint64 m_step;
};
