#pragma once

// Placeholder until the tween engine lands.
namespace host {
class TweenManager {
public:
    void Update(float, float) {}
    void KillAll(bool) {}
};
}  // namespace host
