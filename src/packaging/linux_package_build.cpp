/*
 * Turns a built program into a .deb: it lays out the package tree in a temporary staging folder,
 * fills in the control fields that depend on that tree, and has dpkg-deb pack it. The work runs on
 * a private copy of the job, whose texts gain architecture, size and dependencies on the way, so
 * the order of the layout steps matters. Helpers report a failed file operation by throwing, while
 * results of child processes are returned and judged by the caller. The entry point turns
 * cancellation and standard exceptions into an outcome, with the steps so far kept in the result.
 */
#include "packaging/linux_package_build.h"

#include "app/atomic_write.h"
#include "platform/cancel_flag.h"
#include "platform/executable_search.h"
#include "platform/failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>

namespace {

constexpr int deb_probe_timeout_ms = 60 * 1000;
// Longer than for the other helper tools, since a single run examines every ELF file of the
// program.
constexpr int deb_shlibdeps_timeout_ms = 300 * 1000;

// Mode 0644, and 0755 for the one below. They are set explicitly because dpkg-deb packs the modes
// it finds in the tree, which would otherwise follow the umask of whoever builds.
constexpr QFileDevice::Permissions deb_file_mode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions deb_program_mode =
    deb_file_mode | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// Thrown where a step would begin once the build was cancelled.
struct DebCancelled {};

// The steps as they happen: kept for the result and told to the progress at once. No step begins
// after Cancel.
class DebSteps final {
  public:
    // Only references are kept, so the record, the progress function and the cancel pointer must
    // outlive this object.
    DebSteps(QString& record, const LinuxPackageProgress& progress, const std::shared_ptr<CancelFlag>& cancel)
        : m_record(record), m_progress(progress), m_cancel(cancel) {}
    void begin(const QString& step) {
        // Without a flag the build cannot be cancelled. The check covers the gaps between child
        // processes; a running one gets the same flag through its request.
        if (m_cancel && m_cancel->cancelled()) throw DebCancelled{};
        tell(step + QLatin1Char('\n'), true);
    }
    // Does not look at the cancel flag, so the outcome of a step that has already run is still
    // recorded.
    void note(const QString& text) { tell(text, false); }

