/*
 * Draws month names on a turning carousel and turns input into requests to the host. Drags, side
 * clicks and arrow keys end in spin, which animates m_phase from 0 to the step while m_anchor
 * stays put. finishTurn then emits moveRequested and re-anchors on m_month, which a turn never
 * changes by itself: the host has to call setMonth while the signal is being handled. Painting and
 * hit testing share the same slot geometry, so clicks follow what is drawn.
 */
#include "month_wheel.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "dates.h"
#include "month_bounds.h"
#include "month_wheel_slots.h"
#include "month_wheel_accessible.h"
#include "motion.h"
#include "shell_look.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
constexpr QSizeF slotSize{190, 66};
constexpr QSizeF plateSize{190, 65};
constexpr double edgeFade = 0.08;
// How far the eye stands from the turning names; nearer gives more depth.
constexpr double perspectiveDistance = 520;

// Names that can be read (not the faded outer pair) stay at least at the
// smallest text size once the slot's and the wheel's scales are applied.
constexpr double readableOpacity = 0.5;

// The painter's transform shrinks text after the font is chosen, so the floor is divided by that
// scale: drawn at 0.5, the font must be at least twice minimumTextPixels. drawnScale must be above
// zero.
qreal readablePixels(qreal designPixels, double drawnScale)
{
    return std::max<qreal>(designPixels, minimumTextPixels / drawnScale);
}

QTransform slotTransform(QPointF centre, const WheelSlotLook &look)
{
    // Scale, then turn about the vertical axis in perspective, then place.
    const double angle = qDegreesToRadians(look.rotationDegrees);
    // The third value makes the divisor 1 - x * sin(angle) / distance. At 30 degrees and x = 95
    // that is 1 - 47.5 / 520, about 0.91, so that edge is drawn about 1.1 times as tall, while the
    // opposite edge shrinks.
    const QTransform turn(std::cos(angle), 0, -std::sin(angle) / perspectiveDistance, 0, 1, 0, 0, 0, 1);
    return QTransform::fromScale(look.scale, look.scale) * turn
           * QTransform::fromTranslate(centre.x() + look.dx, centre.y() + look.dy);
}
} // namespace

MonthWheel::MonthWheel(QDate today, bool light, bool compact, QWidget *parent)
    : QWidget(parent), m_light(light), m_compact(compact)
{
    // Before anything below asks for the wheel's accessible description,
    // which is kept for the widget's life once made.
    installMonthWheelAccessibility();
    setObjectName(QStringLiteral("monthWheel"));
    setFixedSize(fixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Month"));
    m_month = m_anchor = firstOfMonth(today);

    m_turn = new QVariantAnimation(this);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 0.72), QPointF(0.15, 1.0), QPointF(1, 1));
    m_turn->setEasingCurve(curve);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // A value arriving outside a turn would shift the phase of a wheel at rest.
        if (m_turning) {
            m_phase = value.toDouble();
            update();
        }
    });
}

// During a turn the month is only stored, because moving the anchor under a running phase would
// make the names jump. finishTurn picks the stored month up.
void MonthWheel::setMonth(QDate displayedMonth)
{
    m_month = displayedMonth;
    if (m_turning)
        return;
    reanchor();
}

void MonthWheel::setDrawScale(double scale)
{
    m_scale = scale;
    // Rounded up so that a fractional size loses no pixels: at 0.75 the width 367.5 becomes 368.
    setFixedSize(qCeil(fixedSize.width() * scale), qCeil(fixedSize.height() * scale));
    update();
}

QRectF MonthWheel::designRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(fixedSize));
}

void MonthWheel::reanchor()
{
    // Noted before the anchor changes, so that assistive technology hears of a new month only, and
    // not of a refused move that ends where it began.
    const bool moved = m_anchor != m_month;
    m_anchor = m_month;
    m_phase = 0;
    update();
    if (moved && QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, monthLabel(m_anchor));
        QAccessible::updateAccessibility(&changed);
    }
}

