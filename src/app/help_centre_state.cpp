/*
 * Changes the help sheet's state and works out which topics it lists, without touching a widget.
 */
#include "help_centre_state.h"

void runHelpSearch(HelpCentreState &state)
{
    state.submitted = state.question;
    state.expanded.clear();
    // A blank question is still submitted but opens no topic.
    if (state.question.trimmed().isEmpty())
        return;
    for (const HelpTopic &topic : helpMatches(state.question))
        state.expanded.insert(topic.id);
}

void showAllHelpTopics(HelpCentreState &state)
{
    state.question.clear();
    state.submitted.clear();
    state.expanded.clear();
}

void toggleHelpTopic(HelpCentreState &state, const QString &id)
{
    // remove reports whether the id was there, so one call both closes an open topic and detects a
    // closed one.
    if (!state.expanded.remove(id))
        state.expanded.insert(id);
}

HelpListing helpListing(const HelpCentreState &state)
{
    HelpListing listing;
    // The submitted question decides the list, so it holds still while the user types the next
    // one.
    listing.topics = helpMatches(state.submitted);
    if (listing.topics.empty()) {
        listing.noMatch = true;
        listing.topics = homeHelp();
    }
    return listing;
}
