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

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

using namespace std::chrono_literals;
using namespace store_detail;

namespace {

// What the worker makes of one statement the engine has read.
struct PreparedCommit {
    QByteArray body;
    // ISO date text, so plain string comparison puts dates in order.
    QString latestDate;
    std::optional<QString> accountEnding;
    std::optional<qint64> unreadAmounts;
};

// The time since the step's clock was last read; the next step starts now.
double elapsedMs(QElapsedTimer &step)
{
    // Read before the restart, which would zero it. Dividing nanoseconds by 1e6 keeps the
    // fraction: 1,500,000 ns gives 1.5 ms.
    const qint64 nanoseconds = step.nsecsElapsed();
    step.start();
    return double(nanoseconds) / 1e6;
}

} // namespace

// What the files read so far add up to.
struct Store::ImportTally {
    qint64 added = 0;
    qint64 duplicates = 0;
    QStringList failures;
    // Counted apart from the failure lines, because the refresh and the plan search add lines of
    // their own that belong to no file.
    qsizetype failedFiles = 0;
    // Stays empty until a committed file supplies a date; the displayed month moves only when it
    // is set.
    QString latestDate;
    // Statements go to the one bank account whatever they print; a file that
    // prints another account number than those saved before is named, as is
    // a file with amounts the reader could not place in any transaction.
    QStringList fileNotes;
    // Starts with the endings of the statements already saved and grows with each file, so a later
    // file is also compared with the earlier ones of the same run.
    QStringList earlierEndings;
};

// Picks the account from the records now held. On failure the error is already set, so the caller
// only has to stop.
std::optional<qint64> Store::importAccount()
{
    std::vector<Item> bankAccounts;
    for (Item &account : items(QStringLiteral("account"))) {
        if (!account.funding_bill)
            bankAccounts.push_back(std::move(account));
    }
    // The size is tested first, so front() is never called on an empty list.
    if (bankAccounts.size() != 1 || !bankAccounts.front().id) {
        setError(QStringLiteral("Statements are saved to your one bank account. Keep exactly one bank "
                                "account in your accounts, then import again."));
        return std::nullopt;
    }
    return *bankAccounts.front().id;
}

// Takes the tally by value and hands it back updated. A file's failure becomes a line in the tally
// instead of an exception, so the next file still runs; only the closing of the Store gets
// through.
QCoro::Task<Store::ImportTally> Store::importStatementFile(QUrl file, qint64 account, ImportTally tally)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const QString name = file.isLocalFile() ? QFileInfo(path).fileName() : file.fileName();
    std::optional<QString> fileFailure;
    try {
        const std::optional<QString> endpoint = statementEndpoint(name);
        if (!endpoint)
            throw AppError(QStringLiteral("Use a PDF or CSV statement."));
        QElapsedTimer step;
        step.start();
        // The job holds its own copy of the URL: a closing Store frees this coroutine's frame
        // while the job may still be running. An AppError thrown in the job surfaces at the
        // co_await below.
        OwnedFuture<QByteArray> reading = offThread(this, [file] {
            StatementFile read = readStatementFile(file, maxStatementBytes);
            if (read.failure)
                throw AppError(*read.failure);
            return statementReadBody(read.bytes);
        });
        const QByteArray readBody = co_await reading;
        // Added up over all files of the run, unlike the refresh and discovery times, which are
        // set once.
        m_importSteps.readFile += elapsedMs(step);
        const QByteArray statementReply = co_await call(*endpoint, readBody);
        m_importSteps.engineRead += elapsedMs(step);
        OwnedFuture<PreparedCommit> preparing = offThread(this, [statementReply, account, name, path] {
            const ParsedStatement statement = decodeOrThrow<ParsedStatement>(statementReply);
            const CommitRows rows = commitRows(statement, account, name, path);
            if (rows.failure)
                throw AppError(*rows.failure);
            return PreparedCommit{commitBodyText(rows, balanceAnchor(statement, account)), rows.latestDate,
                                  rows.accountEnding, statement.unread_amounts};
        });
        const PreparedCommit prepared = co_await preparing;
        m_importSteps.prepare += elapsedMs(step);
        const QByteArray commitReply = co_await call(QStringLiteral("statement-commit"), prepared.body);
        m_importSteps.commit += elapsedMs(step);
        // The tally's counts, notes and dates change only once this reply has decoded, so a file
        // that throws earlier leaves nothing but its failure line.
        const Response reply = decodeOrThrow<Response>(commitReply);
        tally.added += reply.added.value_or(0);
        tally.duplicates += reply.duplicates.value_or(0);
        if (const std::optional<QString> note = otherAccountNote(name, prepared.accountEnding, tally.earlierEndings))
            tally.fileNotes.append(*note);
        if (const std::optional<QString> note = unreadAmountsNote(name, prepared.unreadAmounts))
            tally.fileNotes.append(*note);
        // Appended after the note above is made; the other way round, the file would be compared
        // with its own ending.
        if (prepared.accountEnding && !tally.earlierEndings.contains(*prepared.accountEnding))
            tally.earlierEndings.append(*prepared.accountEnding);
        if (prepared.latestDate > tally.latestDate)
            tally.latestDate = prepared.latestDate;
    } catch (...) {
        // Rethrows when the Store is closing, which also ends the loop over the files.
        fileFailure = describeCaught();
    }
    if (fileFailure) {
        ++tally.failedFiles;
        tally.failures.append(name + QStringLiteral(": ") + *fileFailure);
    }
    co_return tally;
}

