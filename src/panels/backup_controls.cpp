/*
 * Builds the backup section once and then redraws it from the Store. A click starts a task that
 * only awaits the Store's operation; the outcome comes back through the backupChanged signal, not
 * through the task. That signal runs refresh, which gathers the backup fields into a BackupState,
 * lets backupCardModel decide what the card shows and applies the answer to the widgets. The
 * constructor ends with one refresh, so the section is right before any signal arrives.
 */
#include "backup_controls.h"

#include "look_kit.h"
#include "backup_card.h"
#include "busy_spinner.h"
#include "panel_look.h"
#include "platform_words.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// The Store outlives every panel and publishes each outcome itself, so these
// tasks hold it by pointer and touch no widget after their await.
QCoro::Task<> runExport(StoreApi *store)
{
    co_await store->exportPortableBackup();
}

QCoro::Task<> runBackup(StoreApi *store)
{
    co_await store->backup();
}

QCoro::Task<> runCheck(StoreApi *store)
{
    co_await store->verify();
}

// Larger than both the 18 spinner and the 23 symbol, so the text beside the slot keeps its place
// when one replaces the other.
constexpr int iconBox = 24;

} // namespace

BackupControls::BackupControls(StoreApi &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("backupControls"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(13);

    m_export = prominentButton(exportActionLabel(), this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setIcon(symbolIcon(QStringLiteral("externaldrive.badge.plus"), Qt::white));
    column->addWidget(m_export, 0, Qt::AlignLeft);

    QLabel *note = panelLabel(exportNote(), 13, TextRole::Primary, QFont::Normal, true, this);
    note->setObjectName(QStringLiteral("exportNote"));
    column->addWidget(note);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_backup = borderedButton(QStringLiteral("Create local backup"), this);
    m_backup->setObjectName(QStringLiteral("localBackupButton"));
    m_check = borderedButton(QStringLiteral("Check latest backup"), this);
    m_check->setObjectName(QStringLiteral("checkBackupButton"));
    row->addWidget(m_backup);
    row->addWidget(m_check);
    row->addStretch(1);
    column->addLayout(row);

    column->addWidget(panelLabel(QStringLiteral("Local backups contain your records. Only the newest five are kept. "
                                                "Older backups are permanently deleted."),
                                 12, TextRole::Secondary, QFont::Normal, true, this));

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("backupCard"));
    auto *cardRow = new QHBoxLayout(m_card);
    cardRow->setContentsMargins(13, 13, 13, 13);
    cardRow->setSpacing(12);
    auto *iconSlot = new QWidget(m_card);
    iconSlot->setFixedSize(iconBox, iconBox);
    auto *iconLayout = new QHBoxLayout(iconSlot);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    // The spinner and the icon share one slot, and refresh shows exactly one of them at a time.
    m_spinner = new BusySpinner(18, qColor(palette::green), iconSlot);
    m_spinner->setObjectName(QStringLiteral("backupSpinner"));
    m_icon = new QLabel(iconSlot);
    m_icon->setObjectName(QStringLiteral("backupIcon"));
    iconLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    iconLayout->addWidget(m_icon, 0, Qt::AlignCenter);
    cardRow->addWidget(iconSlot, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(7);
    m_title = panelLabel(QString(), 14, TextRole::Primary, QFont::DemiBold, true, m_card);
    m_title->setObjectName(QStringLiteral("backupTitle"));
    m_progress = new QProgressBar(m_card);
    m_progress->setObjectName(QStringLiteral("backupProgress"));
    // An equal minimum and maximum put QProgressBar into its moving, indeterminate form; the
    // backup fields hold an activity text but no percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_result = panelLabel(QString(), 12, TextRole::Primary, QFont::Normal, true, m_card);
    m_result->setObjectName(QStringLiteral("backupResult"));
    m_file = panelLabel(QString(), 11, TextRole::Secondary, QFont::Normal, true, m_card);
    m_file->setObjectName(QStringLiteral("backupFile"));
    m_reveal = borderedButton(QStringLiteral("Show backup in ") + QString::fromUtf16(platformWords.fileManager), m_card);
    m_reveal->setObjectName(QStringLiteral("revealBackupButton"));
    lines->addWidget(m_title);
    lines->addWidget(m_progress);
    lines->addWidget(m_result);
    lines->addWidget(m_file);
    lines->addWidget(m_reveal, 0, Qt::AlignLeft);
    cardRow->addLayout(lines, 1);
    column->addWidget(m_card);

    // The handlers capture a pointer to the Store instead of this, so a task that is already
    // running does not depend on the panel. Passing this as the context still drops the
    // connections when the panel is destroyed.
    StoreApi *target = &m_store;
    connect(m_export, &QPushButton::clicked, this, [target] { runExport(target); });
    connect(m_backup, &QPushButton::clicked, this, [target] { runBackup(target); });
    connect(m_check, &QPushButton::clicked, this, [target] { runCheck(target); });
    connect(m_reveal, &QPushButton::clicked, this, [target] { target->showLastBackup(); });
    connect(&m_store, &StoreApi::backupChanged, this, &BackupControls::refresh);
    // Must stay last: refresh uses the card, its labels and the buttons, and those pointers have
    // no value until the lines above set them.
    refresh();
}

void BackupControls::refresh()
{
    // The values are matched by position, so their order must stay that of BackupState's fields:
    // activity, result, error flag, path.
    const BackupState state{m_store.backupActivity(), m_store.backupResult(), m_store.backupResultIsError(),
                            m_store.lastBackupPath()};
    const BackupCardModel card = backupCardModel(state);
    // Disabling a focused button makes Qt take the focus from it, so the change goes through the
    // focus holder. The callback takes busy by value because state is a local. The reveal button
    // is not in the list, as it is hidden during a run instead.
    m_keepFocus.follow(state.busy(), [this, busy = state.busy()] {
        for (QPushButton *button : {m_export, m_backup, m_check})
            button->setEnabled(!busy);
    });

    m_card->setVisible(card.visible);
    setRoundedFill(m_card, qColor(card.fill, card.fillOpacity), 10, qColor(card.border, card.borderOpacity));
    m_spinner->setVisible(card.icon == BackupCardIcon::Spinner);
    m_icon->setVisible(card.icon != BackupCardIcon::Spinner);
    if (card.icon != BackupCardIcon::Spinner) {
        const QString symbol = card.icon == BackupCardIcon::Warning ? QStringLiteral("exclamationmark.triangle.fill")
                                                                    : QStringLiteral("checkmark.circle.fill");
        m_icon->setPixmap(symbolPixmap(symbol, 23, qColor(card.iconColour), devicePixelRatioF()));
        m_icon->setProperty("tone", card.icon == BackupCardIcon::Warning ? QStringLiteral("coral") : QStringLiteral("green"));
    }
    m_title->setText(card.title);
    // The bar and the result lines exclude each other. During a run only the title and the bar
    // show; after a failure without a path the title and the result show; with a path the file
    // name and the reveal button join them.
    m_progress->setVisible(card.progress);
    m_result->setVisible(!card.progress);
    m_result->setText(card.result);
    m_file->setVisible(!card.progress && card.canReveal);
    m_file->setText(card.fileName);
    m_reveal->setVisible(!card.progress && card.canReveal);
}