// One turn runs at a time, and further requests are dropped rather than queued. A target that does
// not exist or is not allowed is rejected here, before any state changes.
void MonthWheel::spin(int step)
{
    if (m_turning)
        return;
    const auto target = monthsAfter(m_month, step);
    if (!target || !monthAllowed(*target))
        return;
    // Set before the animation is touched, since the valueChanged handler ignores values while
    // this is false.
    m_turning = true;
    // Without motion the turn ends within this call, so moveRequested is emitted before spin
    // returns.
    if (reduceMotion()) {
        finishTurn(step);
        return;
    }
    m_turn->stop();
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(double(step));
    m_turn->setDuration(scaledMs(wheelTurnMs));
    m_turn->start();
    // The turn always ends after its time, whatever the animation did.
    QTimer::singleShot(scaledMs(wheelTurnMs), this, [this, step] { finishTurn(step); });
}

void MonthWheel::finishTurn(int step)
{
    m_turn->stop();
    // m_turning is still true here, so a setMonth call from the host only stores the month and a
    // nested spin is ignored. The single reanchor below then changes anchor and phase together.
    Q_EMIT moveRequested(step);
    // The slot at k = step showed anchor + step, so re-anchoring on the new
    // month at phase 0 leaves every name where it was. A refused move leaves
    // the month as it was and the wheel jumps back to it.
    m_turning = false;
    reanchor();
}

// The result is in widget coordinates at the current phase. It is the upright box around the
// turned slot, so it can be a little larger than the drawn shape and overlap its neighbours.
QRectF MonthWheel::slotRect(int k) const
{
    if (!wheelSlotMonth(m_anchor, k))
        return {};
    const WheelSlotLook look = wheelSlotLook(k - m_phase, m_compact);
    const QRectF local(-slotSize.width() / 2, -slotSize.height() / 2, slotSize.width(), slotSize.height());
    return (slotTransform(designRect().center(), look) * QTransform::fromScale(m_scale, m_scale)).mapRect(local);
}

