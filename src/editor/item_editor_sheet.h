#pragma once

// The entry editor as the home screen, the collections panel and the home
// guide open it: for the household's data directory, with the desktop's file
// chooser and default applications for bill documents.

#include "sheet_targets.h"

#include <QString>

class PlannerContext;
class QWidget;

QWidget *itemEditorSheet(PlannerContext &context, const EditTarget &target, const QString &monthKey, bool onboarding);
