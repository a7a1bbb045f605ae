/*
 * Ties an SDL window, or a picture in memory, to the runtime's frames. Open picks the drawing
 * target and makes sure there is a PointerInput with the UI in front of it, and the other calls
 * work on what it left in Impl. Pumping turns SDL events into queued presses, releases and moves
 * in drawable pixels, which PointerInput dispatches later in its own flush. Drawing and capturing
 * share one render step and differ in what follows it: showing the frame or reading it back. With
 * DriveFrames, phase hooks do the pumping and drawing, so the frame loop need not call either.
 */
#include "host/render/Display.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/physics/PointerInput.h"
#include "host/render/PngWriter.h"
#include "host/render/SceneDrawer.h"
#include "host/render/SdlHandles.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/UiSystem.h"

namespace host {

struct Display::Impl {
    explicit Impl(Runtime& r) : runtime(r), ui(r) {}

    Runtime& runtime;
    DisplayOptions options;
    // Open can turn this on although the options did not ask for it, when no window could be made.
    bool headless = false;
    // Declared in the order they are made, so they go in reverse.
    std::unique_ptr<sdl::Subsystem> video;
    sdl::WindowPtr window;
    std::unique_ptr<SdlRenderer> renderer;
    SceneDrawer drawer;
    UiSystem ui;
    std::unique_ptr<PointerInput> ownInput;
    // Either ownInput or the caller's object from AttachInput, which is borrowed and has to stay
    // alive while events are pumped.
    PointerInput* input = nullptr;
    // An entry lasts from a finger's first event until it lifts or the window loses focus.
    std::map<SDL_FingerID, int> fingers;
    std::map<SDL_Keycode, std::function<void()>> keys;
    bool quit = false;
    // The hooks come last so that they are removed first, before the members their callbacks use.
    Subscription pumpHook;
    Subscription drawHook;

    // Runs on Open, before events are converted and before each render, so a resized window is
    // picked up before its size is used.
    void SyncScreenSize() {
        if (renderer)
            runtime.SetScreenSize(renderer->Width(), renderer->Height());
    }

    // Window points to drawable pixels with the origin at the bottom-left.
    Vec2 FromWindow(int x, int y) const {
        // Starting from 1 and clamping below keep the divisions valid without a window or with one
        // of size zero.
        int windowW = 1, windowH = 1;
        if (window)
            SDL_GetWindowSize(window.get(), &windowW, &windowH);
        const float sx =
            static_cast<float>(runtime.ScreenWidth()) / static_cast<float>(std::max(windowW, 1));
        const float sy =
            static_cast<float>(runtime.ScreenHeight()) / static_cast<float>(std::max(windowH, 1));
        // The half point aims at the middle of the window point. In a 540x960 window with a
        // 1080x1920 drawable the scale is 2, so a click at (0, 0) becomes (1, 1919).
        return {(static_cast<float>(x) + 0.5f) * sx,
                static_cast<float>(runtime.ScreenHeight()) - (static_cast<float>(y) + 0.5f) * sy};
    }

    // SDL gives touches as fractions of the window with y growing downwards, so only y is flipped:
    // (0.5, 0.25) on a 540x960 screen becomes (270, 720).
    Vec2 FromTouch(float x, float y) const {
        return {x * static_cast<float>(runtime.ScreenWidth()),
                (1 - y) * static_cast<float>(runtime.ScreenHeight())};
    }

    // Fingers get pointer ids from 1, mouse being 0.
    int FingerId(SDL_FingerID finger, bool lifting) {
        auto it = fingers.find(finger);
        if (it == fingers.end()) {
            // Takes the lowest id no other finger holds: with 1 and 2 down, lifting 1 lets the
            // next finger have 1 again while 2 keeps its id.
            int id = 1;
            auto taken = [&](int candidate) {
                for (const auto& entry : fingers) {
                    if (entry.second == candidate)
                        return true;
                }
                return false;
            };
            while (taken(id))
                ++id;
            it = fingers.emplace(finger, id).first;
        }
        // Copied out first, because erasing the entry invalidates the iterator.
        const int id = it->second;
        if (lifting)
            fingers.erase(it);
        return id;
    }

