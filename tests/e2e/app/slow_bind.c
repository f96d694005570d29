/* Preloaded into the client by the single-instance race test: every bind() of a local socket
   takes 20 ms longer, which widens the window in which two starting instances can race. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

int bind(int fd, const struct sockaddr *address, socklen_t length)
{
    static int (*real_bind)(int, const struct sockaddr *, socklen_t);
    if (!real_bind)
        real_bind = (int (*)(int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "bind");
    if (address && address->sa_family == AF_UNIX)
        usleep(20000);
    return real_bind(fd, address, length);
}
