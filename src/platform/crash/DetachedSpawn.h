#pragma once

// Starts a program from the crash path: double fork with a new session, so the program lives
// on alone after the crashed process ends; the child gets default signal dispositions, an
// empty signal mask, no alternate signal stack and no inherited descriptors beyond 0, 1, 2.
// Async-signal-safe.
namespace DetachedSpawn {

// 0 once the program runs, else the errno of what failed (fork or exec).
int start(const char *program, const char *argument);

} // namespace DetachedSpawn
