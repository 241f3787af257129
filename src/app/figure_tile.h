#pragma once

// One figure of the header: a small title, the amount and a detail line on a
// raised white card over the green band. The whole tile is a flat button; a
// click opens the panel the host names. Its amounts roll after an import
// that changed them (the host passes the import feedback on).

#include "figure_tile_texts.h"

#include <QAbstractButton>
#include <QColor>

#include <vector>

class FigureRoll;
class QPainter;

class FigureTile : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FigureTile(QWidget *parent = nullptr);

    void setTexts(const FigureTileText &texts);
    const FigureTileText &texts() const { return m_texts; }

    QSize sizeHint() const override;

    // The bar along the card's bottom edge; tiles with content of their own
    // set theirs, the others take their title's accent.
    void setBarColour(const QColor &colour);
    QColor barColour() const { return m_bar; }

    // Passed on to every rolling figure of the tile.
    void setFeedbackPending(bool pending);
    // The roll of the figure line.
    const FigureRoll &valueRoll() const { return *m_valueRoll; }
    // Where the figure line's text is drawn, and in which colour.
    QRectF valueBox() const;
    QColor valueColour() const;

    // Room around the card inside the tile: its padding at the sides, and
    // its highlight above and shadow below.
    static constexpr int sideMargin = 4;
    static constexpr int topMargin = 2;
    static constexpr int bottomMargin = 4;
    static constexpr int cardHeight = 116;
    static constexpr int tileHeight = topMargin + cardHeight + bottomMargin;

Q_SIGNALS:
    void panelRequested(const QString &panelId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // The raised white card with its hover, pressed and focus looks.
    void paintTileCard(QPainter &painter) const;
    QRectF cardRect() const;
    // The bar under the content, over the card's bottom edge.
    void paintBar(QPainter &painter, const QColor &colour) const;
    // A further rolling figure of the tile, repainting it as it moves.
    FigureRoll *addFigureRoll();
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    FigureTileText m_texts;
    QColor m_bar;
    bool m_hovering = false;
    std::vector<FigureRoll *> m_rolls;
    FigureRoll *m_valueRoll;
};
