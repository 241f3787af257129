/*
 * Plays the opening as a chain of single-shot timers: the first show starts it, then come
 * assembly, settling and polling, each step arming the next, until completion is signalled.
 * Painting is separate: it reads the flags those steps set and the time since assembly, and works
 * out the whole picture afresh on each repaint. Tiles are cut and blurred once, in the
 * constructor, so a frame only blends ready pixmaps. Completion does not remove the overlay; its
 * owner does that by asking for the fade.
 */
#include "opening_overlay.h"

#include "look_kit.h"
#include "motion.h"
#include "opening_tiles.h"
#include "soft_blur.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int stackSpacing = 24;
constexpr int textSpacing = 9;
// Logical pixels left clear on each side of a tile, so a blurred copy is 100 + 2 * 16 = 132 wide
// and is drawn 16 further up and left than the sharp one.
constexpr int blurMargin = 16;
constexpr int frameIntervalMs = 16;

const QString tagline = QStringLiteral("Your money, clearly.");
const QString subline = QStringLiteral("Opening your planner");

double easeOut(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return 1 - (1 - x) * (1 - x);
}

} // namespace

// Reduced motion is read once here for the artwork, so a later change of the switch affects only
// the closing fade.
OpeningOverlay::OpeningOverlay(std::function<bool()> loading, QWidget *parent)
    : QWidget(parent), m_loading(std::move(loading)), m_reduceMotion(reduceMotion())
{
    setObjectName(QStringLiteral("openingOverlay"));
    setAccessibleName(QStringLiteral("Tallowmere"));
    setFocusPolicy(Qt::StrongFocus);
    m_frames.setInterval(frameIntervalMs);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        update();
        // Frames are needed only while the tiles and the tagline move.
        if (m_settled && secondsSinceAssembly() * 1000 > openingTextDelayMs + openingTextFadeMs)
            m_frames.stop();
    });
    m_artwork = appArtwork(openingArtworkSize, devicePixelRatioF());
    prepareTiles();
}

void OpeningOverlay::prepareTiles()
{
    // Without artwork the tiles stay null; painting skips them too, while the text and the
    // timeline go on as usual.
    if (m_artwork.isNull())
        return;
    const qreal dpr = m_artwork.devicePixelRatio();
    const int side = openingTileSide;
    for (int i = 0; i < 9; ++i) {
        // The source is in device pixels: at a ratio of 2, tile 5 (column 2, row 1) starts at
        // (400, 200) and is 200 wide.
        const QRect source(QPoint((i % 3) * side, (i / 3) * side) * dpr, QSize(side, side) * dpr);
        m_tiles[i] = m_artwork.copy(source);
        m_tiles[i].setDevicePixelRatio(dpr);
        // The blurred copy carries a margin so the blur can spread past the edge.
        QImage padded(QSize(side + 2 * blurMargin, side + 2 * blurMargin) * dpr, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn
        // or blurred.
        padded.fill(Qt::transparent);
        QPainter painter(&padded);
        painter.drawPixmap(QPoint(blurMargin, blurMargin) * dpr, m_artwork, source);
        painter.end();
        m_blurredTiles[i] = QPixmap::fromImage(softBlur(padded, int(openingTileBlur * dpr)));
        m_blurredTiles[i].setDevicePixelRatio(dpr);
    }
}

void OpeningOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding and showing the overlay again must not start a second chain of timers.
    if (!m_started)
        start();
}

void OpeningOverlay::start()
{
    m_started = true;
    setFocus(Qt::OtherFocusReason);
    // The timers are children of this widget: removing it cancels the sequence.
    QTimer::singleShot(scaledMs(openingAssembleMs), this, &OpeningOverlay::assemble);
}

// The flag and the clock belong together: secondsSinceAssembly() reads the clock only once the
// flag is set.
void OpeningOverlay::assemble()
{
    m_assembled = true;
    m_clock.start();
    m_frames.start();
    QTimer::singleShot(scaledMs(openingSettleMs), this, &OpeningOverlay::settle);
}

// From here the whole artwork replaces the tiles. The last tile starts 8 * 45 = 360 ms after
// assembly, so at 1300 ms it has moved for 940 ms and lies within a tenth of a pixel of its place,
// and the swap does not show.
void OpeningOverlay::settle()
{
    m_settled = true;
    update();
    QTimer::singleShot(scaledMs(openingMinimumRestMs), this, &OpeningOverlay::pollLoading);
}

void OpeningOverlay::pollLoading()
{
    if (m_completed)
        return;
    // An empty function counts as loading finished. The function runs on this widget's thread, so
    // a slow one would hold up the window.
    if (m_loading && m_loading()) {
        QTimer::singleShot(scaledMs(openingPollMs), this, &OpeningOverlay::pollLoading);
        return;
    }
    m_completed = true;
    Q_EMIT completed();
}

