// Preloaded into the game by bench/run_code_order.sh: writes the addresses where a run at full
// speed enters the executable's code, one hexadecimal offset from the load address a line, to
// the file $QB_TRACE_OUT. The code is made inaccessible; each fault records its address and
// opens that page again, and every 100 ms all of it is shut again, so code that runs often is
// caught on every page, and code that runs once at least where it first enters a page.
#define _GNU_SOURCE
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

enum { kMaxHits = 1 << 20, kPage = 4096 };

static uintptr_t code_lo, code_hi, load_base;
static uintptr_t hits[kMaxHits];
static atomic_uint hit_count;
static const char* out_path;
static pthread_mutex_t out_lock = PTHREAD_MUTEX_INITIALIZER;
static unsigned written;

static void on_fault(int sig, siginfo_t* info, void* context) {
    (void)sig;
    (void)context;
    uintptr_t at = (uintptr_t)info->si_addr;
    if (at < code_lo || at >= code_hi) {
        // A real fault: the default action on the way back.
        signal(SIGSEGV, SIG_DFL);
        return;
    }
    unsigned i = atomic_fetch_add(&hit_count, 1);
    if (i < kMaxHits) hits[i] = at - load_base;
    mprotect((void*)(at & ~(uintptr_t)(kPage - 1)), kPage, PROT_READ | PROT_EXEC);
}

static void write_new_hits(void) {
    pthread_mutex_lock(&out_lock);
    unsigned n = atomic_load(&hit_count);
    if (n > kMaxHits) n = kMaxHits;
    if (n > written) {
        FILE* f = fopen(out_path, "a");
        if (f) {
            for (unsigned i = written; i < n; i++) fprintf(f, "%lx\n", (unsigned long)hits[i]);
            fclose(f);
        }
        written = n;
    }
    pthread_mutex_unlock(&out_lock);
}

static void* shutter(void* arg) {
    (void)arg;
    for (;;) {
        usleep(100000);
        mprotect((void*)code_lo, code_hi - code_lo, PROT_NONE);
        write_new_hits();
    }
    return NULL;
}

__attribute__((destructor)) static void finish(void) {
    if (code_lo) write_new_hits();
}

__attribute__((constructor)) static void start(void) {
    out_path = getenv("QB_TRACE_OUT");
    if (!out_path) return;
    char exe[4096];
    ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (len <= 0) return;
    exe[len] = 0;
    FILE* maps = fopen("/proc/self/maps", "r");
    if (!maps) return;
    char line[8192];
    while (fgets(line, sizeof line, maps)) {
        unsigned long lo, hi, offset;
        char perms[8], path[4096] = "";
        if (sscanf(line, "%lx-%lx %7s %lx %*s %*s %4095s", &lo, &hi, perms, &offset, path) < 4) continue;
        if (strcmp(path, exe) != 0) continue;
        if (offset == 0 && !load_base) load_base = lo;
        if (perms[2] == 'x') code_lo = lo, code_hi = hi;
    }
    fclose(maps);
    if (!code_lo) return;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGSEGV, &action, NULL);
    pthread_t thread;
    pthread_create(&thread, NULL, shutter, NULL);
    mprotect((void*)code_lo, code_hi - code_lo, PROT_NONE);
}