void MonthWheel::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // The wheel is painted on its own transparent layer because the edge mask erases alpha, which
    // on the widget itself would also cut into the background. The image is sized in device pixels
    // to stay sharp on scaled screens.
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(m_scale, m_scale);
        const QPointF centre = designRect().center();

        const QColor plate = m_compact ? QColor(Qt::transparent) : m_light ? qColor(palette::mint) : whiteAt(0.11);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(centre - QPointF(plateSize.width() / 2, plateSize.height() / 2), plateSize),
                                16, 16);

        // Farther slots first, so nearer ones lie on top.
        std::vector<int> order{-2, 2, -1, 1, 0};
        // Depth is taken at the current phase, so the stacking order changes as the wheel turns.
        // Equal depths keep the listed order, outer slots before inner ones.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return wheelSlotLook(a - m_phase, m_compact).z < wheelSlotLook(b - m_phase, m_compact).z;
        });
        const QColor text = m_light ? qColor(palette::green) : QColor(Qt::white);
        for (const int k : order) {
            const auto month = wheelSlotMonth(m_anchor, k);
            if (!month)
                continue;
            const WheelSlotLook look = wheelSlotLook(k - m_phase, m_compact);
            if (look.opacity <= 0)
                continue;
            painter.save();
            painter.setTransform(slotTransform(centre, look), true);
            painter.setOpacity(look.opacity);
            painter.setPen(text);
            const double drawn = look.scale * m_scale;
            const QFont nameFont = uiFont(look.opacity >= readableOpacity ? readablePixels(look.fontPixelSize, drawn)
                                                                          : look.fontPixelSize,
                                          QFont::DemiBold);
            const QString name = QLocale().monthName(month->month(), QLocale::LongFormat);
            const bool withYear = wheelSlotShowsYear(*month, m_anchor);
            const QFont yearFont = uiFont(readablePixels(12, drawn), QFont::Medium);
            const qreal nameHeight = QFontMetricsF(nameFont).height();
            const qreal yearHeight = withYear ? QFontMetricsF(yearFont).height() + 4 : 0;
            // Centres name and year as one block. With a name 30 high and a year 14 high plus the
            // gap of 4, y is -24, the year starts at 10 and the block ends at 24.
            qreal y = -(nameHeight + yearHeight) / 2;
            painter.setFont(nameFont);
            // The name gets 40 extra units on each side so that long names are not clipped at the
            // slot's width; the hit area stays at slotSize.
            painter.drawText(QRectF(-slotSize.width() / 2 - 40, y, slotSize.width() + 80, nameHeight),
                             Qt::AlignCenter, name);
            if (withYear) {
                painter.setFont(yearFont);
                painter.drawText(QRectF(-slotSize.width() / 2, y + nameHeight + 4, slotSize.width(), yearHeight - 4),
                                 Qt::AlignCenter, QString::number(month->year()));
            }
            painter.restore();
        }

        // The outer eighth on each side fades out.
        QLinearGradient mask(0, 0, designRect().width(), 0);
        mask.setColorAt(0, Qt::transparent);
        // The ramp covers 0.08 * 490 = 39.2 units at each side, before scaling.
        mask.setColorAt(edgeFade, Qt::black);
        mask.setColorAt(1 - edgeFade, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        // This mode multiplies what is already painted by the mask's alpha, so the black stops
        // keep the names as they are and their colour never shows.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(designRect(), mask);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, layer);
    if (showsFocusRing(this)) {
        // Around the plate, where the displayed month stands.
        const QPointF centre = designRect().center();
        const QRectF plate(centre - QPointF(plateSize.width() / 2, plateSize.height() / 2), plateSize);
        // This painter is not scaled, unlike the layer's, so the plate is mapped by hand. Drawing
        // the ring after the layer also keeps it out of the edge fade.
        const QRectF shown = QTransform::fromScale(m_scale, m_scale).mapRect(plate);
        drawFocusRing(painter, shown.adjusted(-3, -3, 3, 3), 19 * m_scale, m_light ? Surface::Light : Surface::Dark);
    }
}

void MonthWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position();
    m_pressed = true;
    m_dragging = false;
}

void MonthWheel::mouseMoveEvent(QMouseEvent *event)
{
    // Once set, this holds until the next press, so dragging out and back to the start does not
    // count as a click.
    if (m_pressed && QLineF(m_pressAt, event->position()).length() >= wheelDragStart)
        m_dragging = true;
}

void MonthWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // Measured again at release, in case no move event reported the final distance.
    if (QLineF(m_pressAt, event->position()).length() >= wheelDragStart)
        m_dragging = true;
    if (m_dragging) {
        // Only the sideways distance picks the step. A drag that yields step 0 turns nothing, and
        // it does not fall through to a click either.
        if (const int step = wheelDragStep(true, event->position().x() - m_pressAt.x()))
            spin(step);
        return;
    }
    clickAt(event->position());
}

void MonthWheel::clickAt(QPointF point)
{
    // The nearest slot to the centre wins where slots overlap.
    for (const int k : {0, -1, 1}) {
        if (!wheelSlotTakesClicks(k, m_turning) || !slotRect(k).contains(point))
            continue;
        activateSlot(k);
        return;
    }
}

void MonthWheel::activateSlot(int k)
{
    // Checked here as well as in clickAt, because this method is public and can be called with any
    // slot.
    if (!wheelSlotTakesClicks(k, m_turning) || !wheelSlotMonth(m_anchor, k))
        return;
    if (k == 0)
        Q_EMIT chooseMonth();
    else
        spin(k);
}

void MonthWheel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        spin(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        spin(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT chooseMonth();
        break;
    default:
        // The base class leaves other keys unaccepted, so they can travel on to the parent widget.
        QWidget::keyPressEvent(event);
    }
}
