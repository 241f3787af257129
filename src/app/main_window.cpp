#include "main_window.h"

#include "opening_overlay.h"
#include "sheet_host.h"
#include "symbol_icon.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>

namespace {

// Lays every child over the whole area, in stacking order.
class LayeredArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded
            || event->type() == QEvent::LayoutRequest) {
            for (QObject *child : children())
                if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
                    widget->setGeometry(rect());
        }
        return QWidget::event(event);
    }
};

} // namespace

MainWindow::MainWindow(QWidget *content, std::function<bool()> loading, QWidget *parent)
    : QMainWindow(parent), m_content(content), m_loading(std::move(loading))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tallowmere"));
    setWindowIcon(appIcon());

    m_stack = new LayeredArea(this);
    m_stack->setObjectName(QStringLiteral("windowContent"));
    m_stack->setMinimumSize(minimumContentSize);
    content->setParent(m_stack);
    m_sheets = new SheetHost(m_stack);
    setCentralWidget(m_stack);
    resize(defaultSize);

    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    auto *quit = file->addAction(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Closing the window is the one way out, so quitting stops the records
    // engine exactly as closing does.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    auto *view = menuBar()->addMenu(QStringLiteral("&View"));
    auto *replay = view->addAction(QStringLiteral("Replay Opening Animation"));
    replay->setObjectName(QStringLiteral("replayOpeningAction"));
    replay->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    connect(replay, &QAction::triggered, this, &MainWindow::replayOpening);
    auto *reload = view->addAction(QStringLiteral("Reload"));
    reload->setObjectName(QStringLiteral("reloadAction"));
    reload->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(reload, &QAction::triggered, this, &MainWindow::reloadRequested);

    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    auto *showHelp = help->addAction(QStringLiteral("Tallowmere Help"));
    showHelp->setObjectName(QStringLiteral("showHelpAction"));
    // "?" needs Shift on most keyboards, so both forms are bound, and the
    // desktop's own help key too.
    showHelp->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Question),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question),
                            QKeySequence(QKeySequence::HelpContents)});
    connect(showHelp, &QAction::triggered, this, &MainWindow::helpRequested);

    startOpening();
}

void MainWindow::startOpening()
{
    if (m_opening)
        delete m_opening.data(); // never completes: its timers go with it
    m_showingOpening = true;
    // The home screen stays built and keeps its state; it only stops taking
    // input while the opening covers it.
    m_content->setEnabled(false);
    m_opening = new OpeningOverlay(m_loading, m_stack);
    m_opening->setGeometry(m_stack->rect());
    connect(m_opening, &OpeningOverlay::completed, this, &MainWindow::openingCompleted);
    m_opening->show();
    m_opening->raise();
}

void MainWindow::replayOpening()
{
    startOpening();
}

void MainWindow::openingCompleted()
{
    m_showingOpening = false;
    m_content->setEnabled(true);
    if (m_opening)
        m_opening->fadeOutAndDelete();
}
