/*
 * Draws one help topic as a white card with a clickable question line and, when open, the answer
 * below it. The open flag is fixed at construction: a click is just passed on through the row's
 * toggled signal, so the owner has to build a new row with the other flag to change what is seen.
 * questionRect does the measuring for both the height given to the layout and the painting, which
 * keeps wrapped questions from being cut off.
 */
#include "help_topic_row.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int inset = 16;
constexpr int spacing = 14;
constexpr int chevronSide = 12;

QString stateText(bool open)
{
    return open ? QStringLiteral("Hide answer") : QStringLiteral("Show answer");
}
} // namespace

HelpTopicToggle::HelpTopicToggle(const QString &question, bool open, QWidget *parent)
    : QAbstractButton(parent), m_open(open)
{
    setText(question);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(stateText(open) + QStringLiteral(": ") + question);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect HelpTopicToggle::questionRect(int width) const
{
    const int stateWidth = QFontMetrics(uiFont(11, QFont::DemiBold)).horizontalAdvance(stateText(m_open));
    // What is left for the question after the insets, gaps, state text and chevron. At width 400
    // with a state text 70 wide this gives 400 - 32 - 14 - 70 - 14 - 12 = 258. The floor of 50
    // keeps a positive wrapping width in very narrow rows.
    const int textWidth = qMax(50, width - 2 * inset - spacing - stateWidth - spacing - chevronSide);
    // The font and wrap flag must match those in paintEvent, or the height measured here no longer
    // fits the text drawn.
    const QRect bounds = QFontMetrics(uiFont(16, QFont::DemiBold))
                             .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text());
    return QRect(inset, inset, textWidth, bounds.height());
}

int HelpTopicToggle::heightForWidth(int width) const
{
    return questionRect(width).height() + 2 * inset;
}

QSize HelpTopicToggle::sizeHint() const
{
    const int width = qMax(400, this->width());
    return {width, heightForWidth(width)};
}

void HelpTopicToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsFocusRing(this))
        drawFocusRing(painter, QRectF(rect()), 12);
    const QColor green = qColor(palette::green);
    painter.setPen(green);
    const QRect question = questionRect(width());
    painter.setFont(uiFont(16, QFont::DemiBold));
    painter.drawText(question, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());

    const QFont stateFont = uiFont(11, QFont::DemiBold);
    const int stateWidth = QFontMetrics(stateFont).horizontalAdvance(stateText(m_open));
    const int right = width() - inset;
    const int middle = height() / 2;
    painter.drawPixmap(right - chevronSide, middle - chevronSide / 2,
                       symbolPixmap(m_open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                    chevronSide, green, devicePixelRatioF()));
    painter.setFont(stateFont);
    // Laid out from the right: at width 400 the chevron covers 372 to 384 and the state text ends
    // at 358, with the same gap of 14 on either side of it.
    painter.drawText(QRect(right - chevronSide - spacing - stateWidth, 0, stateWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, stateText(m_open));
}

HelpTopicRow::HelpTopicRow(const HelpTopic &topic, bool open, QWidget *parent) : QWidget(parent)
{
    setObjectName(topicRowPrefix + topic.id);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toggle = new HelpTopicToggle(topic.question, open, this);
    m_toggle->setObjectName(QStringLiteral("topicToggle"));
    column->addWidget(m_toggle);
    connect(m_toggle, &QAbstractButton::clicked, this, &HelpTopicRow::toggled);
    // A closed row has no answer label at all.
    if (open) {
        auto *answer = new QLabel(topic.answer, this);
        answer->setObjectName(QStringLiteral("topicAnswer"));
        answer->setFont(uiFont(14));
        answer->setWordWrap(true);
        answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        answer->setContentsMargins(inset, 0, inset, 18);
        QPalette colours = answer->palette();
        colours.setColor(QPalette::WindowText, qColor(palette::green));
        answer->setPalette(colours);
        column->addWidget(answer);
    }
}

void HelpTopicRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, Qt::white);
}
