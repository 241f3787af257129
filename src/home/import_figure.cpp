/*
 * Paints one line of text and, when asked, turns it about its horizontal axis over a fading gold
 * highlight. Setting a value while feedback is pending leaves the settled text behind, and
 * releasing the feedback compares the two and starts the roll if they differ. The roll is a chain
 * of single-shot timers beside two animations, which write the angle and glow that painting reads.
 * A generation number ties each timer to the roll that started it, so a newer roll or a hide makes
 * the older timers do nothing.
 */
#include "import_figure.h"

#include "motion.h"
#include "shell_look.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

#include <cmath>

namespace {
constexpr int tipAwayMs = 180;
constexpr int swingBackMs = 350;
constexpr int glowHoldMs = 800;
constexpr int glowFadeMs = 300;
constexpr double edgeOnDegrees = 85;
constexpr double glowOpacity = 0.28;
constexpr int glowMargin = 2;
// Perspective of the flip: nearer makes the tipping edge grow more.
constexpr double perspectiveDistance = 140;
} // namespace

ImportFigure::ImportFigure(const QString &value, QWidget *parent) : QWidget(parent), m_value(value)
{
    setObjectName(QStringLiteral("importFigure"));
    m_angleAnimation = new QVariantAnimation(this);
    m_glowAnimation = new QVariantAnimation(this);
    connect(m_angleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toDouble();
        update();
    });
    connect(m_glowAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_glow = v.toDouble();
        update();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ImportFigure::sizeHint() const
{
    // The margin leaves room for the highlight on both sides: text 50 wide asks for 54.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_value) + 2 * glowMargin, metrics.height() + 2 * glowMargin};
}

void ImportFigure::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    // While an import's feedback is pending the old text is remembered, so
    // the change can be marked once the notice is gone.
    if (!m_pending)
        m_shown = value;
    updateGeometry();
    update();
}

// Only the change from pending to not pending can start a roll. With "120" settled, a pending
// change to "150" rolls on release; if the value is back at "120" by then, nothing moves.
void ImportFigure::setFeedbackPending(bool pending)
{
    const bool fell = m_pending && !pending;
    m_pending = pending;
    if (fell && m_shown != m_value)
        roll();
}

void ImportFigure::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor leaves the settled text empty, so the first showing takes over the present
    // value as the one to compare with.
    if (!m_everShown) {
        m_everShown = true;
        m_shown = m_value;
    }
}

void ImportFigure::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen cancels the roll; the figure comes back at rest
    // rather than stuck tilted or glowing.
    ++m_generation;
    m_rolling = false;
    m_angleAnimation->stop();
    m_glowAnimation->stop();
    m_angle = 0;
    m_glow = 0;
}

void ImportFigure::animate(double from, double to, int ms, QEasingCurve::Type curve, double *target)
{
    // The target's address selects the animation; the values themselves arrive through the
    // handlers connected in the constructor. A duration of zero or less skips the animation and
    // writes the end value directly.
    QVariantAnimation *animation = target == &m_angle ? m_angleAnimation : m_glowAnimation;
    animation->stop();
    if (ms <= 0) {
        *target = to;
        update();
        return;
    }
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    animation->start();
}

void ImportFigure::roll()
{
    const int generation = ++m_generation;
    m_angleAnimation->stop();
    m_glowAnimation->stop();
    m_rolling = true;
    m_glow = 1;
    const auto fadeGlow = [this, generation] {
        if (!current(generation))
            return;
        animate(1, 0, scaledMs(glowFadeMs), QEasingCurve::OutQuad, &m_glow);
        // This timer, not the animation's end, closes the roll: it sets exact rest values and is
        // the one place here that emits rollFinished, so a cancelled roll emits nothing.
        QTimer::singleShot(scaledMs(glowFadeMs), this, [this, generation] {
            if (!current(generation))
                return;
            m_glowAnimation->stop();
            m_angleAnimation->stop();
            m_glow = 0;
            m_angle = 0;
            m_rolling = false;
            update();
            Q_EMIT rollFinished();
        });
    };

    if (reduceMotion()) {
        // No tilting: the figure only glows.
        m_shown = m_value;
        m_angle = 0;
        update();
        QTimer::singleShot(scaledMs(glowHoldMs), this, fadeGlow);
        return;
    }
    // Starting from the present angle keeps a roll that interrupts another from jumping. Before
    // scaling, the tip takes 180 ms, the glow then holds for 800 while the text swings back in
    // 350, and the fade takes 300: 1280 ms in all.
    animate(m_angle, -edgeOnDegrees, scaledMs(tipAwayMs), QEasingCurve::InQuad, &m_angle);
    QTimer::singleShot(scaledMs(tipAwayMs), this, [this, generation, fadeGlow] {
        if (!current(generation))
            return;
        // Jump to the mirrored edge-on side, then swing back flat.
        m_angleAnimation->stop();
        m_shown = m_value;
        m_angle = edgeOnDegrees;
        animate(edgeOnDegrees, 0, scaledMs(swingBackMs), QEasingCurve::OutQuad, &m_angle);
        QTimer::singleShot(scaledMs(glowHoldMs), this, fadeGlow);
    });
}

void ImportFigure::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    if (m_glow > 0) {
        // The highlight stays flat while the text turns.
        painter.setPen(Qt::NoPen);
        painter.setBrush(qColor(palette::gold, glowOpacity * m_glow));
        const QFontMetricsF metrics(font());
        const QSizeF text(metrics.horizontalAdvance(m_value), metrics.height());
        const QRectF box(area.center() - QPointF(text.width() / 2, text.height() / 2), text);
        painter.drawRoundedRect(box.adjusted(-glowMargin, -glowMargin, glowMargin, glowMargin), 4, 4);
    }
    const double radians = qDegreesToRadians(m_angle);
    const QPointF centre = area.center();
    // The height shrinks by the cosine and the divisor is 1 - y * sin / 140, with y measured from
    // the centre. At 85 degrees a point 10 below the centre is divided by about 0.93 and so grows,
    // while one 10 above is divided by about 1.07; a negative angle swaps the two.
    const QTransform tilt(1, 0, 0, 0, std::cos(radians), -std::sin(radians) / perspectiveDistance, 0, 0, 1);
    painter.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) * tilt
                         * QTransform::fromTranslate(centre.x(), centre.y()));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter, m_value);
}
