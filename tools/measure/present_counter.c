/* Counts the frames a program shows, without touching the program: an LD_PRELOAD shim over
 * SDL's two ways of putting a picture on screen (a renderer's present, a window surface's
 * update). The count is written to the file TW_PRESENT_COUNT_FILE after every frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static unsigned long presents;

static void note(void) {
    static int fd = -2;
    char text[32];
    int n;
    ++presents;
    if (fd == -2) {
        const char* path = getenv("TW_PRESENT_COUNT_FILE");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    if (fd < 0) return;
    n = snprintf(text, sizeof text, "%20lu\n", presents);
    if (n > 0) (void)pwrite(fd, text, (size_t)n, 0);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    note();
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    note();
    return result;
}
