#pragma once

// "A look ahead": the engine's day-by-day balance forecast over 30, 90 or 365
// days from today, with what is safe to spend, the closing balance, the
// shortfall, the details still missing, and an experiment that asks again
// with some extra spending. It saves nothing.
//
// Loads may overlap (a range changed while a reply is pending). Each load is
// numbered, and only the newest one's outcome is shown: an older reply that
// arrives late is dropped, so the chart always matches the chosen range.

#include "records.h"

#include <QDate>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ForecastChart;
class StoreApi;

class ForecastPanel : public QWidget
{
    Q_OBJECT

public:
    // `today` is the device's date, the day the Store's forecast starts on.
    ForecastPanel(StoreApi &store, std::function<QDate()> today, QWidget *parent = nullptr);

    // Starts one load with the current range and experiment; returns at once.
    void load();

    const std::optional<Forecast> &forecast() const { return m_forecast; }
    ForecastChart *chart() const { return m_chart; }
    // Applies a reply as the newest load would (the drawing path alone).
    void display(const Forecast &forecast);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRange(QVBoxLayout *column);
    void buildFigures(QVBoxLayout *column);
    void buildWarnings(QVBoxLayout *group);
    void buildExperiment(QVBoxLayout *column);
    QCoro::Task<> fetch(quint64 load, QDate askedOn, int days, Pence extra);
    // Asks again once the device's day has moved past the day shown.
    void recordsChanged();
    void setIssue(const QString &text);
    void experimentToggled(bool on);

    StoreApi &m_store;
    std::function<QDate()> m_today;
    std::optional<Forecast> m_forecast;
    // The device's day of the newest load and of the forecast shown.
    QDate m_askedOn;
    QDate m_shownAskedOn;
    quint64 m_loads = 0;
    bool m_shown = false;

    QComboBox *m_range;
    QWidget *m_figures;
    QLabel *m_safe;
    QLabel *m_closing;
    ForecastChart *m_chart;
    QLabel *m_caption;
    QLabel *m_shortfall;
    QPushButton *m_warningsToggle;
    QScrollArea *m_warningsArea;
    QVBoxLayout *m_warningLines;
    QCheckBox *m_experiment;
    QWidget *m_extraRow;
    QLineEdit *m_extra;
    QPushButton *m_try;
    QLabel *m_issue;
};
