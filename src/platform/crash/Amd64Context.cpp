/*
 * Turns the two places registers come from into the dump's x86-64 context record. Both builders
 * start from a zeroed record flagged full, then copy the general registers, flags, segment
 * selectors and the 512-byte floating-point image field by field. fromSignal reads the frame the
 * kernel gives a signal handler; fromPtrace reads the register sets of a stopped thread.
 */
#include "platform/crash/Amd64Context.h"

namespace {

// Zeroing first keeps every field neither builder fills at zero, such as homes and the debug
// registers.
Minidump::ContextAmd64 emptyContext()
{
    Minidump::ContextAmd64 context;
    __builtin_memset(&context, 0, sizeof context);
    context.contextFlags = Minidump::kContextFull;
    return context;
}

} // namespace

namespace Amd64Context {

Minidump::ContextAmd64 fromSignal(const ucontext_t &signalContext)
{
    Minidump::ContextAmd64 context = emptyContext();
    // gregs is indexed by the REG_ constants; each entry is a signed greg_t, cast to the unsigned
    // width of its field.
    const greg_t *r = signalContext.uc_mcontext.gregs;
    context.rax = uint64_t(r[REG_RAX]);
    context.rbx = uint64_t(r[REG_RBX]);
    context.rcx = uint64_t(r[REG_RCX]);
    context.rdx = uint64_t(r[REG_RDX]);
    context.rsi = uint64_t(r[REG_RSI]);
    context.rdi = uint64_t(r[REG_RDI]);
    context.rbp = uint64_t(r[REG_RBP]);
    context.rsp = uint64_t(r[REG_RSP]);
    context.r8 = uint64_t(r[REG_R8]);
    context.r9 = uint64_t(r[REG_R9]);
    context.r10 = uint64_t(r[REG_R10]);
    context.r11 = uint64_t(r[REG_R11]);
    context.r12 = uint64_t(r[REG_R12]);
    context.r13 = uint64_t(r[REG_R13]);
    context.r14 = uint64_t(r[REG_R14]);
    context.r15 = uint64_t(r[REG_R15]);
    context.rip = uint64_t(r[REG_RIP]);
    context.eflags = uint32_t(r[REG_EFL]);
    // cs, gs, fs and ss share one word, 16 bits each.
    const uint64_t segments = uint64_t(r[REG_CSGSFS]);
    // Each selector is one 16-bit slice, lowest first: a word 0x002b000000000033 gives cs 0x33, gs
    // 0, fs 0 and ss 0x2b. ds and es are not in this word and stay zero.
    context.cs = uint16_t(segments);
    context.gs = uint16_t(segments >> 16);
    context.fs = uint16_t(segments >> 32);
    context.ss = uint16_t(segments >> 48);
    // fpregs can be null; then the FXSAVE image and mxCsr keep their zeros.
    if (signalContext.uc_mcontext.fpregs) {
        static_assert(sizeof(*signalContext.uc_mcontext.fpregs) == sizeof context.floatSave, "FXSAVE image");
        __builtin_memcpy(context.floatSave, signalContext.uc_mcontext.fpregs, sizeof context.floatSave);
        context.mxCsr = signalContext.uc_mcontext.fpregs->mxcsr;
    }
    return context;
}

Minidump::ContextAmd64 fromPtrace(const user_regs_struct &registers, const user_fpregs_struct &floating)
{
    Minidump::ContextAmd64 context = emptyContext();
    context.rax = registers.rax;
    context.rbx = registers.rbx;
    context.rcx = registers.rcx;
    context.rdx = registers.rdx;
    context.rsi = registers.rsi;
    context.rdi = registers.rdi;
    context.rbp = registers.rbp;
    context.rsp = registers.rsp;
    context.r8 = registers.r8;
    context.r9 = registers.r9;
    context.r10 = registers.r10;
    context.r11 = registers.r11;
    context.r12 = registers.r12;
    context.r13 = registers.r13;
    context.r14 = registers.r14;
    context.r15 = registers.r15;
    context.rip = registers.rip;
    context.eflags = uint32_t(registers.eflags);
    context.cs = uint16_t(registers.cs);
    context.ds = uint16_t(registers.ds);
    context.es = uint16_t(registers.es);
    context.fs = uint16_t(registers.fs);
    context.gs = uint16_t(registers.gs);
    context.ss = uint16_t(registers.ss);
    // The assert ties the copy length to both structures, so a size mismatch stops the build.
    static_assert(sizeof floating == sizeof context.floatSave, "FXSAVE image");
    __builtin_memcpy(context.floatSave, &floating, sizeof context.floatSave);
    context.mxCsr = floating.mxcsr;
    return context;
}

} // namespace Amd64Context
