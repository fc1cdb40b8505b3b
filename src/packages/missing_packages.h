#pragma once

#include <QStringList>

// What a readiness check asks of the package tools: the script's missing packages, and their install.
class MissingPackages {
  public:
    virtual ~MissingPackages() = default;

    // The pip packages the editor's script imports and the environment lacks.
    virtual QStringList missing_packages() = 0;
    // Offers the script's missing packages and `also` for installation, after asking; true when pip
    // succeeded or nothing was missing.
    virtual bool install_missing_dependencies(const QStringList& also) = 0;
};
