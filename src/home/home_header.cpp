/*
 * Builds the band's widgets once, in the constructor, and from then on only updates them with what
 * the Store and Home report. Their change signals run refresh(), which sets texts, visibility and
 * busy states and then passes on to the banner, the figures and the navigation. Clicks and drops
 * travel the other way, into Home or the Store, and their effect comes back through those same
 * signals. The builders have to run before connectControls() and refresh(), since both use the
 * widgets they create. The figure tiles are the exception: they are built when a plan first
 * appears and again when the month moves between past, present and future.
 */
#include "home_header.h"

#include "busy_spinner.h"
#include "dates.h"
#include "figure_tile.h"
#include "header_control.h"
#include "header_figures.h"
#include "home.h"
#include "home_look.h"
#include "import_figure.h"
#include "money.h"
#include "navigation_row.h"
#include "platform_words.h"
#include "look_kit.h"
#include "shell_look.h"
#include "statement_drop_zone.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

constexpr int titleRowHeight = 48; // the compact drop zone's height
constexpr int loadingHeight = 75;

// The store comes in as a parameter because a coroutine copies its parameters into its own frame.
// The captures of a coroutine lambda would stay in the lambda object instead and could be gone
// when the wait ends. The store itself has to outlive the wait.
QCoro::Task<> runBackup(StoreApi *store)
{
    co_await store->backup();
}

// Tiles 1 to 3 of the displayed month, with the insight values they quote.
MonthTiles monthTiles(Home &home, int relation)
{
    const HomeFactories &parts = home.parts();
    // The present month draws both of its tiles from one projection, so the bills still to pay and
    // the forecast cannot disagree. The second place is left without a value here.
    if (relation == 0) {
        const MonthEndProjection projection = parts.monthEndPrimary(home.context());
        return {billsStillToPayTile(projection), std::nullopt, monthEndForecastTile(projection)};
    }
    const StoreApi &store = home.store();
    // refreshFigures() returns early without a plan, so the optional plan handed on here holds a
    // value.
    const OtherMonthValues values = otherMonthValues(relation, home.displayedMonth(), store.snapshot(), store.plan());
    return otherMonthTiles(relation, values, store.plan(), parts.otherMonthInsights(home.context()));
}

} // namespace