  private:
    void tell(const QString& text, bool step) {
        m_record += text;
        if (m_progress) m_progress(text, step);
    }
    QString& m_record;
    const LinuxPackageProgress& m_progress;
    const std::shared_ptr<CancelFlag>& m_cancel;
};

[[noreturn]] void deb_fail(const QString& what, const QString& path) {
    throw os_failure(what, QDir::toNativeSeparators(path));
}

// mkpath also succeeds for a folder that exists, so callers may ask for the same one repeatedly.
void deb_make_folder(const QString& path) {
    if (!QDir().mkpath(path)) deb_fail(QStringLiteral("Could not create folder"), path);
    QFile::setPermissions(path, deb_program_mode);
}

void deb_write(const QString& path, const QString& text, QFileDevice::Permissions mode) {
    deb_make_folder(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The count is compared in UTF-8 bytes, not characters: "é" is one QChar but two bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        deb_fail(QStringLiteral("Could not write file"), path);
    file.close();
    file.setPermissions(mode);
}

void deb_copy_file(const QString& from, const QString& to, QFileDevice::Permissions mode) {
    deb_make_folder(QFileInfo(to).absolutePath());
    // QFile::copy refuses to overwrite, so the target must not exist yet; the fresh staging folder
    // sees to that.
    if (!QFile::copy(from, to)) deb_fail(QStringLiteral("Could not copy file"), from);
    QFile::setPermissions(to, mode);
}

// The program folder as it is: files with their modes, links still links (relative where they
// point inside the folder), empty folders too.
void deb_copy_tree(const QString& from, const QString& to) {
    deb_make_folder(to);
    const QDir source(from);
    // System is needed for links whose target is missing, which Qt lists only with it. Linked
    // folders are listed but not entered, so their contents are not copied twice.
    QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString target = QDir(to).filePath(source.relativeFilePath(entry.filePath()));
        // Has to come before isDir, which follows links and would turn a link to a folder into an
        // empty folder.
        if (entry.isSymLink()) {
            // Qt gives the target as an absolute path, which names the build folder and not the
            // installed place. Within /b/Demo, a link lib/a.so to /b/Demo/lib/a.so.1 is therefore
            // rewritten as "a.so.1".
            const QString pointed = entry.symLinkTarget();
            const QString relative = QDir::cleanPath(entry.absolutePath()) == QDir::cleanPath(from) ||
                                             pointed.startsWith(QDir::cleanPath(from) + QLatin1Char('/'))
                                         ? QDir(entry.absolutePath()).relativeFilePath(pointed)
                                         : pointed;
            deb_make_folder(QFileInfo(target).absolutePath());
            if (!QFile::link(relative, target)) deb_fail(QStringLiteral("Could not create link"), target);
        } else if (entry.isDir()) {
            deb_make_folder(target);
        } else {
            // The file's own mode is passed on, so the executables in the program folder stay
            // executable.
            deb_copy_file(entry.filePath(), target, QFile::permissions(entry.filePath()));
        }
    }
}

bool deb_is_elf(const QString& path) {
    QFile file(path);
    // The literal is split because "E" is a hex digit and would be read as part of the \x7f
    // escape. A file that is too short or cannot be opened counts as no ELF file.
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("\x7f"
                                                                               "ELF");
}

// Does not judge the result: callers must test both the outcome and the exit code, since a process
// that ran properly may still report failure.
ChildProcessResult deb_run(const QString& program, const QStringList& arguments, const QString& folder,
                           const LinuxPackageJob& job, int timeout_ms) {
    const QProcessEnvironment& environment = job.environment;
    ChildProcessRequest request;
    request.cancel = job.cancel;
    request.program = program;
    request.arguments = arguments;
    request.working_dir = folder;
    request.environment = environment;
    request.timeout_ms = timeout_ms;
    return run_child_process(request);
}

// Searches the PATH of the job's environment, the one the tool will also run in. An empty result
// means the tool was not found.
QString deb_tool(const QString& name, const QProcessEnvironment& environment) {
    return find_executable_on_path(name, environment, OsFamily::linux_other);
}

// A missing, failing or silent dpkg is no error; the build machine's CPU decides instead. A cancel
// during the question ends here in the same way and takes effect at the next begin.
QString deb_architecture(const LinuxPackageJob& job, DebSteps& steps) {
    const QString dpkg = deb_tool(QStringLiteral("dpkg"), job.environment);
    if (!dpkg.isEmpty()) {
        const ChildProcessResult asked =
            deb_run(dpkg, {QStringLiteral("--print-architecture")}, {}, job, deb_probe_timeout_ms);
        const QString answer = asked.standard_output.trimmed();
        if (asked.outcome == ChildOutcome::ok && asked.exit_code == 0 && !answer.isEmpty()) {
            steps.note(QStringLiteral("Architecture: %1\n").arg(answer));
            return answer;
        }
    }
    const QString guessed = build_machine_architecture();
    steps.note(QStringLiteral("Architecture: %1 (dpkg gave none; taken from this machine)\n").arg(guessed));
    return guessed;
}

// The libraries the program's ELF files need that it does not carry itself, as dpkg-shlibdeps
// names their packages; the C library alone when it cannot tell. The package's DEBIAN folder must
// exist by now: by it dpkg-shlibdeps knows the tree as the package's own and finds the libraries the
// program carries there, in its folders as installed (-l/opt/...), instead of looking up the
// system's copies of them, which cost a search of dpkg's database each and are no dependency.
QString deb_depends(const QString& work, const QString& root, const LinuxPackageJob& job, DebSteps& steps) {
    const QString fallback = QStringLiteral("libc6");
    const QString shlibdeps = deb_tool(QStringLiteral("dpkg-shlibdeps"), job.environment);
    if (shlibdeps.isEmpty()) {
        steps.note(QStringLiteral("Depends: %1 (dpkg-shlibdeps was not found, so only the C library is "
                                  "named)\n")
                       .arg(fallback));
        return fallback;
    }
    QStringList private_folders;
    QStringList binaries;
    // Links are left out so that a library reachable by several names is examined once.
    QDirIterator files(root + QStringLiteral("/opt"), QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!deb_is_elf(file)) continue;
        // Relative to the working folder the tool is started in, for example
        // "debian/demo/opt/demo/lib/a.so".
        binaries << QDir(work).relativeFilePath(file);
        // The folder as it will be once installed: {root}/opt/demo/lib/a.so gives
        // "-l/opt/demo/lib".
        const QString folder =
            QStringLiteral("-l/") + QDir(root).relativeFilePath(QFileInfo(file).absolutePath());
        if (!private_folders.contains(folder)) private_folders << folder;
    }
    if (binaries.isEmpty()) {
        steps.note(QStringLiteral("Depends: none (the program holds no compiled files)\n"));
        // An empty value makes debian_control_text leave the Depends field out.
        return {};
    }
    steps.begin(QStringLiteral("Finding library dependencies (dpkg-shlibdeps)\u2026"));
    // dpkg-shlibdeps reads the names of the source and binary package from debian/control.
    deb_write(QDir(work).filePath(QStringLiteral("debian/control")),
              QStringLiteral("Source: %1\n\nPackage: %1\nArchitecture: any\n").arg(job.texts.package),
              deb_file_mode);
    // -O sends the answer to standard output, where it is parsed below, instead of to a substvars
    // file. -x keeps the package from depending on itself.
    const ChildProcessResult found =
        deb_run(shlibdeps,
                QStringList{QStringLiteral("-O"), QStringLiteral("--ignore-missing-info"),
                            QStringLiteral("-x") + job.texts.package} +
                    private_folders + binaries,
                work, job, deb_shlibdeps_timeout_ms);
    const QString depends = shlibs_depends_value(found.standard_output);
    if (found.outcome == ChildOutcome::ok && found.exit_code == 0 && !depends.isEmpty()) {
        steps.note(QStringLiteral("Depends: %1 (from dpkg-shlibdeps)\n").arg(depends));
        return depends;
    }
    // If the tool ran, the last line of its error output serves as the reason; if it could not run
    // to its end, the runner's own message does.
    const QString reason = found.outcome == ChildOutcome::ok
                               ? found.standard_error.trimmed().section(QLatin1Char('\n'), -1)
                               : found.error_message;
    steps.note(QStringLiteral("Depends: %1 (dpkg-shlibdeps could not tell: %2)\n").arg(fallback, reason));
    return fallback;
}

