/*
 * Builds the documents part of the bill form and keeps m_paths, the list of links, in step with
 * the rows on screen. Adding, unlinking and typing update the widget and then emit pathsEdited or
 * notesEdited, while setPaths and setNotes load values without emitting, so filling the form does
 * not look like an edit. addFiles leaves the copying and its limits to importBillDocuments and
 * shows the message that comes back. rebuildRows makes the rows anew from m_paths, so it has to
 * follow each change to that list.
 */
#include "bill_documents_section.h"

#include "bill_document_import.h"
#include "bill_document_paths.h"
#include "context_help.h"
#include "disclosure.h"
#include "editor_look.h"
#include "middle_elided.h"
#include "platform_words.h"
#include "saved_documents.h"
#include "shell_look.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A kept document's name as a button: cut in the middle to the room its row
// gives it (the whole name in the tooltip), so a long name never widens the
// form past the sheet.
class DocumentNameButton : public QPushButton
{
public:
    // Styling comes before refit, which measures with the button's font and icon size. The
    // accessible name stays whole, since the visible text may be cut.
    explicit DocumentNameButton(const QString &name) : m_name(name)
    {
        styleEditorTextButton(this, QStringLiteral("doc.text"), 13, qColor(palette::green));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAccessibleName(name);
        refit();
    }

    // Asks for the width of the whole name, not of the text now shown. Measured from the cut text,
    // a button once made narrow would not ask to grow again.
    QSize sizeHint() const override
    {
        return {chrome() + QFontMetrics(font()).horizontalAdvance(m_name), QPushButton::sizeHint().height()};
    }

    // Room for a short cut name is the least width, so the layout can squeeze a long one instead
    // of widening the form.
    QSize minimumSizeHint() const override
    {
        return {chrome() + QFontMetrics(font()).horizontalAdvance(QStringLiteral("Bill….pdf")),
                QPushButton::minimumSizeHint().height()};
    }

protected:
    // Refitting changes the text but not the wanted width, which sizeHint takes from m_name, so a
    // resize does not set off another one.
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        refit();
    }

private:
    // The icon, its gap, the padding and the border around the text.
    int chrome() const { return iconSize().width() + 4 + 2 * (4 + 2) + 4; }

    // Were the icon 13 wide, chrome() would be 33 and a button 200 wide would leave 167 for the
    // name.
    void refit()
    {
        const MiddleElided fitted = middleElided(m_name, font(), width() - chrome());
        // A single & would be read as a keyboard shortcut marker. It is doubled after the cut, so
        // the name is measured with its real characters.
        setText(QString(fitted.shown).replace(u'&', QStringLiteral("&&")));
        setToolTip(fitted.toolTip);
    }

    QString m_name;
};

} // namespace

BillDocumentsSection::BillDocumentsSection(QString dataDirectory, BillDocumentsHooks hooks, QWidget *parent)
    : QWidget(parent), m_dataDirectory(std::move(dataDirectory)), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("billDocuments"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_disclosure = new Disclosure(QStringLiteral("Letters, invoices & notes"), this);
    m_disclosure->setObjectName(QStringLiteral("documentsDisclosure"));
    outer->addWidget(m_disclosure);
    // Everything below goes into the disclosure's own layout, which gives the parentless widgets
    // their parent and hides them while it is closed.
    QVBoxLayout *column = m_disclosure->content();

    auto *heading = new QHBoxLayout;
    // The line takes the row's room, so it is never squeezed onto two lines
    // by a stretch beside it.
    heading->addWidget(formText(QStringLiteral("Keep the evidence with the bill."), 13, QFont::DemiBold), 1);
    heading->addWidget(new ContextHelp(QStringLiteral("documents")));
    column->addLayout(heading);
    column->addWidget(formText(withPlatformWords(QStringLiteral(
                                   "Save a PDF or image from a letter or email. Files are copied to this app’s storage "
                                   "on your Mac; adding one here does not read transactions or mark a bill paid.")),
                               12));

    auto *add = editorBorderedButton(QStringLiteral("Add a bill document"), QStringLiteral("paperclip"));
    add->setObjectName(QStringLiteral("addDocumentButton"));
    column->addWidget(add, 0, Qt::AlignLeft);
    // A cancelled choice gives an empty list; importing that keeps the links as they are and
    // clears an earlier message.
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_hooks.chooseFiles)
            addFiles(m_hooks.chooseFiles(this));
    });

    // The rows have a host of their own, so rebuildRows can empty m_rows without touching the
    // button above or the notes below.
    auto *rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    column->addWidget(rowsHost);

    column->addWidget(formText(QStringLiteral("Supplier notes, reminders or where you found the bill"), 12,
                               QFont::DemiBold));
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("documentNotes"));
    m_notes->setFixedHeight(70);
    // Tab moves on to the next control instead of being typed into the notes.
    m_notes->setTabChangesFocus(true);
    m_notes->setFont(uiFont(13));
    styleWhiteTextArea(m_notes);
    column->addWidget(m_notes);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT notesEdited(m_notes->toPlainText()); });

    column->addWidget(formText(
        withPlatformWords(QStringLiteral(
            "Save the bill to keep these links. Local Backup saves records; Export complete app & records also "
            "includes these documents. Unlink removes the reference, keeping the saved file on your Mac.")),
        11));
    m_issueLabel = formText(QString(), 12, QFont::Normal, TextRole::Warning);
    m_issueLabel->setObjectName(QStringLiteral("documentIssue"));
    m_issueLabel->hide();
    column->addWidget(m_issueLabel);
}

