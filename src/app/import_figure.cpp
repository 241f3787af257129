/*
 * Runs and paints the flip that marks a changed figure. FigureRoll keeps the current text and the
 * text last settled on; when the pending flag falls and the two differ, roll starts a chain of
 * timers and two animations that drive the angle and the glow, sending changed as they move.
 * paintImportFigure turns those two numbers into a drawing, ImportFigure does this for one widget
 * and FigureRolls keeps a roll per key. A generation count ties the timers to their roll, so
 * timers left from an ended roll do nothing.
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
// Short of 90, where the cosine is 0 and the text would have no height; at 85 about 9% of the
// height is left.
constexpr double edgeOnDegrees = 85;
constexpr double glowOpacity = 0.28;
constexpr int glowMargin = 2;
// Perspective of the flip: nearer makes the tipping edge grow more.
constexpr double perspectiveDistance = 140;
} // namespace

FigureRoll::FigureRoll(QObject *parent) : QObject(parent)
{
    m_angleAnimation = new QVariantAnimation(this);
    m_glowAnimation = new QVariantAnimation(this);
    connect(m_angleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toDouble();
        Q_EMIT changed();
    });
    connect(m_glowAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_glow = v.toDouble();
        Q_EMIT changed();
    });
}

void FigureRoll::setValue(const QString &value)
{
    if (m_hasValue && value == m_value)
        return;
    const bool first = !m_hasValue;
    m_hasValue = true;
    m_value = value;
    // While an import's feedback is pending the old text is remembered, so
    // the change can be marked once the notice is gone.
    if (first || !m_pending)
        m_shown = value;
    Q_EMIT changed();
}

void FigureRoll::settle()
{
    m_shown = m_value;
}

// Rolls only on the change from pending to not pending. With A settled, values B and C set while
// pending give one roll to C; a value that went back to A gives none.
void FigureRoll::setFeedbackPending(bool pending)
{
    const bool fell = m_pending && !pending;
    m_pending = pending;
    if (fell && m_shown != m_value)
        roll();
}

void FigureRoll::cancel()
{
    // rollFinished isn't sent for a roll ended here: the timer that would send it finds a newer
    // number and returns.
    ++m_generation;
    const bool moved = m_rolling || m_angle != 0 || m_glow != 0;
    m_rolling = false;
    m_angleAnimation->stop();
    m_glowAnimation->stop();
    m_angle = 0;
    m_glow = 0;
    if (moved)
        Q_EMIT changed();
}

void FigureRoll::animate(double from, double to, int ms, QEasingCurve::Type curve, double *target)
{
    // The target address also picks the animation. Its steps reach the field through valueChanged,
    // while a length of 0 writes the end value at once.
    QVariantAnimation *animation = target == &m_angle ? m_angleAnimation : m_glowAnimation;
    animation->stop();
    if (ms <= 0) {
        *target = to;
        Q_EMIT changed();
        return;
    }
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    animation->start();
}

// With unscaled times the text tips away until 180 ms and swings back until 530, while the glow
// holds until 980 and has faded by 1280. With reduced motion only the hold and the fade run, 1100
// ms in all.
void FigureRoll::roll()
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
        QTimer::singleShot(scaledMs(glowFadeMs), this, [this, generation] {
            if (!current(generation))
                return;
            // The timer and the fade are due at about the same moment, so the rest values are set
            // exactly here instead of relying on the last animation step. paintImportFigure
            // compares the angle with 0 to choose its plain path.
            m_glowAnimation->stop();
            m_angleAnimation->stop();
            m_glow = 0;
            m_angle = 0;
            m_rolling = false;
            Q_EMIT changed();
            Q_EMIT rollFinished();
        });
    };

    if (reduceMotion()) {
        // No tilting: the figure only glows.
        m_shown = m_value;
        m_angle = 0;
        Q_EMIT changed();
        QTimer::singleShot(scaledMs(glowHoldMs), this, fadeGlow);
        return;
    }
    Q_EMIT changed();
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

void paintImportFigure(QPainter &painter, const QRectF &box, const QString &text, int alignment,
                       const FigureRoll *roll)
{
    if (!roll || (roll->glow() <= 0 && roll->angle() == 0)) {
        painter.drawText(box, alignment, text);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF textBox = QFontMetricsF(painter.font()).boundingRect(box, alignment, text);
    if (roll->glow() > 0) {
        // The highlight stays flat while the text turns.
        const QPen pen = painter.pen();
        painter.setPen(Qt::NoPen);
        painter.setBrush(qColor(palette::gold, glowOpacity * roll->glow()));
        painter.drawRoundedRect(textBox.adjusted(-glowMargin, -glowMargin, glowMargin, glowMargin), 4, 4);
        painter.setPen(pen);
    }
    // The cosine squashes the height and the last column adds the perspective, dividing by 1 - y *
    // sin / 140. At -85 degrees the height shrinks to about 0.087 of itself, and an edge 10 above
    // the centre is divided by 0.929, so it grows about 8% wider.
    const double radians = qDegreesToRadians(roll->angle());
    const QPointF centre = textBox.center();
    const QTransform tilt(1, 0, 0, 0, std::cos(radians), -std::sin(radians) / perspectiveDistance, 0, 0, 1);
    painter.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) * tilt
                             * QTransform::fromTranslate(centre.x(), centre.y()),
                         true);
    painter.drawText(box, alignment, text);
    painter.restore();
}

ImportFigure::ImportFigure(const QString &value, QWidget *parent) : QWidget(parent), m_roll(new FigureRoll(this))
{
    setObjectName(QStringLiteral("importFigure"));
    m_roll->setValue(value);
    connect(m_roll, &FigureRoll::changed, this, qOverload<>(&QWidget::update));
    connect(m_roll, &FigureRoll::rollFinished, this, &ImportFigure::rollFinished);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ImportFigure::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(value()) + 2 * glowMargin, metrics.height() + 2 * glowMargin};
}

void ImportFigure::setValue(const QString &value)
{
    if (value == m_roll->value())
        return;
    m_roll->setValue(value);
    updateGeometry();
}

void ImportFigure::setFeedbackPending(bool pending)
{
    m_roll->setFeedbackPending(pending);
}

void ImportFigure::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Changes made before the first showing have not been seen, so they are taken as settled.
    // Later showings leave the memory alone.
    if (!m_everShown) {
        m_everShown = true;
        m_roll->settle();
    }
}

void ImportFigure::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen cancels the roll; the figure comes back at rest
    // rather than stuck tilted or glowing.
    m_roll->cancel();
}

void ImportFigure::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    paintImportFigure(painter, QRectF(rect()), value(), Qt::AlignCenter, m_roll);
}

FigureRolls::FigureRolls(QObject *parent) : QObject(parent) {}

void FigureRolls::show(const QString &key, const QString &value)
{
    // Call show for each figure of a rebuild, then forgetUnshown once: it drops the rolls whose
    // keys weren't noted here.
    m_shown.insert(key);
    auto found = m_rolls.find(key);
    if (found == m_rolls.end()) {
        auto *roll = new FigureRoll(this);
        // A roll made while feedback is pending has to know it, or its next change would settle
        // silently.
        roll->setFeedbackPending(m_pending);
        connect(roll, &FigureRoll::changed, this, [this, key] { Q_EMIT changed(key); });
        connect(roll, &FigureRoll::rollFinished, this, [this, key] { Q_EMIT rollFinished(key); });
        found = m_rolls.emplace(key, roll).first;
    }
    found->second->setValue(value);
}

const FigureRoll *FigureRolls::find(const QString &key) const
{
    const auto found = m_rolls.find(key);
    return found == m_rolls.end() ? nullptr : found->second;
}

void FigureRolls::forgetUnshown()
{
    for (auto it = m_rolls.begin(); it != m_rolls.end();) {
        if (m_shown.contains(it->first)) {
            ++it;
            continue;
        }
        // Deleted later: the figure may be handing out its own signal.
        it->second->cancel();
        it->second->deleteLater();
        it = m_rolls.erase(it);
    }
    // Starts the next round empty; keys left in would keep their rolls from being dropped later.
    m_shown.clear();
}

void FigureRolls::setFeedbackPending(bool pending)
{
    m_pending = pending;
    for (const auto &[key, roll] : m_rolls)
        roll->setFeedbackPending(pending);
}
