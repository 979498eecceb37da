/* A stand-in for the handheld's GL ES 1 / EGL library, libopengles_lite.so, for the tests:
 * put at /lib/libopengles_lite.so of a test root, as the device has it. It draws with
 * Mesa: GL ES and the rest of EGL are Mesa's own (libGLESv1_CM.so.1 and libEGL.so.1,
 * which this library needs, so that their entry points are found through it), and this
 * library replaces the few EGL calls that tie GL ES to the device's screen:
 *
 *   eglGetDisplay           Mesa's surfaceless platform, whatever native display is given
 *   eglChooseConfig         a window surface asked for is a pbuffer surface
 *   eglCreateWindowSurface  a 320x240 pbuffer, whatever native window is given
 *   eglSwapBuffers          the pbuffer's picture written to /dev/fb0 as the handheld's
 *                           framebuffer holds it: RGB565, 320x240x2 bytes, rows top-down
 *   eglDestroySurface       forgets the window surface and closes /dev/fb0
 *
 * What the device's library does with the native window SDL's driver hands it is not
 * known here: this one ignores it. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

enum { WIDTH = 320, HEIGHT = 240, MAX_ATTRIBUTES = 256 };

/* Mesa's function of the same name: the next definition after this library's. */
#define MESA(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static EGLSurface window_surface = EGL_NO_SURFACE;
static int framebuffer = -1;
static uint8_t rgba[WIDTH * HEIGHT * 4];
static uint16_t rgb565[WIDTH * HEIGHT];

EGLDisplay eglGetDisplay(EGLNativeDisplayType display)
{
    (void)display;
    return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
}

EGLBoolean eglChooseConfig(EGLDisplay display, const EGLint *attributes, EGLConfig *configs,
                           EGLint size, EGLint *count)
{
    EGLint changed[MAX_ATTRIBUTES * 2 + 1];
    int i = 0;
    for (; attributes && attributes[i] != EGL_NONE && i < MAX_ATTRIBUTES * 2; i += 2) {
        changed[i] = attributes[i];
        changed[i + 1] = attributes[i + 1];
        if (attributes[i] == EGL_SURFACE_TYPE && (attributes[i + 1] & EGL_WINDOW_BIT))
            changed[i + 1] = (attributes[i + 1] & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
    }
    changed[i] = EGL_NONE;
    return MESA(eglChooseConfig)(display, changed, configs, size, count);
}

EGLSurface eglCreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                  const EGLint *attributes)
{
    (void)window;
    (void)attributes;
    static const EGLint size[] = { EGL_WIDTH, WIDTH, EGL_HEIGHT, HEIGHT, EGL_NONE };
    if (window_surface != EGL_NO_SURFACE)
        return EGL_NO_SURFACE; /* one screen, one window */
    int fd = open("/dev/fb0", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return EGL_NO_SURFACE;
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) {
        close(fd);
        return EGL_NO_SURFACE;
    }
    framebuffer = fd;
    window_surface = surface;
    return surface;
}

EGLBoolean eglDestroySurface(EGLDisplay display, EGLSurface surface)
{
    if (surface != EGL_NO_SURFACE && surface == window_surface) {
        window_surface = EGL_NO_SURFACE;
        close(framebuffer);
        framebuffer = -1;
    }
    return MESA(eglDestroySurface)(display, surface);
}

/* The picture GL ES drew (rows bottom-up, RGBA) into the framebuffer, rows top-down. */
static void write_frame(void)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    for (int y = 0; y < HEIGHT; ++y) {
        const uint8_t *from = rgba + (size_t)(HEIGHT - 1 - y) * WIDTH * 4;
        uint16_t *to = rgb565 + (size_t)y * WIDTH;
        for (int x = 0; x < WIDTH; ++x, from += 4)
            to[x] = (uint16_t)((from[0] >> 3) << 11 | (from[1] >> 2) << 5 | from[2] >> 3);
    }
    const char *bytes = (const char *)rgb565;
    size_t done = 0;
    while (done < sizeof rgb565) {
        ssize_t n = pwrite(framebuffer, bytes + done, sizeof rgb565 - done, (off_t)done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += (size_t)n;
    }
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    if (surface != EGL_NO_SURFACE && surface == window_surface && eglGetCurrentSurface(EGL_DRAW) == surface)
        write_frame();
    return MESA(eglSwapBuffers)(display, surface);
}
