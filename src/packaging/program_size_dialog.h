#pragma once

#include "packaging/program_size.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QTableWidget;

// "Program Size": the built program's size and its largest packages, each one another package pulls
// in with a button that leaves it out of the next build.
class ProgramSizeDialog final : public QDialog {
  public:
    // `left_out`: the packages the next build leaves out already.
    ProgramSizeDialog(QWidget* owner, const QString& program_name, const ProgramSize& size,
                      const QStringList& left_out);
    // Filled by the owner: stores that the next build leaves the package out; false when it could not.
    std::function<bool(const QString& package)> leave_out;

  private:
    void add_row(const PackageSize& package, bool left_out);

    QTableWidget* m_table = nullptr;
};
