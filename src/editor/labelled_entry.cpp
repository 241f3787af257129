/*
 * Builds a captioned text box whose key decides the pound sign, the default placeholder and the
 * object names. The inner field announces Return and then stops it from travelling further, and
 * the entry passes the field's typing and Return on as its own signals. An event filter on the
 * field follows the focus and restyles the surrounding box to match.
 */
#include "labelled_entry.h"

#include "editor_look.h"
#include "shell_look.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr int boxHeight = 42;

// The field takes Return itself: a line edit passes an unhandled Return on to
// its parents, where the sheet would read it as "Save and close".
class EntryField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Emitted by hand because the base handler, which would normally do it, is skipped for
            // both the main and the keypad Return.
            Q_EMIT returnPressed();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

// An exact, case-sensitive match: a new money field has to be listed here to get its pound sign
// and "0.00" hint.
bool LabelledEntry::isMoneyKey(const QString &key)
{
    static const QStringList keys{QStringLiteral("amount"), QStringLiteral("paid"), QStringLiteral("total"),
                                  QStringLiteral("before"), QStringLiteral("balance"), QStringLiteral("target"),
                                  QStringLiteral("futureAmount")};
    return keys.contains(key);
}

// Within this class the answer only selects the placeholder; the typed date is not checked here.
bool LabelledEntry::isDateKey(const QString &key)
{
    static const QStringList keys{QStringLiteral("date"), QStringLiteral("start"), QStringLiteral("end"),
                                  QStringLiteral("paidThrough"), QStringLiteral("billDate"),
                                  QStringLiteral("deadline"), QStringLiteral("reviewDate"),
                                  QStringLiteral("futureFrom")};
    return keys.contains(key);
}

QString LabelledEntry::placeholderFor(const QString &key)
{
    if (isMoneyKey(key))
        return QStringLiteral("0.00");
    if (isDateKey(key))
        return QStringLiteral("DD/MM/YYYY");
    return QStringLiteral("Enter details");
}

LabelledEntry::LabelledEntry(const QString &caption, const QString &key, const QString &placeholder, QWidget *parent)
    : QWidget(parent), m_key(key)
{
    // Object names are derived from the key: "amount" gives "amountEntry" for this widget and
    // "amountField" for the line edit, so renaming a key also changes what lookups by name must
    // use.
    setObjectName(key + QStringLiteral("Entry"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    m_caption = formText(caption, 13, QFont::DemiBold, TextRole::Primary, this);
    m_caption->setObjectName(QStringLiteral("caption"));
    column->addWidget(m_caption);

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("entryBox"));
    m_box->setFixedHeight(boxHeight);
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    if (isMoneyKey(key)) {
        auto *pound = formText(QStringLiteral("£"), 18, QFont::DemiBold, TextRole::Body, m_box);
        pound->setObjectName(QStringLiteral("poundSign"));
        pound->setWordWrap(false);
        row->addWidget(pound);
    }
    m_field = new EntryField(m_box);
    m_field->setObjectName(key + QStringLiteral("Field"));
    m_field->setFrame(false);
    m_field->setFont(uiFont(17, QFont::Medium));
    // An empty placeholder means the key's default, so a caller cannot ask for a blank hint this
    // way.
    m_field->setPlaceholderText(placeholder.isEmpty() ? placeholderFor(key) : placeholder);
    m_field->setAccessibleName(caption);
    styleBareField(m_field);
    row->addWidget(m_field, 1);
    column->addWidget(m_box);
    // Keyboard focus lands on the inner field and not on this widget, so the field's focus events
    // have to be watched from here.
    m_field->installEventFilter(this);
    restyle(false);

    // textEdited fires for the user's typing but not for setText, which is what keeps values
    // pushed in by the program from being reported as edits. textChanged would report both.
    connect(m_field, &QLineEdit::textEdited, this, &LabelledEntry::edited);
    connect(m_field, &QLineEdit::returnPressed, this, &LabelledEntry::submitted);
}

QString LabelledEntry::text() const
{
    return m_field->text();
}

void LabelledEntry::setText(const QString &text)
{
    // Setting a line edit's text moves the cursor to the end and drops the selection and undo
    // history, so an identical value is left alone and a refresh does not disturb someone typing.
    if (m_field->text() != text)
        m_field->setText(text);
}

bool LabelledEntry::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only observes: the event goes on to the field, which still needs it to show its
    // cursor.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void LabelledEntry::restyle(bool focused)
{
    stylePaleFieldBox(m_box, focused);
    // The focus state is also kept as a property on the box, where it can be read without asking
    // the field.
    m_box->setProperty("focusRing", focused);
}
