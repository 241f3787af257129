#pragma once

// "Letters, invoices & notes" of a bill: chosen files are copied into the
// data directory and linked, each link opens the kept copy or is unlinked,
// and the bill's supplier notes are edited below the list. Nothing here
// saves: the editor's next save sends the links and notes with the record.

#include <QStringList>
#include <QWidget>

#include <functional>

class Disclosure;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

struct BillDocumentsHooks {
    // The files the user chose; empty when cancelled.
    std::function<QStringList(QWidget *parent)> chooseFiles;
    // Hands a checked absolute path to the desktop.
    std::function<void(const QString &path)> openFile;
};

class BillDocumentsSection : public QWidget
{
    Q_OBJECT

public:
    BillDocumentsSection(QString dataDirectory, BillDocumentsHooks hooks, QWidget *parent = nullptr);

    void setPaths(const QStringList &paths);
    const QStringList &paths() const { return m_paths; }
    void setNotes(const QString &notes);
    const QString &issue() const { return m_issue; }
    Disclosure *disclosure() const { return m_disclosure; }

    // Imports files as if chosen.
    void addFiles(const QStringList &files);
    // Opens the stored document when its path is a safe one; nothing otherwise.
    void openDocument(const QString &storedPath);

Q_SIGNALS:
    void pathsEdited(const QStringList &paths);
    void notesEdited(const QString &notes);

private:
    void rebuildRows();

    QString m_dataDirectory;
    BillDocumentsHooks m_hooks;
    QStringList m_paths;
    QString m_issue;
    Disclosure *m_disclosure;
    QVBoxLayout *m_rows;
    QPlainTextEdit *m_notes;
    QLabel *m_issueLabel;
};
