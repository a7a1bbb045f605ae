#pragma once

#include <dlfcn.h>

#include <string>

namespace host {

// A library opened by its soname at run time and never closed: what it set
// up may be used until the process ends. Find fills a typed function
// pointer; the first thing missing (the library or a function) is kept as
// Error(), empty while everything was found.
class SharedLibrary {
  public:
    explicit SharedLibrary(const char* soname)
        : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            const char* why = dlerror();
            error_ = why ? why : std::string("cannot open ") + soname;
        }
    }

    template <class Function>
    void Find(const char* name, Function& out) {
        out = handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
        if (!out && error_.empty())
            error_ = std::string(soname_) + " has no " + name;
    }

    const std::string& Error() const { return error_; }

  private:
    const char* soname_;
    void* handle_;
    std::string error_;
};

}  // namespace host
