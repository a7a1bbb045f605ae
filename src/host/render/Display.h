#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/render/Renderer.h"

namespace host {

class PointerInput;
class Runtime;
class SceneDrawer;
class UiSystem;

struct DisplayOptions {
    int width = 540;
    int height = 960;
    // Draws into a picture in memory through SDL's offscreen video driver,
    // so screenshots need no display.
    bool headless = false;
    // Headless frames are drawn only for screenshots unless this is set.
    bool drawEveryFrame = false;
    bool vsync = true;
    std::string title = "Parklane";
};

// A key by the character it types ('r', 's'), or this for Esc.
inline constexpr char kEscapeKey = '\x1b';

// The game's screen: a resizable, high-DPI aware window (or an offscreen
// picture), the UI system, and the pointer and key input from SDL. Mouse
// buttons and touches become presses and releases on the PointerInput (UI
// first, then the board); mouse motion feeds the UI's enter and exit and its
// drags, the wheel its scroll views. The
// runtime's screen size follows the drawable size in pixels.
class Display {
  public:
    explicit Display(Runtime& runtime);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // False when nothing could be opened (it logs why); without a display the
    // window falls back to offscreen drawing.
    bool Open(const DisplayOptions& options = {});
    bool IsOpen() const;
    bool IsHeadless() const;

    // Input from the window goes to `input`, with the UI in front of it.
    // Without a call, the display makes a PointerInput of its own on Open.
    void AttachInput(PointerInput& input);
    PointerInput* Input();
    UiSystem& Ui();
    SceneDrawer& Drawer();
    Renderer* GetRenderer();

    // What a key does; the app binds its keys (a later binding of the same key
    // replaces the earlier one). Unbound keys do nothing, except Esc, which
    // always ends the event loop (after its action, if it has one).
    void BindKey(char key, std::function<void()> action);
    // Runs when the window's close button is pressed; the event loop ends.
    std::function<void()> onClose;

    // Handles what the window reported since the last call. False once the
    // window was closed or Esc pressed.
    bool PumpEvents();
    bool QuitRequested() const;

    // Draws the frame and shows it (headless: see drawEveryFrame).
    void Draw();
    // Makes every runtime frame pump the events at its start and draw at its
    // end (after the late updates), through phase hooks, so a frame loop that
    // only calls Step gets a window. Undone by StopDriving or the destructor.
    void DriveFrames();
    void StopDriving();
    // Draws the current frame and writes it as a PNG.
    bool SaveScreenshot(const std::filesystem::path& path);
    // Draws the current frame and returns its pixels.
    std::optional<PixelImage> Capture();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
