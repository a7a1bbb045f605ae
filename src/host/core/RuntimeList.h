#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace host {

class Runtime;

// Components of type T listed per runtime, so a system visits them without
// walking the scene. A component holds one as a member, lists itself when it
// wakes and leaves the list when it is destroyed (or, at the latest, with the
// member). A runtime's list goes when its last member leaves.
template <class T>
class RuntimeList {
  public:
    RuntimeList() = default;
    RuntimeList(const RuntimeList&) = delete;
    RuntimeList& operator=(const RuntimeList&) = delete;
    ~RuntimeList() { Leave(); }

    // Every listed T of `runtime`, in the order they were listed.
    static const std::vector<T*>& Of(const Runtime& runtime) {
        static const std::vector<T*> none;
        auto it = Lists().find(&runtime);
        return it == Lists().end() ? none : it->second;
    }

    void Join(T* member, const Runtime& runtime) {
        Leave();
        member_ = member;
        runtime_ = &runtime;
        Lists()[runtime_].push_back(member_);
    }

    void Leave() {
        if (!runtime_)
            return;
        if (auto it = Lists().find(runtime_); it != Lists().end()) {
            std::erase(it->second, member_);
            if (it->second.empty())
                Lists().erase(it);
        }
        runtime_ = nullptr;
        member_ = nullptr;
    }

  private:
    static std::unordered_map<const Runtime*, std::vector<T*>>& Lists() {
        static std::unordered_map<const Runtime*, std::vector<T*>> lists;
        return lists;
    }

    T* member_ = nullptr;
    const Runtime* runtime_ = nullptr;
};

}  // namespace host
