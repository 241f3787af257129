#include "history_row_delegate.h"

#include "look_kit.h"
#include "control_style.h"
#include "history_model.h"
#include "shell_look.h"
#include "statement_look.h"
#include "symbol_icon.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

#include <functional>

namespace {

constexpr int topPad = 6;
constexpr int dateWidth = 84;
constexpr int amountWidth = 110;
constexpr int lineHeight = 16;
constexpr int pickerTop = topPad + 2 * lineHeight + 5;
constexpr int pickerHeight = 26;
constexpr int matchLabelWidth = 48;
constexpr int pickerWidth = 320;

const char *const chosenProperty = "userChose";

// The standard blue of money in and of zero amounts.
const QColor moneyInBlue(0, 122, 255);

// Up to two lines of text, the second elided when it runs on.
void drawTwoLines(QPainter *painter, const QRect &box, const QString &text)
{
    const QFontMetrics metrics(painter->font());
    QTextLayout layout(text, painter->font());
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        QString piece = text.mid(line.textStart(), line.textLength());
        if (lines.size() == 1)
            piece = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
        lines.append(piece.trimmed());
    }
    layout.endLayout();
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(QRect(box.left(), box.top() + i * lineHeight, box.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

} // namespace

HistoryRowDelegate::HistoryRowDelegate(HistoryModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QRect HistoryRowDelegate::pickerRect(const QRect &row)
{
    return QRect(row.left() + matchLabelWidth, row.top() + pickerTop, std::min(pickerWidth, row.width() - matchLabelWidth),
                 pickerHeight);
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width is the view's: rows never scroll sideways.
    return {1, rowHeight};
}

void HistoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ++m_painted;
    painter->save();
    const QRect row = option.rect;
    if (option.state & QStyle::State_HasFocus)
        drawFocusRing(*painter, QRectF(row), 6);

    painter->setFont(uiFont(12));
    painter->setPen(textColour(TextRole::Secondary));
    painter->drawText(QRect(row.left() + 4, row.top() + topPad, dateWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(HistoryModel::DateRole).toString());
    painter->setPen(qColor(palette::ink));
    drawTwoLines(painter,
                 QRect(row.left() + 4 + dateWidth, row.top() + topPad, row.width() - dateWidth - amountWidth - 12,
                       2 * lineHeight),
                 index.data(HistoryModel::DescriptionRole).toString());
    const qint64 amount = index.data(HistoryModel::AmountRole).toLongLong();
    painter->setPen(amount < 0 ? qColor(palette::green) : moneyInBlue);
    painter->drawText(QRect(row.right() - amountWidth - 4, row.top() + topPad, amountWidth, lineHeight),
                      Qt::AlignRight | Qt::AlignVCenter, index.data(HistoryModel::AmountTextRole).toString());

    painter->setFont(uiFont(11));
    painter->setPen(qColor(palette::green));
    const QRect picker = pickerRect(row.adjusted(4, 0, 0, 0));
    painter->drawText(QRect(row.left() + 4, picker.top(), matchLabelWidth - 6, pickerHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Match"));
    // The picker as it looks closed; a real one is made only when opened.
    painter->setRenderHint(QPainter::Antialiasing);
    const PickerTones tones = pickerTones(true, false, false);
    painter->setPen(QPen(tones.border, 1));
    painter->setBrush(tones.fill);
    painter->drawRoundedRect(QRectF(picker).adjusted(0.5, 0.5, -0.5, -0.5), pickerRadius, pickerRadius);
    painter->setPen(qColor(palette::green));
    const QRect textBox = picker.adjusted(9, 0, -24, 0);
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data(HistoryModel::MatchTitleRole).toString(),
                                                        Qt::ElideRight, textBox.width()));
    painter->drawPixmap(QPoint(picker.right() - 18, picker.center().y() - 6),
                        symbolPixmap(QStringLiteral("chevron.down"), 12, qColor(palette::green)));

    painter->setPen(QPen(dividerColour(), 1));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    painter->restore();
}

namespace {

// A row's picker is only the way to its list: when the list closes without a
// choice (Escape, a click elsewhere) the picker goes too and the keys go back
// to the row, so the next Escape is the sheet's.
class MatchPicker : public QComboBox
{
public:
    using QComboBox::QComboBox;

    std::function<void()> listClosed;

    void showPopup() override
    {
        QComboBox::showPopup();
        // Escape closes the list's own window without passing through
        // hidePopup: its hiding is what tells.
        if (QWidget *list = view()->window(); list != window() && !m_watching) {
            list->installEventFilter(this);
            m_watching = true;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A choice is reported just after the list hides: look once it has.
        if (event->type() == QEvent::Hide && watched == view()->window() && listClosed)
            QTimer::singleShot(0, this, listClosed);
        return QComboBox::eventFilter(watched, event);
    }

private:
    bool m_watching = false;
};

} // namespace

QWidget *HistoryRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *picker = new MatchPicker(parent);
    picker->setObjectName(QStringLiteral("matchPicker"));
    picker->setFont(uiFont(11));
    picker->setAccessibleName(QStringLiteral("Match"));
    for (const MatchChoice &choice : m_model.choices())
        picker->addItem(choice.title, choice.id);
    auto *self = const_cast<HistoryRowDelegate *>(this);
    connect(picker, &QComboBox::activated, self, [self, picker] {
        picker->setProperty(chosenProperty, true);
        Q_EMIT self->commitData(picker);
        Q_EMIT self->closeEditor(picker);
    });
    picker->listClosed = [self, picker] {
        if (!picker->property(chosenProperty).toBool())
            Q_EMIT self->closeEditor(picker, QAbstractItemDelegate::RevertModelCache);
    };
    // Opened by a click or a key, the picker drops its list at once.
    QTimer::singleShot(0, picker, [picker] { picker->showPopup(); });
    return picker;
}

void HistoryRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *picker = static_cast<QComboBox *>(editor);
    const qint64 stored = index.data(HistoryModel::MatchRole).toLongLong();
    int position = picker->findData(stored);
    if (position < 0) {
        // A stored match to a record the picker does not offer keeps its name.
        picker->addItem(index.data(HistoryModel::MatchTitleRole).toString(), stored);
        position = picker->count() - 1;
    }
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(position);
}

void HistoryRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    // Only an entry the user picked is sent, never a picker that merely lost
    // the focus. The same entry as the stored one is sent too: an earlier
    // choice for this row may still be on its way.
    auto *picker = static_cast<QComboBox *>(editor);
    if (!picker->property(chosenProperty).toBool())
        return;
    const qint64 choice = picker->currentData().toLongLong();
    Q_EMIT const_cast<HistoryRowDelegate *>(this)->matchChosen(index.data(HistoryModel::TransactionIdRole).toLongLong(),
                                                                 choice);
}

void HistoryRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(pickerRect(option.rect.adjusted(4, 0, 0, 0)));
}
