#pragma once

// The strip of three help buttons on the planner page and the manual setup:
// the home guide, what is left before payday, and the help centre.

#include "look_kit.h"

class Home;

class HomeSupportBar : public RoundedPanel
{
    Q_OBJECT

public:
    explicit HomeSupportBar(Home &home, QWidget *parent = nullptr);
};
