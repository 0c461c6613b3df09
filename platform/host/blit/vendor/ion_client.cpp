// The clients of both ION libraries. As on a device, a client is a descriptor, so one that is forgotten shows as a
// leak.
#include <sys/eventfd.h>
#include <unistd.h>

#include "blit/machine/calls.h"
#include "nuvorel/platform/ion.h"

int32_t ion_client_create() {
    return nuvorel::blit::admitCall(__func__) ? eventfd(0, EFD_CLOEXEC) : -1;
}

void ion_client_destroy(int32_t client) {
    close(client);
}
