#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>

namespace host::sdl {

// SDL objects owned the RAII way.
struct Deleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, Deleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, Deleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, Deleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, Deleter>;
using FontPtr = std::unique_ptr<TTF_Font, Deleter>;

// One reference to SDL subsystems; SDL counts them, so the audio backend can
// hold its own.
class Subsystem {
  public:
    explicit Subsystem(uint32_t flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}
    ~Subsystem() {
        if (ok_)
            SDL_QuitSubSystem(flags_);
    }
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;
    bool Ok() const { return ok_; }

  private:
    uint32_t flags_;
    bool ok_;
};

// One reference to SDL_ttf, which counts them too.
class TtfLibrary {
  public:
    TtfLibrary() : ok_(TTF_Init() == 0) {}
    ~TtfLibrary() {
        if (ok_)
            TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool Ok() const { return ok_; }

  private:
    bool ok_;
};

}  // namespace host::sdl
