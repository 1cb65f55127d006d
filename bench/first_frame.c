/* Exec to first frame, measured from outside the program:
 *   first_frame COMMAND [ARG...]
 * Starts COMMAND and prints the milliseconds from just before its exec to the
 * moment the X server holds a picture with anything but black in one of its
 * top-level windows, then leaves it running and prints its pid on a second
 * line, and on a third how much of that time its threads ran on a CPU and
 * how much they stood ready to run while other programs had the CPUs (from
 * the kernel's schedstat): on a busy machine the second says why. The server tells us when a window is made (CreateNotify on the root)
 * and when its contents change (the DAMAGE extension), so nothing is polled
 * and the measurement costs the program under test next to nothing. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <dirent.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* Whether the window shows anything but black. A window that is gone or not
 * yet mapped shows nothing. The pixels come through shared memory where the
 * server offers it: sending a 1280 x 960 window down the socket would keep
 * the server from the very program being measured. */
static int drawn(Display* display, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return 0;
    XShmSegmentInfo shm = {0};
    XImage* image = NULL;
    int viaShm = 0;
    if (XShmQueryExtension(display)) {
        image = XShmCreateImage(display, a.visual, a.depth, ZPixmap, NULL, &shm, a.width, a.height);
        if (image != NULL) {
            shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
            shm.shmaddr = image->data = shm.shmid < 0 ? (char*)-1 : shmat(shm.shmid, NULL, 0);
            if (shm.shmaddr == (char*)-1 || !XShmAttach(display, &shm) || !XShmGetImage(display, window, image, 0, 0, AllPlanes)) {
                if (shm.shmaddr != (char*)-1) shmdt(shm.shmaddr);
                if (shm.shmid >= 0) shmctl(shm.shmid, IPC_RMID, NULL);
                image->data = NULL;
                XDestroyImage(image);
                image = NULL;
            } else {
                viaShm = 1;
            }
        }
    }
    if (image == NULL) image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    /* Read as words where the pixels are words: XGetPixel on every pixel of
     * a large window costs more than the program being measured spends on
     * drawing it. */
    int found = 0;
    const unsigned long colour = a.visual->red_mask | a.visual->green_mask | a.visual->blue_mask;
    for (int y = 0; y < a.height && !found; ++y) {
        if (image->bits_per_pixel == 32) {
            const unsigned int* row = (const unsigned int*)(image->data + (size_t)y * image->bytes_per_line);
            for (int x = 0; x < a.width; ++x)
                if (row[x] & colour) { found = 1; break; }
        } else {
            for (int x = 0; x < a.width; ++x)
                if (XGetPixel(image, x, y) != 0) { found = 1; break; }
        }
    }
    if (viaShm) {
        XShmDetach(display, &shm);
        XSync(display, False);
        shmdt(shm.shmaddr);
        shmctl(shm.shmid, IPC_RMID, NULL);
        image->data = NULL;
    }
    XDestroyImage(image);
    return found;
}

/* Nanoseconds on a CPU and waiting for one, over the threads of PID. */
static void cpu_and_wait(pid_t pid, double* on_cpu_ms, double* waiting_ms) {
    *on_cpu_ms = *waiting_ms = 0;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (tasks == NULL) return;
    struct dirent* task;
    while ((task = readdir(tasks)) != NULL) {
        if (task->d_name[0] == '.') continue;
        char stat[300];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, task->d_name);
        FILE* f = fopen(stat, "r");
        if (f == NULL) continue;
        unsigned long long run = 0, wait = 0;
        if (fscanf(f, "%llu %llu", &run, &wait) == 2) {
            *on_cpu_ms += run / 1e6;
            *waiting_ms += wait / 1e6;
        }
        fclose(f);
    }
    closedir(tasks);
}

static void report(double ms, pid_t pid) {
    double on_cpu, waiting;
    cpu_and_wait(pid, &on_cpu, &waiting);
    printf("%.0f\n%d\n%.0f %.0f\n", ms, (int)pid, on_cpu, waiting);
    fflush(stdout);
}

static int ignore_errors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;  /* a window may go away while we look at it */
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: first_frame COMMAND [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    double deadline = start + 20000;
    int fd = ConnectionNumber(display);
    /* A window mapped but not yet drawn, in case it was drawn before we
     * could ask for its damage: looked at once after a while. */
    Window mapped = 0;
    double mappedAt = 0;
    for (;;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            /* The picture was there when the server told us; looking at it
             * takes the server a while, which is not the program's. */
            const double seen = now_ms();
            if (e.type == CreateNotify) {
                XSelectInput(display, e.xcreatewindow.window, StructureNotifyMask);
                XDamageCreate(display, e.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (e.type == MapNotify) {
                /* Not looked at now: a program that maps its window and
                 * draws at once would be seen drawn while its picture is
                 * still on its way, and credited with the time of the map.
                 * Its drawing comes as damage. */
                mapped = e.xmap.window;
                mappedAt = seen;
            } else if (e.type == damage_event + XDamageNotify) {
                XDamageNotifyEvent* d = (XDamageNotifyEvent*)&e;
                XDamageSubtract(display, d->damage, None, None);
                if (d->drawable == mapped) mapped = 0;
                if (drawn(display, d->drawable)) {
                    report(seen - start, pid);
                    return 0;
                }
            }
        }
        if (mapped != 0 && now_ms() > mappedAt + 2000) {
            const Window w = mapped;
            mapped = 0;
            if (drawn(display, w)) {
                report(now_ms() - start, pid);
                return 0;
            }
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "first_frame: %s ended before it drew anything\n", argv[1]);
            return 1;
        }
        if (now_ms() > deadline) {
            fprintf(stderr, "first_frame: %s drew nothing in 20 s\n", argv[1]);
            kill(pid, SIGTERM);
            return 1;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval wait = {0, 50000};
        select(fd + 1, &fds, NULL, NULL, &wait);
    }
}
