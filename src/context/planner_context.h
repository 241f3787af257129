#pragma once

// What a view of the planner stands on: the Store, today's date, the month on
// screen and the ways to open a sheet. The home screen answers it; view tests
// answer it with a small stand-in, so no view needs the window to exist.
//
// A view listens to stateChanged() for anything the planner itself changed
// (a sheet opened or closed, the setup marked finished or not); the records
// themselves change through the Store's own signals.

#include "sheet_targets.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;
class StoreApi;

class PlannerContext : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual StoreApi &store() const = 0;
    // The device's date, read once per call.
    virtual QDate today() const = 0;

    // The month on screen: the published plan's month, else the Store's.
    QDate displayedMonth() const;
    // The first day of today's month.
    QDate presentMonth() const;
    // -1 past, 0 current, 1 future: the displayed month beside the present.
    int periodRelation() const;

    // The entry editor over the window for one record.
    virtual void openEditor(const EditTarget &target) = 0;
    // The editor sheet is on screen.
    virtual bool editorOpen() const = 0;
    // The record with that id from the snapshot, deleted ones included, in
    // the editor; nothing when there is none.
    void open(qint64 id);
    // The side panel routed for `id`; a panel that does not exist opens none.
    virtual void openPanel(const QString &id) = 0;
    // Any other sheet a view builds itself (a confirmation, the help).
    virtual void presentSheet(QWidget *sheet) = 0;
    // Leaves the month overview page for the planner.
    virtual void closeOverview() = 0;

    // Marking the setup unfinished would bring a setup page back into view.
    virtual bool setupCanReopen() const = 0;
    // Marks the setup unfinished, so its page returns.
    virtual void reopenSetup() = 0;
    // Stores that the setup is done, as the plan review's "Use plan" does.
    virtual void markSetupComplete() = 0;

Q_SIGNALS:
    void stateChanged();
};

// The first item of the snapshot, deleted ones included, whose id is `id`;
// records without an id never match.
std::optional<Item> recordWithId(const std::optional<Snapshot> &snapshot, qint64 id);
