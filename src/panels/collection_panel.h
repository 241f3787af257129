#pragma once

// The side panel that lists one collection of the household's records: the
// bank accounts and savings pots ("accounts"), money kept back with the
// emergency buffer ("reserves"), or the backups and deleted entries ("tools").
// Each row opens its record in the entry editor; the panel itself writes only
// the buffer, through the Store.

#include <QDate>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class PanelFrame;
class StoreApi;

#include "records.h"

class CollectionPanel : public QWidget
{
    Q_OBJECT

public:
    using OpenRecord = std::function<void(const Item &)>;

    CollectionPanel(StoreApi &store, const QString &kind, OpenRecord openRecord, std::function<QDate()> today,
                    QWidget *parent = nullptr);

    // Sends the typed buffer. Only one save runs at a time: a press or Return
    // while one is under way sends nothing, so a first save can never create
    // two settings records.
    void saveBuffer();

    // The panel in its frame: "Cancel" and "Done" follow the backup state.
    static PanelFrame *framed(StoreApi &store, const QString &kind, OpenRecord openRecord,
                              std::function<QDate()> today);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void buildAccounts();
    void buildReserves();
    void buildSettings();
    QCoro::Task<> sendBuffer(Item record);

    StoreApi &m_store;
    QString m_kind;
    OpenRecord m_openRecord;
    std::function<QDate()> m_today;
    QVBoxLayout *m_rows = nullptr;
    QLineEdit *m_buffer = nullptr;
    QPushButton *m_setBuffer = nullptr;
    QLabel *m_message = nullptr;
    bool m_savingBuffer = false;
    bool m_dirty = false;
    bool m_bufferLoaded = false;
    std::optional<Item> m_savedSettings;

};
