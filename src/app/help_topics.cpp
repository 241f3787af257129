/*
 * Holds the help text as a table made once and searches it by counting query words. homeHelp
 * builds the table on first use, passes each answer through withPlatformWords and hands out the
 * same vector from then on; helpTopic and helpMatches both read that vector. A search goes from
 * helpQueryWords, which cuts the question into words, to helpMatches, which scores each topic on
 * its question and extra words and sorts the hits. Answers are not searched.
 */
#include "help_topics.h"

#include "platform_words.h"

#include <QChar>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

// The rows are aggregate-initialised, so the four strings must stay in the order id, question,
// answer, words; swapped strings would still compile. Row order is the order given for a question
// without usable words. Ids must be unique, since helpTopic returns the first match, tied scores
// are sorted by id and rows are named from it. A term people may type has to be in the question or
// the extra words to be found: "mortgage" finds the first topic through its extra words.
std::vector<HelpTopic> buildTable()
{
    return {
        {QStringLiteral("start"),
         QStringLiteral("Who do I need to pay?"),
         QStringLiteral("Open Home guide → Bill checklist. Start with rent or mortgage, council tax, energy, water, broadband and insurance. Add the ones you pay; mark the others Not needed. A statement can suggest regular payments, but a new bill that has never been paid will need adding. You can edit the provider, amount and payment date at any time."),
         QStringLiteral("start setup first home homeowner account bank supplier providers council tax mortgage rent checklist forgot forgotten missing")},
        {QStringLiteral("documents"),
         QStringLiteral("Where can I keep the bill and its details?"),
         QStringLiteral("Open the bill and expand Letters, invoices & notes. Save a PDF or image of a letter, invoice or payment confirmation with that bill. Add the account reference and supplier contact under Payment & supplier details. Download an email attachment or save the email as a PDF first. These documents stay on your Mac. Adding a document stores it for reference; bank statements belong in the statement drop box so their transactions can be read."),
         QStringLiteral("letter email invoice document paperwork receipt reference contact attachment where file")},
        {QStringLiteral("spend"),
         QStringLiteral("How much is left before my next income?"),
         QStringLiteral("Open Home guide → Before payday. Confirm today’s bank balance and enter when income is next expected. We keep back unpaid planned bills due up to and including that day, plus your buffer and reservations. Food, travel and other spending still need to come from the figure left. A stale balance or missing bill details means we ask you to check them first. This is based on your saved plan, not live bank data."),
         QStringLiteral("safe spend spending payday sofa food shop money left afford buffer reserves balance")},
        {QStringLiteral("dates"),
         QStringLiteral("Which date should I enter for a bill?"),
         QStringLiteral("Use the collection date: the day money is expected to leave your bank. The forecast uses this date. The date printed on a bill and the payment deadline can be stored separately under Dates, renewals & price changes. For a manual payment, use the date you intend to pay. If a weekend changes collection, edit that month’s date or check the supplier’s notice. Dates appear as day/month/year."),
         QStringLiteral("date deadline direct debit collection taken leaves due weekend bank holiday")},
        {QStringLiteral("annual"),
         QStringLiteral("How much of an annual bill is left?"),
         QStringLiteral("Choose Annual bill in instalments under Payment & supplier details. Expand Total bill & instalment progress: enter the total for that bill period, the amount already paid before your saved statements, and the date those opening payments run up to. Enter 0 if none. Linked statement payments then add to progress without counting that opening period twice. The app shows the amount left, estimated payments remaining and finish date for a monthly plan. Use the last payment date to stop it. Start a new bill period as a separate entry when the next annual bill arrives."),
         QStringLiteral("annual yearly council instalments installments total remaining finish finished progress period")},
        {QStringLiteral("arrears"),
         QStringLiteral("How do I separate current bills from an old balance?"),
         QStringLiteral("Add two clearly named bills, for example Energy – current bill and Energy – old balance repayment. Set the second to Old balance repayments and enter its original total and opening paid amount. The current bill continues separately. Check statement links carefully if both payments use the same supplier name; the importer cannot always tell two arrangements apart. Use Transactions to correct the matching bill before relying on progress."),
         QStringLiteral("arrears debt old clearing outstanding repayment separate current same supplier")},
        {QStringLiteral("payment"),
         QStringLiteral("Did the payment actually go through?"),
         QStringLiteral("A future payment is Upcoming, not Paid. A matched statement transaction is evidence in your saved records; a manually entered paid amount is labelled as manual. Open the bill’s payment evidence and compare it with your bank if unsure. Payment not found means no matching payment was found in the records available, not proof of a failed debit. Import an up-to-date statement, check Transactions and correct the link if needed. Check a reminder with the supplier before paying the same bill again. A refund or reversal needs reviewing too."),
         QStringLiteral("paid payment failed fail bounced duplicate twice reminder history not found evidence match transaction confirmation confirm")},
        {QStringLiteral("changes"),
         QStringLiteral("Why is one month more expensive?"),
         QStringLiteral("Open the bill to compare this month with last month’s recorded payments. A first bill may cover extra days. For a one-month adjustment, edit the amount and untick Use this amount for future months too. For an announced price change, expand Dates, renewals & price changes and enter the new amount and its start date. Add a renewal or offer-end review date to see it in Home guide. We highlight saved changes; the app cannot discover a new price from an email or supplier website by itself."),
         QStringLiteral("expensive price rise first bill extra days increase cost renewal offer introductory change variable")},
        {QStringLiteral("moving"),
         QStringLiteral("What might I have forgotten when moving?"),
         QStringLiteral("The Bill checklist includes moving costs, old-address bills, subscriptions and annual renewals. Add moving costs as one-off bills. For an old contract, set its final payment date under Repeats & other details and check the final bill. Review subscriptions imported from statements. Mark a checklist item Not needed only after checking it. The checklist is a starting point for your household, not a promise that every possible cost is covered."),
         QStringLiteral("move moving overlap old address final contract forgot forgotten subscription one off setup deposit")},
        {QStringLiteral("sharing"),
         QStringLiteral("Who has paid their share?"),
         QStringLiteral("Open Home guide → Shared costs. Add each person’s contribution as income and link it to the bill it helps cover, or choose Household costs for a general share. Enter when their money should arrive. The full bill stays in the outgoing plan, and their contribution is counted once as income. Received means a linked transaction or your manual received entry; Expected is still money to come. The plan can therefore flag a bill due before a housemate’s contribution arrives. This is a record on your Mac, not a shared online account or a payment request."),
         QStringLiteral("share shared sharing housemate partner person pays contribution received split joint")},
        {QStringLiteral("attention"),
         QStringLiteral("What needs my attention today?"),
         QStringLiteral("Home guide → Today puts due payments, missing payment evidence and upcoming review dates together. Open an item to check it and the supporting records. Add or update a bill when you receive a reminder. The app helps organise what to check; it does not contact suppliers, confirm your bank’s live status or check your credit file. If a payment is uncertain, verify it with the bank or supplier before recording it as paid."),
         QStringLiteral("today urgent attention reminder missed credit late overdue priorities worry")},
        {QStringLiteral("privacy"),
         QStringLiteral("Where are my records and backups?"),
         QStringLiteral("The app runs on your Mac. Your entered and imported financial records are stored on your Mac; this help search also works locally and sends no questions to us. Backup saves a local records copy and keeps the newest five. Saved bill documents are kept separately on this Mac: Settings → Export complete app & records includes them and the available original statements for an external drive. The app does not encrypt exports. Any copies you choose to store in iCloud, another cloud folder or share follow those choices."),
         QStringLiteral("private privacy backup backups export data computer mac local external security information restore offline")},
        {QStringLiteral("income"),
         QStringLiteral("What should I enter as income?"),
         QStringLiteral("Name the person or business that pays money into your bills account, for example an employer, pension provider or housemate. Enter the amount and next arrival date, then how often it repeats. A transfer you make into a dedicated bills account can be entered as expected income too. Tick already received only when it is included in the bank balance you entered. Add one record per payer so each payment can be matched."),
         QStringLiteral("income salary employer pension tenant payer name expected money wages transfer")},
        {QStringLiteral("account"),
         QStringLiteral("What does bank account name and current balance mean?"),
         QStringLiteral("Give the account a name you recognise, for example My household account. No bank login, sort code or account number is needed. Confirm the balance shown by your bank and the date it applies to. A supported statement with a verified balance fills this for you. The app is a planner, so update the balance or import newer records as you use it."),
         QStringLiteral("bank account name pounds balance current confirm opening statement setup step one")},
    };
}

