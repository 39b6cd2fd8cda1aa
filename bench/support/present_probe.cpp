// Preloaded into a program the start-up benchmark launches (LD_PRELOAD): notes the moment the
// program's first frame has been presented, so that the figure ends there and not at the exit.
// It stands in front of SDL_RenderPresent, calls SDL's own, and on the first call writes the
// monotonic clock in nanoseconds to the file named by PRESENT_PROBE_FILE.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool noted = false;
    if (real) real(renderer);
    if (noted) return;
    noted = true;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (const char* file = std::getenv("PRESENT_PROBE_FILE"))
        if (FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
            std::fclose(f);
        }
}
