#pragma once

#include "platform/crash/MinidumpFormat.h"

#include <sys/types.h>

// What the crashed thread knows of its crash, recorded in its signal handler.
struct CrashedThread {
    pid_t pid;
    pid_t tid;
    int signal;
    int code;              // si_code: how the signal came about
    uint64_t faultAddress; // 0 for a signal sent by a process
    Minidump::ContextAmd64 context;
};
