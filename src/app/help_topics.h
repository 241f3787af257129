#pragma once

// The built-in help: a fixed table of question-and-answer topics and a keyword
// search over it. Everything runs locally; nothing is stored.

#include <QString>

#include <vector>

struct HelpTopic {
    QString id;       // short lower-case key; contextual help buttons pick a topic by it
    QString question; // the topic's title, phrased as the user would ask
    QString answer;
    QString words;    // extra search words, lower case, single spaces
};

// The fourteen topics in their display order, built once.
const std::vector<HelpTopic> &homeHelp();

// The topic with that id, or nullptr when no topic has it.
const HelpTopic *helpTopic(const QString &id);

// The topics that answer a question, best first (most query words found in the
// question and extra words; ties by id). A question with no usable words gives
// the whole table in display order.
std::vector<HelpTopic> helpMatches(const QString &question);

// The query words of a question: lower-cased, split at every character that is
// not a letter, mark or digit, stop words dropped; repeats are kept.
QStringList helpQueryWords(const QString &question);
