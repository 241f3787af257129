// Importing statements: each file read on the thread pool, parsed by the
// engine and committed to the one bank account; then the refresh, the search
// for regular payments and the notice that sums it all up.

#include "store.h"

#include "dates.h"
#include "month_bounds.h"
#include "platform_words.h"
#include "statement_file.h"
#include "statement_import.h"
#include "store_detail.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

using namespace std::chrono_literals;
using namespace store_detail;

namespace {

// What the worker makes of one statement the engine has read.
struct PreparedCommit {
    QByteArray body;
    QString latestDate;
    std::optional<QString> accountEnding;
    std::optional<qint64> unreadAmounts;
};

} // namespace

QCoro::Task<> Store::importStatements(QList<QUrl> files)
{
    if (importing())
        co_return;
    if (files.isEmpty()) {
        setError(dropStatementsMessage());
        co_return;
    }
    std::vector<Item> bankAccounts;
    for (Item &account : items(QStringLiteral("account"))) {
        if (!account.funding_bill)
            bankAccounts.push_back(std::move(account));
    }
    if (bankAccounts.size() != 1 || !bankAccounts.front().id) {
        setError(QStringLiteral("Statements are saved to your one bank account. Keep exactly one bank "
                                "account in your accounts, then import again."));
        co_return;
    }
    const qint64 account = *bankAccounts.front().id;

    publishImporting(true);
    setError(QString());
    qint64 added = 0;
    qint64 duplicates = 0;
    QStringList failures;
    qsizetype failedFiles = 0;
    QString latestDate;
    // Statements go to the one bank account whatever they print; a file that
    // prints another account number than those saved before is named, as is
    // a file with amounts the reader could not place in any transaction.
    QStringList fileNotes;
    QStringList earlierEndings = snapshot() && snapshot()->statements
        ? savedAccountEndings(*snapshot()->statements, account)
        : QStringList();

    for (qsizetype i = 0; i < files.size(); ++i) {
        publishImportActivity(QStringLiteral("Reading file %1 of %2\u2026").arg(i + 1).arg(files.size()));
        const QUrl file = files.at(i);
        const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
        const QString name = file.isLocalFile() ? QFileInfo(path).fileName() : file.fileName();
        std::optional<QString> fileFailure;
        try {
            const std::optional<QString> endpoint = statementEndpoint(name);
            if (!endpoint)
                throw AppError(QStringLiteral("Use a PDF or CSV statement."));
            OwnedFuture<QByteArray> reading = offThread(this, [file] {
                StatementFile read = readStatementFile(file, maxStatementBytes);
                if (read.failure)
                    throw AppError(*read.failure);
                return statementReadBody(read.bytes);
            });
            const QByteArray readBody = co_await reading;
            const QByteArray statementReply = co_await call(*endpoint, readBody);
            OwnedFuture<PreparedCommit> preparing = offThread(this, [statementReply, account, name, path] {
                const ParsedStatement statement = decodeOrThrow<ParsedStatement>(statementReply);
                const CommitRows rows = commitRows(statement, account, name, path);
                if (rows.failure)
                    throw AppError(*rows.failure);
                return PreparedCommit{commitBodyText(rows, balanceAnchor(statement, account)), rows.latestDate,
                                      rows.accountEnding, statement.unread_amounts};
            });
            const PreparedCommit prepared = co_await preparing;
            const QByteArray commitReply = co_await call(QStringLiteral("statement-commit"), prepared.body);
            const Response reply = decodeOrThrow<Response>(commitReply);
            added += reply.added.value_or(0);
            duplicates += reply.duplicates.value_or(0);
            if (const std::optional<QString> note = otherAccountNote(name, prepared.accountEnding, earlierEndings))
                fileNotes.append(*note);
            if (const std::optional<QString> note = unreadAmountsNote(name, prepared.unreadAmounts))
                fileNotes.append(*note);
            if (prepared.accountEnding && !earlierEndings.contains(*prepared.accountEnding))
                earlierEndings.append(*prepared.accountEnding);
            if (prepared.latestDate > latestDate)
                latestDate = prepared.latestDate;
        } catch (...) {
            fileFailure = describeCaught();
        }
        if (fileFailure) {
            ++failedFiles;
            failures.append(name + QStringLiteral(": ") + *fileFailure);
        }
    }

    if (!latestDate.isEmpty())
        publishMonth(firstOfMonth(*dateFromIso(latestDate)));
    publishImportFeedbackPending(added > 0);

    const std::optional<QString> refreshFailure = co_await refreshAfterWrite();
    if (refreshFailure) {
        publishImportFeedbackPending(false);
        failures.append(QStringLiteral("Could not refresh the figures: ") + *refreshFailure);
    }

    std::optional<QString> discoveryFailure;
    try {
        const QJsonObject body{{QStringLiteral("account"), account}};
        const DiscoveredPlan found = co_await request<DiscoveredPlan>(QStringLiteral("discover-plan"), body);
        setCandidates(found.candidates);
        const std::optional<Item> primary = primaryAccount();
        m_discoveryPending = !candidates().empty() || !primary || !primary->balance;
    } catch (...) {
        discoveryFailure = describeCaught();
    }
    if (discoveryFailure)
        failures.append(QStringLiteral("Automatic plan: ") + *discoveryFailure);

    // When no file could be read or saved, the counts and the candidates of
    // an earlier run would only mislead: the notice says what failed.
    const bool everyFileFailed = failedFiles == files.size();
    setNotice(everyFileFailed ? failures.join(QLatin1Char('\n'))
                              : importNotice(added, duplicates, static_cast<qsizetype>(candidates().size()), failures,
                                             fileNotes));
    publishImporting(false);
    publishImportActivity(QString());
}

QCoro::Task<> Store::reviewImportedPlan()
{
    const std::optional<Item> primary = primaryAccount();
    if (!primary || !primary->id)
        co_return;
    std::optional<QString> failure;
    try {
        const QJsonObject body{{QStringLiteral("account"), *primary->id}};
        const DiscoveredPlan found = co_await request<DiscoveredPlan>(QStringLiteral("discover-plan"), body);
        setCandidates(found.candidates);
        setShowingDiscovery(true);
    } catch (...) {
        failure = describeCaught();
    }
    if (failure)
        setError(*failure);
}

void Store::dismissNotice()
{
    setNotice(QString());
    if (m_discoveryPending) {
        m_discoveryPending = false;
        QTimer::singleShot(250ms, this, [this] { setShowingDiscovery(true); });
    }
    if (importFeedbackPending()) {
        QTimer::singleShot(180ms, this, [this] {
            publishImportFeedbackPending(false);
            if (m_options.sound)
                m_options.sound->play(QStringLiteral("Glass"));
        });
    }
}
