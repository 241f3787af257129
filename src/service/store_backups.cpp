// Backups: the engine's local backup and its check in a separate copy, and
// the complete portable backup the engine program exports with the
// household's preferences.

#include "store.h"

#include "dates.h"
#include "store_detail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QStringDecoder>
#include <QUuid>


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace store_detail;

namespace {

// How long a closing Store lets a backup being written finish.
constexpr std::chrono::milliseconds backupFinishOnClosing{60'000};

// A backup file name from the engine is joined to the backups folder, so it
// must be a plain name that cannot point anywhere else.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

} // namespace

QString backupProgramMessage(const QByteArray &output)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(output);
    if (decoder.hasError())
        text.clear();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return QStringLiteral("The export could not be completed.");
    return lines.last();
}

bool Store::beginBackup(const QString &activity)
{
    if (backupBusy())
        return false;
    publishBackup(activity, QString(), false, std::nullopt);
    return true;
}

void Store::finishBackup(const QString &message, std::optional<QString> path)
{
    const QString time = QLocale().toString(now().time(), QLocale::ShortFormat);
    publishBackup(QString(), message + QStringLiteral(" \u00B7 ") + time, false, std::move(path));
}

void Store::failBackup(const QString &message)
{
    publishBackup(QString(), message, true, std::nullopt);
}

QString Store::backupsFolder() const
{
    if (m_dataDirectory.problem)
        throw AppError(*m_dataDirectory.problem);
    return m_dataDirectory.path + QStringLiteral("/backups");
}

QCoro::Task<> Store::backup()
{
    if (!beginBackup(QStringLiteral("Creating your local records backup\u2026")))
        co_return;
    std::optional<QString> failure;
    std::optional<QString> path;
    try {
        const Response reply = co_await request<Response>(QStringLiteral("backup"), QJsonObject());
        if (!reply.file)
            throw AppError(QStringLiteral("The backup service did not return a saved file."));
        const QString candidate = backupsFolder() + QLatin1Char('/') + *reply.file;
        if (!isPlainFileName(*reply.file) || !QFileInfo(candidate).isFile())
            throw AppError(QStringLiteral("The backup file could not be found after saving. Please try again."));
        path = candidate;
    } catch (...) {
        failure = describeCaught();
    }
    if (failure)
        failBackup(*failure);
    else
        finishBackup(QStringLiteral("Local backup saved and verified"), path);
}

QCoro::Task<> Store::verify()
{
    if (!beginBackup(QStringLiteral("Checking your latest backup in a separate copy\u2026")))
        co_return;
    std::optional<QString> failure;
    std::optional<QString> path;
    try {
        const Response reply = co_await request<Response>(QStringLiteral("test-restore"), QJsonObject());
        // Only a check that ran and failed says so; when the engine could not
        // carry the check out (no room for its private copy), its own words
        // say why, and the backup itself is not blamed.
        if (reply.result != QLatin1String("ok")) {
            if (reply.result && *reply.result != QLatin1String("failed") && reply.text && !reply.text->isEmpty())
                throw AppError(*reply.text);
            throw AppError(QStringLiteral("The backup did not pass its integrity check."));
        }
        // Shown, not opened, so a name that is not plain is simply not shown.
        if (reply.file && isPlainFileName(*reply.file))
            path = backupsFolder() + QLatin1Char('/') + *reply.file;
    } catch (...) {
        failure = describeCaught();
    }
    if (failure)
        failBackup(*failure);
    else
        finishBackup(QStringLiteral("Backup checked successfully \u00B7 your records are unchanged"), path);
}

QString Store::writePreferencesSnapshot()
{
    QVariantMap values;
    if (m_options.preferences) {
        values = m_options.preferences();
    } else {
        // The household's own preferences, never another household's. The
        // window's settings object for this file shares its unsaved changes
        // with this one, so the latest choices are included.
        const QSettings settings(householdPreferencesFile(m_dataDirectory.path), QSettings::IniFormat);
        for (const QString &key : settings.allKeys())
            values.insert(key, settings.value(key));
    }
    // JSON of our own: {"format": "tallowmere-preferences", "version": 1,
    // "values": {key: value}}, restored by writing each value back to the
    // household's preferences file.
    const QJsonObject document{
        {QStringLiteral("format"), QStringLiteral("tallowmere-preferences")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("values"), QJsonObject::fromVariantMap(values)},
    };
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);

    const QString path = QDir::tempPath() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    // Created exclusively and readable by the user alone: the settings are
    // the household's own.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw AppError(QStringLiteral("Your settings could not be prepared for the backup."));
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw AppError(QStringLiteral("Your settings could not be prepared for the backup."));
    }
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(QStringLiteral("Your settings could not be prepared for the backup."));
    return path;
}

QCoro::Task<> Store::runBackupProgram(QString destination, QString preferencesPath)
{
    QProcess program;
    program.setProgram(m_engineExecutable);
    program.setArguments({QStringLiteral("export"), QStringLiteral("--app"), m_applicationDirectory,
                          QStringLiteral("--data"), m_dataDirectory.path, QStringLiteral("--destination"),
                          destination, QStringLiteral("--prefs"), preferencesPath});
    program.setProcessEnvironment(m_options.environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start();
    if (!program.waitForStarted(5000)) {
        throw AppError(QStringLiteral("The backup program could not be started: %1").arg(program.errorString()));
    }
    // QProcess keeps reading the pipe into its own buffer while this waits,
    // so a program that prints a lot never stalls on a full pipe.
    if (program.state() != QProcess::NotRunning) {
        try {
            co_await OwnedProcessEnd(this, program, std::chrono::milliseconds(-1));
        } catch (const StoreClosing &) {
            // Quitting while a backup is written: it is let finish rather
            // than cut off, half written, where the user chose to save it.
            program.waitForFinished(int(backupFinishOnClosing.count()));
            throw;
        }
    }
    const QByteArray output = program.readAll();
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        throw AppError(backupProgramMessage(output));
}

QCoro::Task<> Store::exportPortableBackup()
{
    if (!beginBackup(QStringLiteral("Choosing where to save the complete backup\u2026")))
        co_return;
    std::optional<QString> destination;
    if (m_options.saveDialog) {
        destination = m_options.saveDialog->chooseDestination(
            QStringLiteral("Export complete Tallowmere backup"),
            QStringLiteral("Tallowmere Backup ") + iso(now().date()) + QStringLiteral(".zip"));
    }
    if (!destination || destination->isEmpty()) {
        // A cancelled export leaves no outcome: the earlier one stays cleared.
        publishBackupActivity(QString());
        co_return;
    }
    publishBackupActivity(QStringLiteral("Creating and verifying your complete backup\u2026"));
    co_await OwnedPause(this, 0ms);

    std::optional<QString> failure;
    QString preferencesPath;
    try {
        if (m_dataDirectory.problem)
            throw AppError(*m_dataDirectory.problem);
        preferencesPath = writePreferencesSnapshot();
    } catch (...) {
        failure = describeCaught();
    }
    if (!failure) {
        try {
            co_await runBackupProgram(*destination, preferencesPath);
        } catch (const StoreClosing &) {
            QFile::remove(preferencesPath);
            throw;
        } catch (...) {
            failure = describeCaught();
        }
        QFile::remove(preferencesPath);
    }
    if (failure)
        failBackup(*failure);
    else
        finishBackup(QStringLiteral("Complete backup saved and verified"), destination);
}

void Store::showLastBackup()
{
    if (lastBackupPath() && m_options.revealer)
        m_options.revealer->reveal(*lastBackupPath());
}
