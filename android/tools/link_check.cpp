// Built by the phone CMake tree on a host toolchain (scripts/check-android): includes the mixer as the
// game does, links the in-tree SDL2 and SDL2_mixer, and opens the mixer on SDL's dummy audio driver.
// Prints the versions it was compiled against and the ones it runs with; fails when they differ, or when
// the audio the mixer starts is not in the game's SDL2.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdio>

int main() {
    SDL_version compiled;
    SDL_version linked;
    SDL_VERSION(&compiled);
    SDL_GetVersion(&linked);
    SDL_version mixerCompiled;
    SDL_MIXER_VERSION(&mixerCompiled);
    const SDL_version* mixerLinked = Mix_Linked_Version();
    std::printf("SDL2 %d.%d.%d (compiled %d.%d.%d), SDL2_mixer %d.%d.%d (compiled %d.%d.%d)\n", linked.major,
                linked.minor, linked.patch, compiled.major, compiled.minor, compiled.patch,
                mixerLinked->major, mixerLinked->minor, mixerLinked->patch, mixerCompiled.major,
                mixerCompiled.minor, mixerCompiled.patch);
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) !=
            SDL_VERSIONNUM(compiled.major, compiled.minor, compiled.patch) ||
        SDL_VERSIONNUM(mixerLinked->major, mixerLinked->minor, mixerLinked->patch) !=
            SDL_VERSIONNUM(mixerCompiled.major, mixerCompiled.minor, mixerCompiled.patch)) {
        std::fprintf(stderr, "link_check: runs with other libraries than it was compiled against\n");
        return 1;
    }
    // The game's side asks for the dummy driver and leaves starting the audio to the mixer, which starts it
    // in the SDL2 it was linked with. With one SDL2 in the link graph the game's side sees it started, on the
    // driver it asked for; with a second one it sees nothing started.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "link_check: Mix_OpenAudio: %s\n", Mix_GetError());
        return 1;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool shared =
        SDL_WasInit(SDL_INIT_AUDIO) != 0 && driver != nullptr && SDL_strcmp(driver, "dummy") == 0;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    const int opened = Mix_QuerySpec(&rate, &format, &channels);
    Mix_CloseAudio();
    SDL_Quit();
    if (!shared || opened == 0) {
        std::fprintf(stderr,
                     "link_check: the mixer opened audio in another SDL2 than the game's (driver %s)\n",
                     driver != nullptr ? driver : "none");
        return 1;
    }
    std::printf("one SDL2: the mixer opened the game's dummy audio driver, %d Hz, %d channels\n", rate,
                channels);
    return 0;
}