// Returns the failure's text for the notice and leaves the pending flag and the candidates as they
// were if the request fails.
QCoro::Task<std::optional<QString>> Store::discoverAfterImport(qint64 account)
{
    std::optional<QString> discoveryFailure;
    try {
        const QJsonObject body{{QStringLiteral("account"), account}};
        const DiscoveredPlan found = co_await request<DiscoveredPlan>(QStringLiteral("discover-plan"), body);
        setCandidates(found.candidates);
        const std::optional<Item> primary = primaryAccount();
        // Dismissing the notice opens the discovery view when there are candidates, or when the
        // primary account or its balance is missing. No candidates and a known balance give false.
        m_discoveryPending = !candidates().empty() || !primary || !primary->balance;
    } catch (...) {
        discoveryFailure = describeCaught();
    }
    co_return discoveryFailure;
}

QCoro::Task<> Store::importStatements(QList<QUrl> files)
{
    // The flag is raised below before the first co_await, so a second call made during an import
    // stops here.
    if (importing())
        co_return;
    if (files.isEmpty()) {
        setError(dropStatementsMessage());
        co_return;
    }
    const std::optional<qint64> account = importAccount();
    if (!account)
        co_return;

    publishImporting(true);
    setError(QString());
    m_importSteps = ImportSteps{};
    ImportTally tally;
    tally.earlierEndings = snapshot() && snapshot()->statements
        ? savedAccountEndings(*snapshot()->statements, *account)
        : QStringList();

    // Strictly one file at a time: each gets the tally its predecessor returned.
    for (qsizetype i = 0; i < files.size(); ++i) {
        publishImportActivity(QStringLiteral("Reading file %1 of %2\u2026").arg(i + 1).arg(files.size()));
        tally = co_await importStatementFile(files.at(i), *account, std::move(tally));
    }

    // Moved before the refresh, which reads the displayed month when it starts. A latest date of
    // 2024-03-17 shows March 2024.
    if (!tally.latestDate.isEmpty())
        publishMonth(firstOfMonth(*dateFromIso(tally.latestDate)));
    publishImportFeedbackPending(tally.added > 0);

    QElapsedTimer step;
    step.start();
    const std::optional<QString> refreshFailure = co_await refreshAfterWrite();
    m_importSteps.refresh = elapsedMs(step);
    if (refreshFailure) {
        publishImportFeedbackPending(false);
        tally.failures.append(QStringLiteral("Could not refresh the figures: ") + *refreshFailure);
    }

    // Runs even when the refresh failed. The clock was restarted by the reading above, so this
    // step's time excludes the refresh.
    const std::optional<QString> discoveryFailure = co_await discoverAfterImport(*account);
    m_importSteps.discover = elapsedMs(step);
    if (discoveryFailure)
        tally.failures.append(QStringLiteral("Automatic plan: ") + *discoveryFailure);

    // When no file could be read or saved, the counts and the candidates of
    // an earlier run would only mislead: the notice says what failed.
    const bool everyFileFailed = tally.failedFiles == files.size();
    // With two files both failed and a failed refresh there are three lines but two failed files,
    // so the plain list is still chosen.
    setNotice(everyFileFailed ? tally.failures.join(QLatin1Char('\n'))
                              : importNotice(tally.added, tally.duplicates, static_cast<qsizetype>(candidates().size()),
                                             tally.failures, tally.fileNotes));
    publishImporting(false);
    publishImportActivity(QString());
}

// Makes the same request as the search after an import, but opens the view at once and reports
// failure as an error. Without a saved primary account it does nothing.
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
    // Cleared before the timer fires, so dismissing again does not open the view a second time.
    // With the Store as context, the timer's call is dropped if the Store is destroyed first.
    if (m_discoveryPending) {
        m_discoveryPending = false;
        QTimer::singleShot(250ms, this, [this] { setShowingDiscovery(true); });
    }
    // When both are due, this shorter delay lets the feedback come before the discovery view.
    if (importFeedbackPending()) {
        QTimer::singleShot(180ms, this, [this] {
            publishImportFeedbackPending(false);
            if (m_options.sound)
                m_options.sound->play(QStringLiteral("Glass"));
        });
    }
}
