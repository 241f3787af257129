#include "http/backup_routes.h"

#include "backups/local_backup.h"
#include "http/engine_context.h"
#include "process/engine_log.h"
#include "records_json.h"

#include <QFileInfo>

namespace {

QString backupsDirOf(EngineContext &context)
{
    return QFileInfo(context.storage().path()).absolutePath() + QStringLiteral("/backups");
}

} // namespace

Reply backupRoute(const Request &request, EngineContext &context)
{
    Response response;
    try {
        response.file = makeLocalBackup(context.storage().path(), backupsDirOf(context), request.now);
    } catch (const BackupError &error) {
        logLine(QStringLiteral("backup failed: %1").arg(QString::fromLatin1(error.what())));
        switch (error.cause) {
        case BackupError::Cause::recordsDamaged:
            // The application explains this cause and names the newest backup.
            return errorReply(500, QStringLiteral("The backup could not be saved because your records file is "
                                                  "damaged. Nothing was changed."),
                              QString::fromUtf8(ReplyText::damagedCause));
        case BackupError::Cause::diskFull:
            throw RequestError(500, QStringLiteral("The backup could not be saved because the disk is full. Free "
                                                   "some space, then try again."));
        case BackupError::Cause::notWritable:
            throw RequestError(500, QStringLiteral("The backup could not be saved because the backups folder "
                                                   "cannot be written to. Check that your user can write to it, "
                                                   "then try again."));
        case BackupError::Cause::other:
            break;
        }
        throw RequestError(500, QStringLiteral("The backup could not be saved. Nothing was changed. Please try "
                                               "again."));
    }
    return jsonReply(toJson(response));
}

Reply testRestoreRoute(const Request &request, EngineContext &context)
{
    const std::optional<RestoreCheck> check = checkNewestBackup(backupsDirOf(context), request.today);
    if (!check)
        throw RequestError(404, QStringLiteral("There is no local backup to check yet. Create one first."));
    Response response;
    response.file = check->file;
    response.result = !check->problem ? QStringLiteral("ok")
        : check->checked                 ? QStringLiteral("failed")
                                         : QStringLiteral("not-checked");
    response.text = check->problem;
    if (check->problem && check->checked)
        logLine(QStringLiteral("test-restore: the newest backup failed its check"));
    else if (check->problem)
        logLine(QStringLiteral("test-restore: the newest backup could not be checked"));
    return jsonReply(toJson(response));
}
