/*
 * Turns named SVG resources into one-colour pixmaps, icons and labels. The SVG text is read once
 * per name, its colours are swapped by text replacement, and the result is rendered at the wanted
 * size and pixel ratio. Symbol icons, labels and rows build on that one path; the application
 * artwork shares only the rendering and keeps its own colours.
 */
#include "symbol_icon.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are not registered on their own.
static void ensureShellResources()
{
    // The static's initialiser runs the registration once, on first use. The function stays
    // outside the namespace below because Q_INIT_RESOURCE does not work inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// The colour the symbol files give the inner details of filled symbols.
constexpr char detailColour[] = "#ffffff";

QString symbolPath(const QString &name)
{
    return QStringLiteral(":/shell/icons/") + name + QStringLiteral(".svg");
}

QByteArray symbolSource(const QString &name)
{
    ensureShellResources();
    static QHash<QString, QByteArray> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QFile file(symbolPath(name));
    QByteArray source;
    if (file.open(QIODevice::ReadOnly))
        source = file.readAll();
    // A failed read is cached too, as empty text, so a missing name is tried only once.
    cache.insert(name, source);
    return source;
}

QPixmap render(const QByteArray &svg, int pixelSize, qreal dpr)
{
    // A size of 16 at a ratio of 1.5 gives 24 device pixels.
    const int side = qMax(1, qRound(pixelSize * dpr));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    // Set after painting, so that the square above is measured in device pixels; set earlier, it
    // would overshoot the pixmap at ratios above 1.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

bool hasSymbol(const QString &name)
{
    return !symbolSource(name).isEmpty();
}

QPixmap symbolPixmap(const QString &name, int pixelSize, const QColor &colour, qreal devicePixelRatio)
{
    QByteArray svg = symbolSource(name);
    if (svg.isEmpty())
        svg = symbolSource(QStringLiteral("_unknown"));
    const QByteArray ink = colour.name(QColor::HexRgb).toLatin1();
    // The icons draw in "currentColor". A filled symbol draws its inner detail
    // (a tick, a play triangle) in white; that detail is cut out of the shape
    // rather than painted, so it shows whatever lies beneath. Painted white,
    // it vanished whenever the symbol itself was drawn in white.
    QByteArray shape = svg;
    // Shape and detail both take the ink, giving a solid silhouette to cut from.
    shape.replace("currentColor", ink).replace(detailColour, ink);
    QPixmap pixmap = render(shape, pixelSize, devicePixelRatio);
    // Looks in the untouched svg, since the replacement above has removed the detail colour, or
    // spread it everywhere when the ink is white.
    if (svg.contains(detailColour)) {
        QByteArray details = svg;
        // With the shape unpainted only the details remain. DestinationOut uses just their alpha,
        // so their white never shows.
        details.replace("currentColor", "none");
        const QPixmap holes = render(details, pixelSize, devicePixelRatio);
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawPixmap(0, 0, holes);
    }
    if (colour.alphaF() < 1.0) {
        QPixmap faded(pixmap.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(colour.alphaF());
        painter.drawPixmap(0, 0, pixmap);
        painter.end();
        faded.setDevicePixelRatio(devicePixelRatio);
        return faded;
    }
    return pixmap;
}

QIcon symbolIcon(const QString &name, const QColor &colour)
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48})
        icon.addPixmap(symbolPixmap(name, side, colour));
    return icon;
}

QPixmap appArtwork(int pixelSize, qreal devicePixelRatio)
{
    ensureShellResources();
    QFile file(QStringLiteral(":/shell/tallowmere_icon.svg"));
    // There is no placeholder here: a failed open gives a null pixmap.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return render(file.readAll(), pixelSize, devicePixelRatio);
}

QIcon appIcon()
{
    QIcon icon;
    for (const int side : {16, 32, 64, 128, 256, 512})
        icon.addPixmap(appArtwork(side));
    return icon;
}

QLabel *symbolLabel(const QString &name, int pixelSize, const QColor &colour)
{
    auto *label = new QLabel;
    label->setPixmap(symbolPixmap(name, pixelSize, colour, qApp->devicePixelRatio()));
    // The two extra pixels leave one free on each side of the centred symbol.
    label->setFixedSize(pixelSize + 2, pixelSize + 2);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget *symbolTextRow(const QString &name, const QString &text, const QFont &font, const QColor &colour)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // A 20 pixel font gives a symbol of 22. The font must be sized in pixels, as pixelSize() is -1
    // for one sized in points.
    layout->addWidget(symbolLabel(name, qRound(font.pixelSize() * 1.1), colour));
    auto *label = new QLabel(text);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    layout->addWidget(label);
    layout->addStretch();
    return row;
}
