/*
 * Paints a small pill-shaped button and opens a popup under it that explains one topic. A click
 * goes to togglePopover, which closes a popover still open or builds a new one from the topic's
 * text. The popover deletes itself on closing and the guarded pointer to it then turns null, so
 * that pointer alone tells open from closed.
 */
#include "context_help.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "help_topics.h"
#include "popup_frame.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int inset = 7;
constexpr int iconSide = 13;
constexpr int iconGap = 5;
constexpr int popoverWidth = 370;
} // namespace

ContextHelp::ContextHelp(const QString &topicId, QWidget *parent) : QAbstractButton(parent), m_topic(topicId)
{
    setObjectName(QStringLiteral("contextHelp"));
    setText(QStringLiteral("Help"));
    setToolTip(QStringLiteral("Explain this step"));
    setFont(uiFont(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ContextHelp::togglePopover);
}

QSize ContextHelp::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Mirrors the layout in paintEvent: 7 + 13 + 5 + 7 = 32 pixels beside the text. The size
    // policy is fixed, so changing one without the other clips the text or leaves a gap.
    return {inset * 2 + iconSide + iconGap + metrics.horizontalAdvance(text()), inset * 2 + metrics.height()};
}

void ContextHelp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Disabled (under a sheet over its own), it fades as the buttons do.
    const bool enabled = isEnabled();
    painter.setBrush(qColor(palette::sunshine, enabled ? 0.3 : 0.12));
    // Half the height as radius gives fully round ends.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (showsFocusRing(this))
        drawFocusRing(painter, QRectF(rect()), radius);
    const QColor green = qColor(palette::green, enabled ? 1.0 : disabledTextOpacity);
    painter.drawPixmap(inset, (height() - iconSide) / 2,
                       symbolPixmap(QStringLiteral("questionmark.circle"), iconSide, green, devicePixelRatioF()));
    painter.setPen(green);
    painter.setFont(font());
    painter.drawText(rect().adjusted(inset + iconSide + iconGap, 0, -inset, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

void ContextHelp::togglePopover()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto *popover = new QWidget(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("contextHelpPopover"));
    // Without this a closed popover would live on, hidden, as a child of the button, and the next
    // click would close it again instead of opening a new one.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    // The press on "Help" that closes an open popover must not reopen it.
    popover->setAttribute(Qt::WA_NoMouseReplay);
    popover->setFixedWidth(popoverWidth);
    fillBackground(popover, Qt::white, qColor(palette::green));
    framePopup(popover);
    auto *column = new QVBoxLayout(popover);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    // An unknown id skips the content, but the popover is still shown.
    if (const HelpTopic *topic = helpTopic(m_topic)) {
        auto *question = new QLabel(topic->question, popover);
        question->setObjectName(QStringLiteral("topicQuestion"));
        question->setFont(uiFont(13, QFont::DemiBold));
        question->setWordWrap(true);
        column->addWidget(question);
        auto *answer = new QLabel(topic->answer, popover);
        answer->setObjectName(QStringLiteral("topicAnswer"));
        answer->setFont(uiFont(13));
        answer->setWordWrap(true);
        answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(answer);
        auto *gotIt = new QPushButton(QStringLiteral("Got it"), popover);
        gotIt->setObjectName(QStringLiteral("gotItButton"));
        applyButtonStyle(gotIt, ButtonStyle::Secondary);
        connect(gotIt, &QPushButton::clicked, popover, &QWidget::close);
        column->addWidget(gotIt, 0, Qt::AlignLeft);
    }
    m_popover = popover;
    // The width is fixed, so this settles the height the wrapped text needs before the popover is
    // shown.
    popover->adjustSize();
    // A popup is a window of its own, so it is placed in screen coordinates: 6 pixels under the
    // button, starting half its own width to the left of the button's middle.
    const QPoint below = mapToGlobal(QPoint(width() / 2, height() + 6));
    popover->move(below.x() - popover->width() / 2, below.y());
    popover->show();
}