    // Dereferences the renderer unchecked, so callers test it first. It does not present, which
    // leaves the pixels readable for Capture.
    void Render() {
        SyncScreenSize();
        drawer.Draw(runtime, *renderer, &ui);
    }

    void Key(SDL_Keycode key) {
        // The second test lets an empty action be bound; calling an empty std::function would
        // throw.
        if (auto it = keys.find(key); it != keys.end() && it->second)
            it->second();
        if (key == SDLK_ESCAPE)
            quit = true;
    }
};

Display::Display(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}

void Display::BindKey(char key, std::function<void()> action) {
    // SDL's key codes are the characters of the unshifted keys.
    const auto code = static_cast<SDL_Keycode>(std::tolower(static_cast<unsigned char>(key)));
    // Upper and lower case share one entry, so 'R' replaces 'r'. tolower leaves kEscapeKey as it
    // is, and that value equals SDLK_ESCAPE.
    impl_->keys[code] = std::move(action);
}

Display::~Display() {
    // The hooks capture `this`, so they are dropped while impl_ is still whole.
    StopDriving();
}

void Display::DriveFrames() {
    Impl& d = *impl_;
    // Both hooks are set and reset together, so testing one is enough to make a second call do
    // nothing.
    if (d.pumpHook)
        return;
    // The result of PumpEvents is dropped here; a loop driven this way learns of the end through
    // QuitRequested.
    d.pumpHook = d.runtime.AddPhaseHook(Phase::Initialization, [this] { PumpEvents(); });
    d.drawHook = d.runtime.AddPhaseHook(Phase::PostLateUpdate, [this] { Draw(); });
}

void Display::StopDriving() {
    Impl& d = *impl_;
    d.pumpHook.Reset();
    d.drawHook.Reset();
}

bool Display::Open(const DisplayOptions& options) {
    Impl& d = *impl_;
    d.options = options;
    d.headless = options.headless;
    if (!d.headless) {
        d.video = std::make_unique<sdl::Subsystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (d.video->Ok()) {
            // SDL reads this hint when a texture is created, so it is set before there is a
            // renderer to create any.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            d.window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        }
        if (d.window)
            d.renderer = SdlRenderer::CreateForWindow(d.window.get(), options.vsync);
        // One test covers three failures: video did not start, no window was made, or no renderer
        // could be made for it.
        if (!d.renderer) {
            log::Warning("No window ({}); drawing offscreen instead", SDL_GetError());
            // Taken down in reverse order of creation. Video has to stop here, since the driver
            // hint below is read only when the subsystem starts again.
            d.renderer.reset();
            d.window.reset();
            d.video.reset();
            d.headless = true;
        }
    }
    // Not an else: the block above may just have switched to headless.
    if (d.headless) {
        // The offscreen driver needs no display; the picture itself is a
        // software renderer's surface, which works even without video.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        d.video = std::make_unique<sdl::Subsystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (!d.video->Ok())
            log::Warning("SDL offscreen video did not start: {}", SDL_GetError());
        d.renderer = SdlRenderer::CreateOffscreen(options.width, options.height);
    }
    if (!d.renderer) {
        log::Error("Nothing to draw on");
        return false;
    }
    // An input attached earlier, or made by a previous Open, is kept together with its UI
    // connection.
    if (!d.input) {
        d.ownInput = std::make_unique<PointerInput>(d.runtime);
        d.input = d.ownInput.get();
        d.ui.Attach(*d.input);
    }
    d.SyncScreenSize();
    log::Info("Drawing {} at {}x{} with the {} renderer", d.headless ? "offscreen" : "in a window",
              d.renderer->Width(), d.renderer->Height(), d.renderer->BackendName());
    return true;
}

bool Display::IsOpen() const {
    return impl_->renderer != nullptr;
}

bool Display::IsHeadless() const {
    return impl_->headless;
}

// May come before or after Open. Before, it stops Open from making an input; after, it replaces
// the one Open made.
void Display::AttachInput(PointerInput& input) {
    impl_->ownInput.reset();
    impl_->input = &input;
    impl_->ui.Attach(input);
}

PointerInput* Display::Input() {
    return impl_->input;
}

UiSystem& Display::Ui() {
    return impl_->ui;
}

SceneDrawer& Display::Drawer() {
    return impl_->drawer;
}

Renderer* Display::GetRenderer() {
    return impl_->renderer.get();
}

bool Display::QuitRequested() const {
    return impl_->quit;
}

bool Display::PumpEvents() {
    Impl& d = *impl_;
    // Without video there is nothing to poll, but an earlier quit is still reported.
    if (!d.video || !d.video->Ok())
        return !d.quit;
    // FromWindow and FromTouch scale by the runtime's screen size, so it has to be current before
    // the first event is converted.
    d.SyncScreenSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Runs before the flag is set, and the flag is set whatever the callback does.
                if (onClose)
                    onClose();
                d.quit = true;
                break;
            case SDL_KEYDOWN:
                // A key held down sends repeats; skipping them runs its action once per press.
                if (!e.key.repeat)
                    d.Key(e.key.keysym.sym);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; their mouse copies are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !d.input)
                    break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    d.input->QueuePress(d.FromWindow(e.button.x, e.button.y),
                                        UiSystem::kMousePointer);
                } else {
                    d.input->QueueRelease(d.FromWindow(e.button.x, e.button.y),
                                          UiSystem::kMousePointer);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    const Vec2 at = d.FromWindow(e.motion.x, e.motion.y);
                    // The UI gets moves directly, because PointerInput passes a move to its
                    // watchers only.
                    d.ui.QueueMove(at, UiSystem::kMousePointer);
                    if (d.input)
                        d.input->QueueMove(at, UiSystem::kMousePointer);
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                    // The wheel scrolls what is under the mouse pointer.
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    // SDL negates the amounts when the direction is flipped, so this undoes it: a
                    // flipped -1 counts as 1.
                    const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    d.ui.QueueScroll(d.FromWindow(x, y),
                                     Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
                }
                break;
            case SDL_FINGERDOWN:
                if (d.input)
                    d.input->QueuePress(d.FromTouch(e.tfinger.x, e.tfinger.y),
                                        d.FingerId(e.tfinger.fingerId, false));
                break;
            case SDL_FINGERUP:
                // Lifting frees the finger's id as it is read, so the release carries the same id
                // as the press and the next touch can reuse it.
                if (d.input)
                    d.input->QueueRelease(d.FromTouch(e.tfinger.x, e.tfinger.y),
                                          d.FingerId(e.tfinger.fingerId, true));
                break;
            case SDL_FINGERMOTION: {
                const Vec2 at = d.FromTouch(e.tfinger.x, e.tfinger.y);
                const int id = d.FingerId(e.tfinger.fingerId, false);
                d.ui.QueueMove(at, id);
                if (d.input)
                    d.input->QueueMove(at, id);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // A release that happens elsewhere never comes back.
                    if (d.input)
                        d.input->CancelAll();
                    d.ui.CancelAll();
                    // The held pointers were just ended, so the next touch starts numbering from 1
                    // again.
                    d.fingers.clear();
                }
                break;
            default:
                break;
        }
    }
    // Nothing resets the flag, so after the first false each later call returns false too.
    return !d.quit;
}

void Display::Draw() {
    Impl& d = *impl_;
    if (!d.renderer)
        return;
    if (d.headless && !d.options.drawEveryFrame)
        return;
    d.Render();
    d.renderer->Present();
}

// Renders anew, so it works for headless displays that skip their frames. The pixels are read
// without presenting, since SDL does not promise the back buffer's content after a present.
std::optional<PixelImage> Display::Capture() {
    Impl& d = *impl_;
    if (!d.renderer)
        return std::nullopt;
    d.Render();
    return d.renderer->ReadPixels();
}

bool Display::SaveScreenshot(const std::filesystem::path& path) {
    const auto image = Capture();
    if (!image) {
        log::Error("No picture for the screenshot {}", path.string());
        return false;
    }
    return WritePng(path, *image);
}

}  // namespace host
