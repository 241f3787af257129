#pragma once

// The tests' two waits on the event loop. A wait for something that must
// happen has a deadline long enough for a busy machine (tests run in parallel
// beside builds) and ends the moment it happens, so a quiet machine loses no
// time. A wait that shows something does NOT happen is short: it only gives a
// change due soon (a timer, a queued reply) its chance to come.

#include <QTest>

// Long enough for a machine running several times more work than it has
// cores; only a fault waits this long.
inline constexpr int eventDeadlineMs = 10'000;

// Runs the event loop until `happened` holds, for at most `deadlineMs`. True
// when it held.
template <class Predicate>
[[nodiscard]] bool waitUntil(Predicate happened, int deadlineMs = eventDeadlineMs)
{
    return QTest::qWaitFor(happened, deadlineMs);
}

// Runs the event loop until `changed` holds or `boundMs` have passed, for a
// test that shows nothing more happens (a late reply, a second save, a timer's
// retry). The check after it sees an unwanted change the moment it happens;
// a busy machine can only make the wait miss a late change, never fail a
// sound test.
template <class Predicate>
void waitForChange(Predicate changed, int boundMs)
{
    (void)QTest::qWaitFor(changed, boundMs);
}
