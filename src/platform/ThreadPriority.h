#pragma once

#include <QString>

// Scheduling of the threads whose timing the user feels (input capture, macro playback): they
// sleep or block nearly all the time, and when they wake they must run at once, also on a busy
// machine.
namespace ThreadPriority {

enum class Level { Realtime, Raised, Normal };

// Gives the calling thread the lowest real-time round-robin priority where the system allows
// it, else a raised nice value, else leaves it. Returns what it got; error tells why not better.
Level raiseCurrentThread(QString *error);

} // namespace ThreadPriority