// Returns time on the unscaled timeline, or -1 before assembly. With a scale of 0.1, 50 real
// milliseconds count as 0.5 s, which keeps painting in step with the shortened timers.
double OpeningOverlay::secondsSinceAssembly() const
{
    if (!m_assembled)
        return -1;
    const double scale = animationTimeScale();
    // A zero time scale (tests) jumps every animation to its end.
    if (scale <= 0)
        return 1e6;
    return m_clock.elapsed() / 1000.0 / scale;
}

void OpeningOverlay::fadeOutAndDelete()
{
    // The animation pointer doubles as the flag that a fade is under way, so a second call changes
    // nothing.
    if (m_fade)
        return;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    clearFocus();
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setEasingCurve(QEasingCurve::OutQuad);
    m_fade->setDuration(reduceMotion() ? 0 : scaledMs(openingFadeOutMs));
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        update();
    });
    // Connected before the start because an animation of zero duration can finish inside start().
    // The deferred deletion also lets the fade be requested from a handler of the completed
    // signal.
    connect(m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_fade->start();
}

void OpeningOverlay::mousePressEvent(QMouseEvent *event)
{
    // Nothing beneath the opening may be clicked while it shows.
    event->accept();
}

void OpeningOverlay::keyPressEvent(QKeyEvent *event)
{
    // Accepting keeps the key from passing on to the parent widget.
    event->accept();
}

void OpeningOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);

    painter.fillRect(rect(), QColor::fromRgbF(0.91f, 0.96f, 0.91f));
    const QPointF centre = QRectF(rect()).center();
    // White at full strength up to 50 pixels from the centre, thinning to nothing at 470.
    QRadialGradient glow(centre, 470, centre, 50);
    glow.setColorAt(0, whiteAt(0.85));
    glow.setColorAt(1, whiteAt(0));
    painter.fillRect(rect(), glow);

    const QFont taglineFont = uiFont(25, QFont::Medium);
    const QFont sublineFont = uiFont(13);
    const int taglineHeight = QFontMetrics(taglineFont).height();
    const int sublineHeight = QFontMetrics(sublineFont).height();
    const int stackHeight = openingArtworkSize + stackSpacing + taglineHeight + textSpacing + sublineHeight;
    const qreal top = centre.y() - stackHeight / 2.0;
    const QPointF artCentre(centre.x(), top + openingArtworkSize / 2.0);

    const double t = secondsSinceAssembly();
    if (!m_artwork.isNull()) {
        // With reduced motion the whole artwork stands there from the first frame, even before
        // assembly.
        if (m_settled || m_reduceMotion) {
            painter.drawPixmap(QRectF(artCentre.x() - openingArtworkSize / 2.0, top, openingArtworkSize,
                                      openingArtworkSize),
                               m_artwork, QRectF(QPointF(0, 0), m_artwork.size()));
        } else {
            for (int i = 0; i < 9; ++i) {
                const OpeningTile tile = openingTile(i, t);
                if (tile.opacity <= 0)
                    continue;
                const QPointF tileCentre = artCentre + tile.offset;
                const double blurShare = std::clamp(tile.blur / openingTileBlur, 0.0, 1.0);
                const qreal half = openingTileSide / 2.0;
                // The sharp and blurred copies cross-fade in place of a fresh blur per frame.
                // Halfway along the spring the tile's opacity is 0.5 and its blur share 0.5, so
                // each copy is drawn at 0.25.
                painter.setOpacity(m_opacity * tile.opacity * (1 - blurShare));
                painter.drawPixmap(tileCentre - QPointF(half, half), m_tiles[i]);
                painter.setOpacity(m_opacity * tile.opacity * blurShare);
                painter.drawPixmap(tileCentre - QPointF(half + blurMargin, half + blurMargin), m_blurredTiles[i]);
            }
        }
    }

    // The tagline fades in over 0.5 s, 0.4 s after assembly began.
    double textOpacity = 0;
    if (t >= 0)
        textOpacity = easeOut((t * 1000 - openingTextDelayMs) / openingTextFadeMs);
    if (textOpacity > 0) {
        qreal y = top + openingArtworkSize + stackSpacing;
        painter.setOpacity(m_opacity * textOpacity);
        painter.setPen(qColor(palette::green));
        painter.setFont(taglineFont);
        painter.drawText(QRectF(0, y, width(), taglineHeight), Qt::AlignHCenter | Qt::AlignTop, tagline);
        y += taglineHeight + textSpacing;
        painter.setFont(sublineFont);
        painter.setPen(textColour(TextRole::Secondary));
        painter.drawText(QRectF(0, y, width(), sublineHeight), Qt::AlignHCenter | Qt::AlignTop, subline);
    }
}
