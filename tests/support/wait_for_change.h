#pragma once

// A bounded wait on the event loop, in place of a fixed sleep, for tests that
// show nothing more happens (a late reply, a second save, a timer's retry).

#include <QTest>

// Runs the event loop until `changed` holds or `boundMs` have passed. The
// check after it sees an unwanted change the moment it happens, and a change
// due within the bound (a timer, a queued reply) has had its chance to come;
// a change that is wanted ends the wait early.
template <class Predicate>
void waitForChange(Predicate changed, int boundMs)
{
    (void)QTest::qWaitFor(changed, boundMs);
}
