#pragma once
// Delivering what the program has posted, for window tests on the user-interface thread.

namespace testsupport {

// Sends the posted events and processes the pending ones, a few rounds, so that events posted
// while handling others arrive too. Never waits for new events.
void pump(int rounds = 4);

}  // namespace testsupport
