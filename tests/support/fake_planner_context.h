#pragma once

// A planner context for view tests: it answers from the Store and the day it
// is given, and records what the view asked to open instead of opening it.

#include "planner_context.h"
#include "store_api.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class FakePlannerContext final : public PlannerContext
{
public:
    FakePlannerContext(StoreApi &store, QDate today) : m_store(store), m_today(today) {}
    ~FakePlannerContext() override
    {
        for (const QPointer<QWidget> &sheet : std::as_const(sheetsPresented))
            delete sheet.data();
    }

    StoreApi &store() const override { return m_store; }
    QDate today() const override { return m_today; }
    void openEditor(const EditTarget &target) override { editorsOpened.push_back(target); }
    bool editorOpen() const override { return editing; }
    void openPanel(const QString &id) override { panelsOpened.append(id); }
    // Kept, and deleted with the context, as a sheet host would own it.
    void presentSheet(QWidget *sheet) override { sheetsPresented.append(sheet); }
    void closeOverview() override { ++overviewsClosed; }
    bool setupCanReopen() const override { return canReopenSetup; }
    void reopenSetup() override { ++setupReopened; }
    void markSetupComplete() override { ++setupMarkedComplete; }

    std::vector<EditTarget> editorsOpened;
    QStringList panelsOpened;
    QList<QPointer<QWidget>> sheetsPresented;
    bool editing = false;
    bool canReopenSetup = false;
    int overviewsClosed = 0;
    int setupReopened = 0;
    int setupMarkedComplete = 0;

private:
    StoreApi &m_store;
    QDate m_today;
};