void BillDocumentsSection::setPaths(const QStringList &paths)
{
    m_paths = paths;
    rebuildRows();
}

void BillDocumentsSection::setNotes(const QString &notes)
{
    // Setting the same text again would still reset the cursor and the undo history.
    if (m_notes->toPlainText() == notes)
        return;
    // Holds back textChanged, which the constructor forwards as notesEdited.
    const QSignalBlocker quiet(m_notes);
    m_notes->setPlainText(notes);
}

void BillDocumentsSection::addFiles(const QStringList &files)
{
    const BillDocumentImport result = importBillDocuments(m_dataDirectory, m_paths, files);
    m_issue = result.issue;
    m_issueLabel->setText(m_issue);
    m_issueLabel->setVisible(!m_issue.isEmpty());
    // Links and a message can arrive together: with three files and an unusable second one, the
    // first is linked and reported although the import stopped.
    if (result.paths != m_paths) {
        m_paths = result.paths;
        rebuildRows();
        Q_EMIT pathsEdited(m_paths);
    }
}

void BillDocumentsSection::openDocument(const QString &storedPath)
{
    // The stored path is checked at each opening, and one that is refused opens nothing and shows
    // no message.
    if (const std::optional<QString> path = openableBillDocument(m_dataDirectory, storedPath)) {
        if (m_hooks.openFile)
            m_hooks.openFile(*path);
    }
}

void BillDocumentsSection::rebuildRows()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Later, not now: the row may hold the button whose click led here.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt handed the item over, and a layout item does not own its widget, so the two are
        // freed separately.
        delete item;
    }
    for (int i = 0; i < m_paths.size(); ++i) {
        // A copy, because both lambdas keep it; a reference into m_paths would dangle once the
        // list changes.
        const QString path = m_paths.at(i);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("documentRow%1").arg(i));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *open = new DocumentNameButton(savedDocumentName(path));
        open->setObjectName(QStringLiteral("openDocumentButton"));
        layout->addWidget(open, 0, Qt::AlignLeft);
        layout->addStretch(1);
        auto *unlink = editorTextButton(QStringLiteral("Unlink"), QString(), 11, qColor(palette::green));
        unlink->setObjectName(QStringLiteral("unlinkDocumentButton"));
        layout->addWidget(unlink);
        m_rows->addWidget(row);
        connect(open, &QPushButton::clicked, this, [this, path] { openDocument(path); });
        connect(unlink, &QPushButton::clicked, this, [this, path] {
            // Removes by value, not by row number, so a path linked twice loses both rows.
            m_paths.removeAll(path);
            rebuildRows();
            // Sent last, when list and rows agree, so a listener that reads paths() or calls
            // setPaths() meets a finished state.
            Q_EMIT pathsEdited(m_paths);
        });
    }
}
