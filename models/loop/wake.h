// Waking the frame loop from another thread: the disk worker's answers, the child's end and the
// folder dialog's answer. A loop that sleeps in SDL's event wait sees them at once.
#pragma once

#include <cstdint>

// Pushes the launcher's own wake event. Safe from any thread; does nothing once wakes are
// stopped.
void wake_loop();
// Before SDL shuts down: a thread that ends later (a child's waiter, a disk look) must not
// reach into an SDL that is gone. start_waking allows them again (a new start in the same
// process, as tests make).
void stop_waking();
void start_waking();
// The event type wake_loop pushes (registered with SDL the first time it is asked for).
std::uint32_t wake_event_type();
