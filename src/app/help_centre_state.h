#pragma once

// What the help centre shows, as a value the widget renders: the typed
// question, the last submitted search and the open answers.

#include "help_topics.h"

#include <QSet>
#include <QString>

#include <vector>

struct HelpCentreState {
    QString question;       // the text in the search field
    QString submitted;      // the question of the last search; the list follows it
    QSet<QString> expanded; // ids of the topics whose answers are open
};

// Submits the typed question as it stands (untrimmed). A blank question closes
// every answer; otherwise exactly the matched topics open.
void runHelpSearch(HelpCentreState &state);

// Back to the fresh list: empty field, no search, every answer closed.
void showAllHelpTopics(HelpCentreState &state);

void toggleHelpTopic(HelpCentreState &state, const QString &id);

struct HelpListing {
    bool noMatch = false;           // show the no-match line above the full list
    std::vector<HelpTopic> topics;  // rows, in order
};

HelpListing helpListing(const HelpCentreState &state);
