#pragma once

// The dark green band at the top of the planner page: the title with the
// compact statement drop zone and the toolbar, the backup banner, and once
// the month's plan has loaded the figure tiles and the month navigation.
// It keeps no state of its own: everything is read from the Store and Home.

#include "keyboard_focus.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class BusySpinner;
class FigureTile;
class HeaderControl;
class Home;
class NavigationRow;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RoundedPanel;
class StatementDropZone;
struct HeaderTile;

class HomeHeader : public QWidget
{
    Q_OBJECT

public:
    explicit HomeHeader(Home &home, QWidget *parent = nullptr);

    void refresh();

    StatementDropZone *dropZone() const { return m_dropZone; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTitleRow(QVBoxLayout *column);
    void buildBanner(QVBoxLayout *column);
    void buildFigures(QVBoxLayout *column);
    void connectControls();
    void followChanges();

    void refreshBanner();
    void refreshFigures();
    void rebuildTiles(int relation, const std::vector<HeaderTile> &tiles);
    void filesDropped(const QList<QUrl> &files);

    Home &m_home;
    QLabel *m_title;
    StatementDropZone *m_dropZone;
    QPushButton *m_help;
    HeaderControl *m_overview;
    HeaderControl *m_statements;
    HeaderControl *m_settings;
    QPushButton *m_backup;
    BusySpinner *m_backupSpinner;
    // Keeps the keyboard on the backup button through its work.
    std::unique_ptr<FocusThroughWork> m_keepBackupFocus;

    QWidget *m_bannerBox;
    RoundedPanel *m_banner;
    QLabel *m_bannerIcon;
    QLabel *m_bannerText;
    QPushButton *m_reveal;
    QPushButton *m_dismiss;

    BusySpinner *m_loading;
    QWidget *m_loadingBox;
    QWidget *m_figures;
    QHBoxLayout *m_tiles;
    int m_tilesRelation = 2; // none built yet
    // The header's own figure tiles by place; null where an insight tile stands.
    std::vector<QPointer<FigureTile>> m_figureTiles;
    QWidget *m_navigationBox;
    NavigationRow *m_navigation;
};