// Words too common to say anything about which topic is meant.
const QSet<QString> &stopWords()
{
    // Compared as whole lower-case words, so "in" is dropped while "income" is kept. Matching is
    // by substring, so a word such as "a" or "i" would otherwise be found in nearly every topic
    // and blur the scores.
    static const QSet<QString> words{
        QStringLiteral("a"),    QStringLiteral("an"),   QStringLiteral("the"),  QStringLiteral("i"),
        QStringLiteral("my"),   QStringLiteral("is"),   QStringLiteral("it"),   QStringLiteral("to"),
        QStringLiteral("do"),   QStringLiteral("how"),  QStringLiteral("what"), QStringLiteral("can"),
        QStringLiteral("of"),   QStringLiteral("and"),  QStringLiteral("in"),   QStringLiteral("for"),
        QStringLiteral("have"), QStringLiteral("does"), QStringLiteral("me"),   QStringLiteral("you"),
        QStringLiteral("with"), QStringLiteral("on")};
    return words;
}

// Marks count as part of a word so that an accent stored as its own code point after its letter
// doesn't cut the word in two. Everything else, such as spaces, apostrophes and hyphens, separates
// words.
bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

} // namespace

const std::vector<HelpTopic> &homeHelp()
{
    // The lambda runs once, on the first call; other threads that arrive meanwhile wait for it.
    // What withPlatformWords gives at that moment is kept for the rest of the run. The vector is
    // const and not rebuilt, so references and pointers into it stay valid until static objects
    // are destroyed.
    static const std::vector<HelpTopic> table = [] {
        std::vector<HelpTopic> topics = buildTable();
        for (HelpTopic &topic : topics)
            topic.answer = withPlatformWords(topic.answer);
        return topics;
    }();
    return table;
}

