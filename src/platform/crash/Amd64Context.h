#pragma once

#include "platform/crash/MinidumpFormat.h"

#include <sys/ucontext.h>
#include <sys/user.h>

#if !defined(__x86_64__)
#error "The crash handler writes x86-64 register contexts only."
#endif

// Register contexts of the dump, from the two places registers come from: the context the
// kernel hands a signal handler, and ptrace of a stopped thread.
namespace Amd64Context {

Minidump::ContextAmd64 fromSignal(const ucontext_t &context);
Minidump::ContextAmd64 fromPtrace(const user_regs_struct &registers, const user_fpregs_struct &floating);

} // namespace Amd64Context
