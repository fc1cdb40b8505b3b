#pragma once

#include "support/local_http_server.h"

#include <QMap>
#include <QString>
#include <QStringList>

// A package index on 127.0.0.1 in the "simple" form pip reads: a page per project that links its
// wheels with their SHA-256 digests, the wheels themselves, and "not found" for every other project.
// It serves the wheels lying in the given folders.
class LocalPackageIndex {
  public:
    explicit LocalPackageIndex(const QStringList& wheel_folders);

    // The index's address, as the package source setting takes it.
    QString url() const { return m_server.url(QStringLiteral("/simple/")); }
    // The normalised project names the index holds.
    QStringList projects() const { return m_wheels.keys(); }

  private:
    void answer(QTcpSocket* socket, const QString& path) const;

    QMap<QString, QStringList> m_wheels; // project name → wheel paths; read-only once serving
    LocalHttpServer m_server;
};

// Writes a wheel of the pure-Python package folder `package_dir` (named after the folder) with the
// given distribution name and version into `out_dir`, and returns its path; empty on failure.
QString make_fixture_wheel(const QString& package_dir, const QString& distribution, const QString& version,
                           const QString& out_dir);