// As dpkg-gencontrol counts: each file's size in KiB rounded up, one for each folder and link.
// Measured before DEBIAN is made, which does not count.
qint64 deb_installed_size_kib(const QString& root) {
    qint64 total = 0;
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // 1024 bytes count as 1 and 1025 as 2, since (1025 + 1023) / 1024 is 2. The link test is
        // needed because isFile follows links and would count the target's size.
        total += entry.isFile() && !entry.isSymLink() ? (entry.size() + 1023) / 1024 : 1;
    }
    return total;
}

void deb_write_changelog(const QString& path, const LinuxPackageJob& job) {
    deb_write(path, changelog_text(job.texts), deb_file_mode);
    const QString gzip = deb_tool(QStringLiteral("gzip"), job.environment);
    // Unlike dpkg and dpkg-shlibdeps, gzip has no fallback: without it the whole build fails.
    if (gzip.isEmpty())
        throw OperationFailure(QStringLiteral("FileNotFoundError"), QStringLiteral("gzip was not found."));
    // gzip replaces the file with changelog.gz. The n option leaves name and time out of the
    // header, so equal text packs to equal bytes.
    const ChildProcessResult packed =
        deb_run(gzip, {QStringLiteral("-9n"), path}, {}, job, deb_probe_timeout_ms);
    if (packed.outcome != ChildOutcome::ok || packed.exit_code != 0)
        deb_fail(QStringLiteral("Could not compress file"), path);
}

// The tree under {work}/debian/{package}, where dpkg-shlibdeps expects a package's files.
QString deb_lay_out(const QString& work, LinuxPackageJob& job, DebSteps& steps) {
    // A reference into the caller's job: the architecture set below is later read for the
    // package's file name.
    LinuxPackageTexts& texts = job.texts;
    const QString root = QDir(work).filePath(QStringLiteral("debian/") + texts.package);
    const QString program_folder = root + QStringLiteral("/opt/") + texts.package;
    steps.begin(QStringLiteral("Copying the program\u2026"));
    // A single file is renamed to texts.executable, the name the launcher starts. A folder is
    // copied unchanged, so it must already hold the executable under that name.
    if (job.program_is_folder)
        deb_copy_tree(job.program_path, program_folder);
    else
        deb_copy_file(job.program_path, QDir(program_folder).filePath(texts.executable),
                      QFile::permissions(job.program_path));
    steps.note(QStringLiteral("Program copied to /opt/%1\n").arg(texts.package));

    deb_write(root + QStringLiteral("/usr/bin/") + texts.package, launcher_script_text(texts),
              deb_program_mode);
    deb_write(root + QStringLiteral("/usr/share/applications/%1.desktop").arg(texts.package),
              desktop_entry_text(texts), deb_file_mode);
    // The icon is optional: an empty path or a missing file is passed over.
    if (QFileInfo(job.icon_path).isFile())
        deb_copy_file(job.icon_path,
                      root +
                          QStringLiteral("/usr/share/icons/hicolor/256x256/apps/%1.png").arg(texts.package),
                      deb_file_mode);
    const QString documents = root + QStringLiteral("/usr/share/doc/") + texts.package;
    deb_write(documents + QStringLiteral("/copyright"), copyright_text(texts), deb_file_mode);
    deb_write_changelog(documents + QStringLiteral("/changelog"), job);
    deb_write(root + QStringLiteral("/usr/share/lintian/overrides/") + texts.package,
              lintian_overrides_text(texts), deb_file_mode);
    steps.note(
        QStringLiteral("Launcher /usr/bin/%1, menu entry, icon and documents written\n").arg(texts.package));

    // Measured only now that the program and its documents are in place, with the changelog
    // already compressed, so the size counts what will be installed.
    texts.architecture = deb_architecture(job, steps);
    texts.installed_size_kib = deb_installed_size_kib(root);
    deb_make_folder(root + QStringLiteral("/DEBIAN"));
    texts.depends = deb_depends(work, root, job, steps);
    steps.note(QStringLiteral("Installed-Size: %1 KiB\n").arg(texts.installed_size_kib));
    // Written last, because the text includes the architecture, size and dependencies found just
    // above.
    deb_write(root + QStringLiteral("/DEBIAN/control"), debian_control_text(texts), deb_file_mode);
    return root;
}

} // namespace

