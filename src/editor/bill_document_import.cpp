/*
 * Copies chosen files one at a time into the bill-documents folder under fresh names and adds a
 * link for each to the bill's list. importBillDocuments checks the data directory and the count;
 * copyOne then checks suffix, file kind, size and first bytes before prepareFolder touches the
 * disk, so a file refused by those checks creates no folder. Failure travels as text, and an empty
 * message means success at each level. Descriptors close themselves, but a half-written target has
 * to be unlinked explicitly.
 */
#include "bill_document_import.h"

#include "bill_document_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype maxBaseLength = 70;
constexpr mode_t ownerOnlyFile = 0600;
constexpr mode_t ownerOnlyFolder = 0700;

const QString tooMany = QStringLiteral("Keep up to 30 documents per bill.");
const QString tooLarge = QStringLiteral("Choose a document under 20 MB.");
const QString wrongType = QStringLiteral("Choose a PDF, PNG or JPEG file.");
const QString notAFile = QStringLiteral("Choose a saved PDF, PNG or JPEG file, not a folder, link or device.");
const QString noDataFolder =
    QStringLiteral("Documents cannot be kept while Tallowmere has no usable data folder. Nothing was added.");

// Gives, for example, "Could not open the document: Permission denied." Both places are filled in
// one call, so a percent sign in the first text is not taken for a place marker.
QString systemMessage(const QString &what, int error)
{
    return QStringLiteral("%1: %2.").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

// Closes a descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, the second time perhaps on a file opened since.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Leaves -1 behind, so the destructor does not close a descriptor the caller has already
    // closed.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Whether the file's first bytes are those of the type its suffix names: a
// renamed script or page is not kept as a document the desktop would open.
bool startsAsItsType(int fd, const QString &suffix)
{
    static const QByteArray pdf("%PDF-");
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpeg("\xFF\xD8\xFF", 3);
    // Any suffix other than pdf and png is held to the JPEG bytes, so a new kind in
    // billDocumentSuffixes() needs its own case here.
    const QByteArray &expected = suffix == QLatin1String("pdf") ? pdf : suffix == QLatin1String("png") ? png : jpeg;
    char first[8];
    ssize_t got = 0;
    do {
        // pread leaves the file offset at 0, so the copy loop in copyOne still begins with the
        // first byte.
        got = ::pread(fd, first, sizeof first, 0);
    } while (got < 0 && errno == EINTR);
    // A failed read gives -1 and a short file gives less than the marker's length, so both are
    // refused before the bytes are compared.
    return got >= expected.size() && QByteArrayView(first, expected.size()) == expected;
}

// The bill-documents folder, made owner-only; an existing entry of that name
// must be a real folder, not a link to somewhere else.
QString prepareFolder(const QString &dataDirectory)
{
    const QByteArray data = QFile::encodeName(dataDirectory);
    // An existing folder is fine. mkdir makes one level only, so the parent of the data directory
    // has to exist already.
    if (::mkdir(data.constData(), ownerOnlyFolder) != 0 && errno != EEXIST)
        return systemMessage(QStringLiteral("Could not create the data folder"), errno);
    const QByteArray folder = QFile::encodeName(QDir(dataDirectory).filePath(billDocumentsFolder));
    if (::mkdir(folder.constData(), ownerOnlyFolder) != 0 && errno != EEXIST)
        return systemMessage(QStringLiteral("Could not create the documents folder"), errno);
    struct stat status {};
    // lstat looks at the entry itself; stat would follow a link and report the folder behind it.
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return QStringLiteral("The documents folder in your data folder is not a folder. Move it aside and try again.");
    // The mask drops the file type and keeps the permission bits, so a folder found at 0755 is
    // tightened to 0700.
    if ((status.st_mode & 07777) != ownerOnlyFolder && ::chmod(folder.constData(), ownerOnlyFolder) != 0)
        return systemMessage(QStringLiteral("Could not protect the documents folder"), errno);
    return QString();
}

// Copies one file; the stored name on success, else the message in `issue`.
QString copyOne(const QString &dataDirectory, const QString &source, QString *issue)
{
    const QFileInfo chosen(source);
    const QString suffix = chosen.suffix().toLower();
    if (!billDocumentSuffixes().contains(suffix)) {
        *issue = wrongType;
        return QString();
    }
    // Opened once, without following a link and without waiting on a pipe;
    // every check below is made on this handle, so the file cannot be
    // swapped between the check and the copy.
    Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // With O_NOFOLLOW a link at the end of the path fails with ELOOP. A folder can be opened for
    // reading, so it is the S_ISREG check below that turns it away.
    if (in.get() < 0) {
        *issue = errno == ELOOP ? notAFile : systemMessage(QStringLiteral("Could not open the document"), errno);
        return QString();
    }
    struct stat status {};
    if (::fstat(in.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *issue = notAFile;
        return QString();
    }
    if (status.st_size > maxBillDocumentBytes) {
        *issue = tooLarge;
        return QString();
    }
    if (!startsAsItsType(in.get(), suffix)) {
        *issue = wrongType;
        return QString();
    }
    *issue = prepareFolder(dataDirectory);
    if (!issue->isEmpty())
        return QString();

    // The random UUID keeps two files both called bill.pdf apart. The cleaned base holds no slash
    // or dot, so "letter.march.PDF" ends as the UUID followed by "-letter-march.pdf".
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'-'
        + cleanDocumentBaseName(chosen.fileName()) + u'.' + suffix;
    const QString target = QDir(QDir(dataDirectory).filePath(billDocumentsFolder)).filePath(name);
    const QByteArray targetPath = QFile::encodeName(target);
    // O_EXCL fails on a name that is already there, so nothing is overwritten and the file
    // unlinked after a failure is one this call created.
    Descriptor out(::open(targetPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnlyFile));
    if (out.get() < 0) {
        *issue = systemMessage(QStringLiteral("Could not save the document"), errno);
        return QString();
    }
    // Callers build the message from errno before this runs, so the close and unlink here cannot
    // change the reported reason. The empty string it returns becomes copyOne's own result.
    auto abandon = [&](const QString &message) {
        ::close(out.release());
        ::unlink(targetPath.constData());
        *issue = message;
        return QString();
    };
    // A file that grows while it is copied is still held to the limit.
    char buffer[1 << 16];
    qint64 copied = 0;
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return abandon(systemMessage(QStringLiteral("Could not read the document"), errno));
        }
        if (got == 0)
            break;
        copied += got;
        // Counted before the write, so the target never grows past the limit.
        if (copied > maxBillDocumentBytes)
            return abandon(tooLarge);
        // write may take less than it was offered: after 40,000 of 65,536 bytes the next turn
        // offers the remaining 25,536.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.get(), buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return abandon(systemMessage(QStringLiteral("Could not save the document"), errno));
            }
            done += put;
        }
    }
    // A write error may surface only at fsync or close, so both must succeed before the name is
    // returned. When fsync fails, close is skipped and the destructor closes the file.
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0) {
        // Kept first, because unlink may set errno itself.
        const int error = errno;
        ::unlink(targetPath.constData());
        *issue = systemMessage(QStringLiteral("Could not save the document"), error);
        return QString();
    }
    return name;
}

} // namespace

QString cleanDocumentBaseName(const QString &fileName)
{
    static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9_-]"));
    QString base = QFileInfo(fileName).completeBaseName();
    base.replace(outside, QStringLiteral("-"));
    return base.left(maxBaseLength);
}

BillDocumentImport importBillDocuments(const QString &dataDirectory, QStringList paths, const QStringList &files)
{
    // Starts with the links the bill already has, so every early return hands them back along with
    // those added so far.
    BillDocumentImport result{std::move(paths), QString()};
    // A refused data folder arrives empty or relative; copying there would
    // leave the documents wherever Tallowmere was started from.
    if (!files.isEmpty() && !QDir::isAbsolutePath(dataDirectory)) {
        result.issue = noDataFolder;
        return result;
    }
    for (const QString &file : files) {
        // Checked before each copy: with 28 links and five chosen files, two are copied and linked
        // and the third stops the import.
        if (result.paths.size() >= maxBillDocuments) {
            result.issue = tooMany;
            return result;
        }
        QString issue;
        const QString name = copyOne(dataDirectory, file, &issue);
        if (!issue.isEmpty()) {
            result.issue = issue;
            return result;
        }
        result.paths.append(billDocumentsFolder + u'/' + name);
    }
    return result;
}