// A linear search with an exact, case-sensitive comparison: "dates" finds a topic, "Dates" gives
// nullptr. The pointer leads into the shared table, so the caller must not delete it.
const HelpTopic *helpTopic(const QString &id)
{
    const auto &table = homeHelp();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&id](const HelpTopic &topic) { return topic.id == id; });
    return it == table.end() ? nullptr : &*it;
}

QStringList helpQueryWords(const QString &question)
{
    QStringList words;
    QString current;
    const auto flush = [&words, &current] {
        // Two separators in a row arrive here with nothing collected. An empty word must not get
        // into the list, because every string contains the empty string and each topic would score
        // a point for it.
        if (!current.isEmpty() && !stopWords().contains(current))
            words.append(current);
        // Cleared for dropped words too, or "my rent" would come out as one word, "myrent".
        current.clear();
    };
    // Walk by code point so letters outside the basic plane stay whole.
    for (const char32_t c : question.toLower().toUcs4()) {
        if (isWordCharacter(c))
            current.append(QString::fromUcs4(&c, 1));
        else
            flush();
    }
    // A question that ends in a letter or digit has no separator after its last word, so that word
    // is still waiting here.
    flush();
    return words;
}

// Each query word gives a topic at most one point, however often the topic contains it, but a word
// typed twice gives two. For "bank holiday", dates scores 2, while account and start score 1 each
// for "bank"; the result is dates, account, start. An empty result therefore means that there were
// usable words but no topic contains them.
std::vector<HelpTopic> helpMatches(const QString &question)
{
    const QStringList words = helpQueryWords(question);
    // Nothing to score on, as with a blank question or "how do I": the whole table comes back in
    // its own order, not sorted by id.
    if (words.isEmpty())
        return homeHelp();

    // Points into the shared table, so sorting moves small pairs and the topics are copied once,
    // at the end.
    struct Scored {
        int score;
        const HelpTopic *topic;
    };
    std::vector<Scored> scored;
    for (const HelpTopic &topic : homeHelp()) {
        // Query words are lower case and contains is case-sensitive, so the topic text has to be
        // lowered as well. The space stops a query word from matching across the join, as query
        // words hold no spaces.
        const QString haystack = (topic.question + u' ' + topic.words).toLower();
        // A substring test: "pay" also counts in "payday" and "payment".
        const auto score = std::count_if(words.begin(), words.end(), [&haystack](const QString &word) {
            return haystack.contains(word);
        });
        if (score > 0)
            scored.push_back({int(score), &topic});
    }
    // Higher scores first. std::sort doesn't keep equal items in their original order, so the id
    // settles ties and the same question gives the same list each time.
    std::sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) {
        return a.score != b.score ? a.score > b.score : a.topic->id < b.topic->id;
    });
    std::vector<HelpTopic> result;
    result.reserve(scored.size());
    for (const Scored &s : scored)
        result.push_back(*s.topic);
    return result;
}
