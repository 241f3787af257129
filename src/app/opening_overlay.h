#pragma once

// The opening animation over the whole window: on a pale green backdrop the
// application's artwork flies together from nine tiles and the tagline fades
// in. After at least two seconds it waits until loading has finished, then
// reports `completed` once. Removing the overlay before that stops everything:
// its timers die with it, so `completed` never follows.

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QVariantAnimation;

class OpeningOverlay : public QWidget
{
    Q_OBJECT

public:
    // `loading` is asked every 100 ms once the minimum time has passed.
    OpeningOverlay(std::function<bool()> loading, QWidget *parent);

    bool assembled() const { return m_assembled; }
    bool settled() const { return m_settled; }
    bool hasCompleted() const { return m_completed; }

    // Fades the overlay out (letting input through at once) and deletes it.
    void fadeOutAndDelete();

Q_SIGNALS:
    void completed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void start();
    void assemble();
    void settle();
    void pollLoading();
    double secondsSinceAssembly() const;
    void prepareTiles();

    std::function<bool()> m_loading;
    bool m_started = false;
    bool m_assembled = false;
    bool m_settled = false;
    bool m_completed = false;
    bool m_reduceMotion = false;
    QElapsedTimer m_clock;
    QTimer m_frames;
    QPixmap m_artwork;
    std::array<QPixmap, 9> m_tiles;
    std::array<QPixmap, 9> m_blurredTiles;
    qreal m_opacity = 1.0;
    QVariantAnimation *m_fade = nullptr;
};