// The three builders append to the same column, so their order is the order on screen from top to
// bottom. The closing refresh() fills the labels that were created empty, without waiting for a
// first signal.
HomeHeader::HomeHeader(Home &home, QWidget *parent) : QWidget(parent), m_home(home)
{
    setObjectName(QStringLiteral("homeHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(10);
    buildTitleRow(column);
    buildBanner(column);
    buildFigures(column);
    connectControls();
    followChanges();
    refresh();
}

// The app's mark, the title, the compact drop zone and the toolbar.
void HomeHeader::buildTitleRow(QVBoxLayout *column)
{
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(4, 0, 4, 0);
    titleRow->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(appArtwork(28, devicePixelRatioF()));
    icon->setFixedSize(28, 28);
    titleRow->addWidget(icon);
    m_title = homeLabel(QString(), uiFont(17, QFont::DemiBold), TextRole::OnBand, false, this);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    // Fixed width keeps the title at the size its text asks for. The drop zone is added with
    // stretch 1 and takes the width left over, so a longer month name narrows the drop zone and
    // not the title.
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    titleRow->addWidget(m_title);
    titleRow->addSpacing(6);
    m_dropZone = new StatementDropZone(true, this);
    m_dropZone->setToolTip(
        QStringLiteral("Drop PDF or CSV statements. New transactions are saved automatically; duplicates are skipped."));
    titleRow->addWidget(m_dropZone, 1);

    m_help = new QPushButton(this);
    m_help->setObjectName(QStringLiteral("headerHelpButton"));
    m_help->setFlat(true);
    m_help->setIcon(symbolIcon(QStringLiteral("questionmark.circle.fill"), qColor(palette::gold)));
    m_help->setIconSize(QSize(24, 24));
    m_help->setToolTip(QStringLiteral("Ask for help"));
    m_help->setAccessibleName(QStringLiteral("Ask for help"));
    applyButtonStyle(m_help, ButtonStyle::Link, Surface::Dark);
    titleRow->addWidget(m_help);
    m_overview = new HeaderControl(QStringLiteral("square.grid.2x2.fill"), QStringLiteral("Overview"), this);
    m_overview->setObjectName(QStringLiteral("overviewButton"));
    titleRow->addWidget(m_overview);
    m_statements = new HeaderControl(QStringLiteral("doc.on.doc"), QString(), this);
    m_statements->setObjectName(QStringLiteral("statementsButton"));
    titleRow->addWidget(m_statements);
    m_settings = new HeaderControl(QStringLiteral("gearshape"), QStringLiteral("Settings"), this);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    m_settings->setToolTip(QStringLiteral("Backups and previous suppliers"));
    titleRow->addWidget(m_settings);
    m_backup = new QPushButton(QStringLiteral("Backup"), this);
    m_backup->setObjectName(QStringLiteral("backupButton"));
    m_backup->setFont(uiFont(12, QFont::DemiBold));
    // The fixed size keeps the toolbar from shifting when refresh() takes the icon away during a
    // backup.
    m_backup->setFixedSize(100, 36);
    m_backup->setIcon(symbolIcon(QStringLiteral("externaldrive.badge.plus"), Qt::white));
    m_backup->setIconSize(QSize(14, 14));
    m_backup->setToolTip(QStringLiteral("Create a local records backup now · keeps the newest five"));
    applyButtonStyle(m_backup, ButtonStyle::Secondary, Surface::Dark);
    m_backupSpinner = new BusySpinner(14, Qt::white, m_backup);
    // The spinner is a child of the button but in no layout, so it is placed by hand. In a button
    // 36 high, a spinner of 14 is centred at (36 - 14) / 2 = 11 from the top.
    m_backupSpinner->move(14, 11);
    m_backupSpinner->hide();
    titleRow->addWidget(m_backup);
    // Needs m_backup to exist already, and has to be in place before the first refresh(), which
    // calls follow() on it.
    m_keepBackupFocus = std::make_unique<FocusThroughWork>(this, std::vector<QWidget *>{m_backup});
    // A layout cannot be given a fixed height, so the row sits in a plain widget that can.
    auto *titleBox = new QWidget(this);
    titleBox->setLayout(titleRow);
    titleBox->setFixedHeight(titleRowHeight);
    column->addWidget(titleBox);
}

// The backup banner under the title row, shown while a backup runs and after.
void HomeHeader::buildBanner(QVBoxLayout *column)
{
    // This fill is only a starting colour: refreshBanner() sets green or coral each time the
    // banner is shown.
    m_banner = new RoundedPanel(qColor(palette::green, 0.7), 8, this);
    m_banner->setObjectName(QStringLiteral("backupBanner"));
    m_banner->setBorder(whiteAt(0.25));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 7, 12, 7);
    bannerRow->setSpacing(8);
    m_bannerIcon = new QLabel(m_banner);
    bannerRow->addWidget(m_bannerIcon);
    m_bannerText = homeLabel(QString(), uiFont(12, QFont::Medium), TextRole::OnBand, true, m_banner);
    m_bannerText->setObjectName(QStringLiteral("backupBannerText"));
    bannerRow->addWidget(m_bannerText, 1);
    // The file manager's name is stored as UTF-16 text per platform, so the wording follows the
    // system the app runs on.
    m_reveal = plainButton(QStringLiteral("Show in ") + QString::fromUtf16(platformWords.fileManager), QString(),
                           uiFont(12, QFont::DemiBold), Surface::Dark, m_banner);
    m_reveal->setObjectName(QStringLiteral("showBackupButton"));
    bannerRow->addWidget(m_reveal);
    m_dismiss = plainButton(QString(), QStringLiteral("xmark"), uiFont(12), Surface::Dark, m_banner);
    m_dismiss->setObjectName(QStringLiteral("dismissBackupButton"));
    m_dismiss->setToolTip(QStringLiteral("Dismiss backup confirmation"));
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss backup confirmation"));
    bannerRow->addWidget(m_dismiss);
    // The outer box insets the banner by the same 4 pixels as the title row. It is also what
    // refreshBanner() hides: a box layout skips a hidden widget together with its spacing, so no
    // gap stays behind.
    m_bannerBox = new QWidget(this);
    auto *bannerOuter = new QHBoxLayout(m_bannerBox);
    bannerOuter->setContentsMargins(4, 0, 4, 0);
    bannerOuter->addWidget(m_banner);
    column->addWidget(m_bannerBox);
}

// The loading indicator, or the figure tiles (built once the plan is there)
// and the month navigation.
void HomeHeader::buildFigures(QVBoxLayout *column)
{
    // The loading box and the two boxes below share the column but are never meant to show
    // together; refreshFigures() switches between them by whether there is a plan.
    m_loadingBox = new QWidget(this);
    m_loadingBox->setObjectName(QStringLiteral("headerLoading"));
    m_loadingBox->setFixedHeight(loadingHeight);
    auto *loadingRow = new QHBoxLayout(m_loadingBox);
    m_loading = new BusySpinner(22, Qt::white, m_loadingBox);
    loadingRow->addWidget(m_loading, 0, Qt::AlignCenter);
    column->addWidget(m_loadingBox);

    m_figures = new QWidget(this);
    m_figures->setObjectName(QStringLiteral("headerFigures"));
    m_figures->setFixedHeight(FigureTile::tileHeight);
    m_tiles = new QHBoxLayout(m_figures);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(0);
    column->addWidget(m_figures);
    m_navigation = new NavigationRow(m_home, this);
    // The wrapper adds 2 pixels above the navigation and gives refreshFigures() a single widget to
    // hide.
    m_navigationBox = new QWidget(this);
    auto *navigationOuter = new QVBoxLayout(m_navigationBox);
    navigationOuter->setContentsMargins(0, 2, 0, 0);
    navigationOuter->addWidget(m_navigation);
    column->addWidget(m_navigationBox);
}

void HomeHeader::connectControls()
{
    // The lambdas below capture these references, which refer to the objects themselves and not to
    // locals, so they stay valid after this method returns. Passing home or store as the context
    // object also ends a connection when that object is destroyed.
    Home &home = m_home;
    StoreApi &store = home.store();
    connect(m_dropZone, &StatementDropZone::chooseRequested, &home, &Home::chooseStatements);
    connect(m_dropZone, &StatementDropZone::targetedChanged, &home, &Home::setHomeDropTarget);
    // Drops pass through the header's own slot first, since an empty list is answered there.
    connect(m_dropZone, &StatementDropZone::filesDropped, this, &HomeHeader::filesDropped);
    connect(m_help, &QPushButton::clicked, &home, [&home] { home.openPanel(QStringLiteral("help")); });
    connect(m_overview, &QAbstractButton::clicked, &home, [&home] { home.setShowingOverview(true); });
    connect(m_statements, &QAbstractButton::clicked, &home,
            [&home] { home.openPanel(QStringLiteral("saved-statements")); });
    connect(m_settings, &QAbstractButton::clicked, &home, [&home] { home.openPanel(QStringLiteral("tools")); });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Progress and result reach the header through backupChanged.
    connect(m_backup, &QPushButton::clicked, &store, [&store] { runBackup(&store); });
    connect(m_reveal, &QPushButton::clicked, &store, &StoreApi::showLastBackup);
    connect(m_dismiss, &QPushButton::clicked, &store, &StoreApi::clearBackupResult);
}

void HomeHeader::followChanges()
{
    StoreApi &store = m_home.store();
    // The braced list compiles only while these signals share one pointer type, so a signal with
    // other parameters needs its own connect(). One action may emit several of them, and refresh()
    // then runs once for each.
    for (auto signal : {&StoreApi::snapshotChanged, &StoreApi::planChanged, &StoreApi::monthChanged,
                        &StoreApi::importingChanged, &StoreApi::importActivityChanged, &StoreApi::backupChanged,
                        &StoreApi::changingMonthChanged, &StoreApi::priorFundingChanged,
                        &StoreApi::safetyPlansChanged})
        connect(&store, signal, this, &HomeHeader::refresh);
    connect(&m_home, &Home::stateChanged, this, &HomeHeader::refresh);
}

// Reads everything again on each show, so a value that changed without one of the followed signals
// is still right when the band appears.
void HomeHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

// Repeated calls just set the current values again, so a caller need not know what changed. Tiles
// are replaced only when the kind of month differs.
void HomeHeader::refresh()
{
    const StoreApi &store = m_home.store();
    m_title->setText(headerTitle(m_home.displayedMonth()));
    m_dropZone->setImporting(store.importing(), store.importActivity());
    m_dropZone->setTargeted(m_home.homeDropTarget());
    m_statements->setText(statementsButtonTitle(store.snapshot()));
    // Qt moves the keyboard focus on when a focused button is disabled, so the change goes through
    // the focus keeper instead of straight to the button. The busy flag is captured by value and
    // does not depend on the local store reference.
    m_keepBackupFocus->follow(store.backupBusy(), [this, busy = store.backupBusy()] { m_backup->setEnabled(!busy); });
    // The icon makes room for the spinner, which is drawn at the same spot on the button.
    m_backup->setIcon(store.backupBusy() ? QIcon() : symbolIcon(QStringLiteral("externaldrive.badge.plus"), Qt::white));
    m_backupSpinner->setVisible(store.backupBusy());
    refreshBanner();
    refreshFigures();
    m_navigation->refresh();
}

void HomeHeader::refreshBanner()
{
    const StoreApi &store = m_home.store();
    // Only the presence of a last backup path is passed on; whether the file is still there is not
    // checked here.
    const BackupBannerView view = backupBanner(store.backupBusy(), store.backupActivity(), store.backupResult(),
                                               store.backupResultIsError(), store.lastBackupPath().has_value());
    m_bannerBox->setVisible(view.visible);
    // The old text and colour stay in the hidden banner and are replaced before it shows again.
    if (!view.visible)
        return;
    m_banner->setFill(view.isError ? qColor(palette::coral, 0.7) : qColor(palette::green, 0.7));
    m_bannerIcon->setPixmap(symbolPixmap(view.icon, 14, Qt::white, devicePixelRatioF()));
    m_bannerText->setText(view.text);
    m_reveal->setVisible(view.showReveal);
    m_dismiss->setVisible(view.showDismiss);
}

void HomeHeader::refreshFigures()
{
    const StoreApi &store = m_home.store();
    const bool hasPlan = store.plan().has_value();
    m_loadingBox->setVisible(!hasPlan);
    m_figures->setVisible(hasPlan);
    m_navigationBox->setVisible(hasPlan);
    if (!hasPlan)
        return;
    const int relation = m_home.periodRelation();
    // Only the direction matters for the tiles, so the relation is cut to its sign: -3 becomes -1
    // and 2 becomes 1. The result can never be 2, the starting value of m_tilesRelation, so the
    // first plan always builds the tiles.
    const int kind = relation == 0 ? 0 : (relation < 0 ? -1 : 1);
    const std::vector<HeaderTile> tiles = headerTiles(kind, monthTiles(m_home, kind));
    // Going from one past month to another keeps kind at -1: the widgets stay and only their texts
    // change.
    if (kind != m_tilesRelation)
        rebuildTiles(kind, tiles);
    // Freshly built figure tiles get their texts here too, as rebuildTiles() leaves them empty.
    // Indexing m_figureTiles by place relies on headerTiles() giving the same number of tiles
    // whenever the kind is the same.
    for (std::size_t place = 0; place < tiles.size(); ++place) {
        const auto *texts = std::get_if<FigureTileText>(&tiles[place].content);
        if (texts && m_figureTiles[place])
            m_figureTiles[place]->setTexts(*texts);
    }
}

void HomeHeader::rebuildTiles(int relation, const std::vector<HeaderTile> &tiles)
{
    // takeAt() hands the layout item to the caller, which must delete it; the item does not own
    // its widget, so the widget is dealt with separately. On the first build the layout is empty
    // and the loop does not run.
    while (QLayoutItem *item = m_tiles->takeAt(0)) {
        // Hidden at once, deleted later: a tile's own click may have led here.
        if (QWidget *tile = item->widget()) {
            tile->hide();
            tile->deleteLater();
        }
        delete item;
    }
    m_tilesRelation = relation;
    Home &home = m_home;
    const HomeFactories &parts = home.parts();
    // One null entry per place, so the places taken by insight tiles stay null and
    // refreshFigures() passes over them.
    m_figureTiles.assign(tiles.size(), nullptr);
    std::vector<QWidget *> built;
    for (std::size_t place = 0; place < tiles.size(); ++place) {
        QWidget *tile = nullptr;
        if (const auto *factory = std::get_if<InsightTileFactory>(&tiles[place].content)) {
            // The content holds a pointer to a member of the factories, called here with the home
            // context. The factory has to return a widget, since it is used without a check below.
            tile = (parts.*(*factory))(home.context());
        } else {
            auto *figure = new FigureTile(m_figures);
            connect(figure, &FigureTile::panelRequested, &home, &Home::openPanel);
            followImportFeedback(home.store(), figure);
            m_figureTiles[place] = figure;
            tile = figure;
        }
        // A change of parent hides a widget, which is one reason for the explicit show() at the
        // end. A figure tile already has this parent, and the call does nothing for it.
        tile->setParent(m_figures);
        // A tile rebuilt for another month is still the same place to the
        // keyboard.
        setFocusKey(tile, QStringLiteral("headerTile/") + QString::number(place + 1));
        // Ignoring the width hint leaves the widths to the stretch factors alone, so a long text
        // cannot push its neighbours aside.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        // Stretch factors are whole numbers, so the share is scaled first: 0.25 becomes 25. The
        // cast drops what is left after two decimals.
        m_tiles->addWidget(tile, int(tiles[place].share * 100));
        built.push_back(tile);
    }
    // The old tiles went in this same step; shown now (not from the queued
    // call a layout makes) the new ones are in their place by the next paint.
    for (QWidget *tile : built)
        tile->show();
}

void HomeHeader::filesDropped(const QList<QUrl> &files)
{
    // Only the header stops on an empty list with its own message; the other
    // drop places leave that to the import.
    if (files.isEmpty()) {
        m_home.store().setError(dropStatementsMessage());
        return;
    }
    m_home.importStatements(files);
}

void HomeHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    const QRectF band = rect();
    // The gradient runs from corner to corner, so its angle follows the shape of the band.
    QLinearGradient gradient(band.topLeft(), band.bottomRight());
    gradient.setColorAt(0, qColor(palette::green));
    gradient.setColorAt(1, qColor(palette::deepGreen));
    painter.fillRect(band, gradient);
    painter.setBrush(Qt::NoBrush);
    // Two faint rings reach over the top edge; their places are fixed from
    // the top-left corner, so they stay put when the window is resized.
    painter.setPen(QPen(whiteAt(0.045), 26));
    // The circle's box ends at -195 + 280 = 85. The pen of 26 is centred on that line, so the ring
    // covers 72 to 98 at its lowest point.
    painter.drawEllipse(QRectF(260, -195, 280, 280));
    painter.setPen(QPen(qColor(palette::gold, 0.1), 1));
    // This thin ring reaches down to -220 + 360 = 140, so it passes below the broad one.
    painter.drawEllipse(QRectF(235, -220, 360, 360));
}