QString shlibs_depends_value(const QString& output) {
    const QString key = QStringLiteral("shlibs:Depends=");
    // Takes the first line with the key: "shlibs:Depends=libc6, zlib1g" gives "libc6, zlib1g".
    // Lines for other fields are passed over.
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed();
    return {};
}

LinuxPackageResult make_linux_package(const LinuxPackageJob& given, const LinuxPackageProgress& progress) {
    LinuxPackageResult result;
    LinuxPackageJob job = given;
    DebSteps steps(result.steps, progress, job.cancel);
    try {
        if (!QDir().mkpath(job.output_folder))
            deb_fail(QStringLiteral("Could not create folder"), job.output_folder);
        // Removed with all its contents when the try block is left, whether normally or by an
        // exception.
        QTemporaryDir work(QDir(job.output_folder).filePath(QStringLiteral("staging-XXXXXX")));
        if (!work.isValid()) deb_fail(QStringLiteral("Could not create folder"), work.path());
        const QString root = deb_lay_out(work.path(), job, steps);
        // Can be formed only after the layout, which fills in the architecture.
        const QString package = linux_package_file_path(job.output_folder, job.texts.package,
                                                        job.texts.version, job.texts.architecture);
        // dpkg-deb writes under a temporary name, so an unfinished package never bears the final
        // one and an earlier package stays until its replacement is complete.
        const QString partial = package + QStringLiteral(".tmp");
        QFile::remove(partial);
        // --root-owner-group records the files as owned by root, although an ordinary user builds
        // the package.
        const QStringList arguments = QStringList{QStringLiteral("--root-owner-group")} +
                                      LINUX_PACKAGE_COMPRESSION +
                                      QStringList{QStringLiteral("--build"), root, partial};
        steps.begin(QStringLiteral("Building the package (dpkg-deb)\u2026"));
        steps.note(QStringLiteral("%1 %2\n\n").arg(job.dpkg_deb, arguments.join(QLatin1Char(' '))));
        result.build = deb_run(job.dpkg_deb, arguments, {}, job, LINUX_PACKAGE_TIMEOUT_MS);
        // An outcome of ok says only that dpkg-deb ran to its end. With a non-zero exit code
        // package_path stays unset, so callers must look at that too.
        result.outcome = result.build.outcome;
        result.error = result.build.error_message;
        if (result.build.outcome == ChildOutcome::ok && result.build.exit_code == 0 &&
            QFileInfo(partial).isFile()) {
            std::error_code failed;
            // Replaces an existing package of the same name, which QFile::rename would refuse to
            // do. Both names lie in one folder, so nothing is copied.
            std::filesystem::rename(partial.toStdString(), package.toStdString(), failed);
            if (failed) deb_fail(QStringLiteral("Could not rename file"), partial);
            result.package_path = package;
        } else {
            QFile::remove(partial);
        }
    } catch (const DebCancelled&) {
        // DebCancelled is no std::exception, so it needs this handler of its own; the handler
        // below would let it escape.
        result.outcome = ChildOutcome::cancelled;
    } catch (const std::exception& failure) {
        result.outcome = ChildOutcome::error;
        result.error = describe_failure(failure).message;
    }
    return result;
}
