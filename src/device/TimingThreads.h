#pragma once

// The threads of input capture and macro playback raise their own scheduling when they start
// (see ThreadPriority). What they got is logged once per run when it is less than real-time.
namespace TimingThreads {

void raiseCurrentThread();

} // namespace TimingThreads
