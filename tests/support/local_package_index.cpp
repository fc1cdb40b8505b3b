/*
 * Stands in for a package index, so installs can run without the network. The constructor groups
 * the wheels of the given folders by normalised project name, and answer() serves three kinds of
 * path from that map: the project list, one project's links and the wheel files. A separate helper
 * builds small wheels from package sources by running a Python script.
 */
#include "support/local_package_index.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// The project name as the index addresses it: lower case, each run of "-", "_" and "." one "-".
QString normalised(const QString& name) {
    // The plus sign makes a run count once: "Greet_.Kit" becomes "greet-kit".
    static const QRegularExpression separators(QStringLiteral("[-_.]+"));
    return name.toLower().replace(separators, QStringLiteral("-"));
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray html_page(const QString& body) {
    return QStringLiteral("<!DOCTYPE html>\n<html><body>\n%1</body></html>\n").arg(body).toUtf8();
}

} // namespace

LocalPackageIndex::LocalPackageIndex(const QStringList& wheel_folders)
    : m_wheels([&wheel_folders] {
          // The project is the part of the file name before the first hyphen:
          // "tablekit-2.0-py3-none-any.whl" is filed under "tablekit". Wheels of one project from
          // several folders share one list, and QMap keeps the projects sorted.
          QMap<QString, QStringList> wheels;
          for (const QString& folder : wheel_folders) {
              for (const QFileInfo& wheel :
                   QDir(folder).entryInfoList({QStringLiteral("*.whl")}, QDir::Files))
                  wheels[normalised(wheel.fileName().section(QLatin1Char('-'), 0, 0))].append(
                      wheel.absoluteFilePath());
          }
          return wheels;
      }()),
      m_server([this](QTcpSocket* socket, const QByteArray&, const QString& path) { answer(socket, path); }) {
}

void LocalPackageIndex::answer(QTcpSocket* socket, const QString& path) const {
    // Dropping empty parts makes "/simple" and "/simple/" the same request.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts == QStringList{QStringLiteral("simple")}) {
        QString links;
        for (const QString& project : m_wheels.keys())
            links += QStringLiteral("<a href=\"%1/\">%1</a>\n").arg(project);
        LocalHttpServer::send(socket, "200 OK", "Content-Type: text/html\r\n", html_page(links));
        return;
    }
    // The requested name is normalised like the keys, so a client may spell the project with other
    // separators or capitals.
    if (parts.size() == 2 && parts[0] == QLatin1String("simple") && m_wheels.contains(normalised(parts[1]))) {
        QString links;
        for (const QString& wheel : m_wheels.value(normalised(parts[1]))) {
            const QString name = QFileInfo(wheel).fileName();
            // pip compares the download with this digest. It follows the "#", a part of the
            // address that clients do not send, so the request for the file carries just its name.
            const QByteArray digest = QCryptographicHash::hash(read_all(wheel), QCryptographicHash::Sha256);
            links += QStringLiteral("<a href=\"/files/%1#sha256=%2\">%1</a>\n")
                         .arg(name, QString::fromLatin1(digest.toHex()));
        }
        LocalHttpServer::send(socket, "200 OK", "Content-Type: text/html\r\n", html_page(links));
        return;
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("files")) {
        for (const QStringList& wheels : m_wheels) {
            for (const QString& wheel : wheels) {
                // Compares with the wheels found at construction and does not build a path from
                // the request. If two folders hold the same file name, the first match is served.
                if (QFileInfo(wheel).fileName() != parts[1]) continue;
                LocalHttpServer::send(socket, "200 OK", "Content-Type: application/octet-stream\r\n",
                                      read_all(wheel));
                return;
            }
        }
    }
    LocalHttpServer::send(socket, "404 Not Found", "Content-Type: text/plain\r\n", "not found\n");
}

// Returns the path of the new wheel, or an empty string on failure. Entries are named relative to
// the parent of package_dir, so ".../packages/greetkit/__init__.py" is stored as
// "greetkit/__init__.py"; a trailing slash on package_dir would lose that folder. Just .py files
// are packed, and RECORD lists a hash and size for each entry except itself.
QString make_fixture_wheel(const QString& package_dir, const QString& distribution, const QString& version,
                           const QString& out_dir) {
    // A wheel is a zip archive with the package and a small dist-info folder; Python's zipfile writes it.
    static const char script[] = R"(
import base64, hashlib, os, sys, zipfile
package_dir, distribution, version, out_dir = sys.argv[1:5]
stem = distribution.replace("-", "_")
info = f"{stem}-{version}.dist-info"
files = {}
top = os.path.dirname(package_dir)
for folder, _, names in os.walk(package_dir):
    for name in sorted(names):
        if name.endswith(".py"):
            path = os.path.join(folder, name)
            with open(path, "rb") as source:
                files[os.path.relpath(path, top).replace(os.sep, "/")] = source.read()
files[f"{info}/METADATA"] = f"Metadata-Version: 2.1\nName: {distribution}\nVersion: {version}\n".encode()
files[f"{info}/WHEEL"] = b"Wheel-Version: 1.0\nGenerator: tessellar-tests\nRoot-Is-Purelib: true\nTag: py3-none-any\n"
record = []
for name, data in files.items():
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    record.append(f"{name},sha256={digest},{len(data)}")
record.append(f"{info}/RECORD,,")
files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode()
wheel = os.path.join(out_dir, f"{stem}-{version}-py3-none-any.whl")
with zipfile.ZipFile(wheel, "w", zipfile.ZIP_DEFLATED) as archive:
    for name, data in files.items():
        archive.writestr(name, data)
print(wheel)
)";
    // The script opens the archive for writing but does not create its folder.
    QDir().mkpath(out_dir);
    QProcess python;
    // With -c, Python puts "-c" in sys.argv[0], so the four values after the script are items 1 to
    // 4.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script),
                                                      package_dir, distribution, version, out_dir});
    // A time-out after 30 seconds, a failed start and a script error all give the same empty
    // result.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) return {};
    // Trimming removes the line break that print adds after the path.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}
