#include "framework/data/DataBase.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "framework/core/Nectra.h"
#include "framework/data/AesText.h"
#include "framework/data/DataSettings.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/device/Paths.h"

namespace Tessora::Data {

namespace {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    const auto lt = full.find('<');
    const auto colon = full.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Temporary names are unique per process and call, so a SaveAsync and a Save
// of the same record never write the same temporary file.
std::string TempSuffix() {
    static std::atomic<uint64_t> counter{0};
    return ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temp = path.string() + TempSuffix();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        ThrowErrno("cannot create", temp);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            ThrowErrno("cannot write", temp);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        ThrowErrno("cannot flush", temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        ThrowErrno("cannot replace", path);
    }
    // Make the rename itself durable.
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string DataBase::FileName() const {
    return ShortTypeName(typeid(*this));
}

std::filesystem::path DataBase::GetFolderPath() const {
    return host::Paths::PersistentDataDir() / Nectra::GetSettingsOf<DataSettings>().dataRootPath;
}

std::filesystem::path DataBase::GetFilePath() const {
    return GetFolderPath() / FileName();
}

std::string DataBase::SerializedText() const {
    const auto& settings = Nectra::GetSettingsOf<DataSettings>();
    std::string json = ToJson().dump();
    if (!settings.isAesCrypted)
        return json;
    return AesText::Encrypt(json, settings.aesCryptKey);
}

void DataBase::Load() {
    const auto& settings = Nectra::GetSettingsOf<DataSettings>();
    const auto folder = GetFolderPath();
    const auto file = GetFilePath();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::exists(file, ec))
        std::ofstream(file).close();

    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    if (settings.isAesCrypted && !text.empty()) {
        if (auto plain = AesText::Decrypt(text, settings.aesCryptKey)) {
            text = std::move(*plain);
        } else {
            host::log::Info("解密失败，使用存档源文件:{}",
                            "the text is not Base64 of an AES cipher text under the save key");
        }
    }
    if (!text.empty()) {
        try {
            const auto json = nlohmann::json::parse(text);
            if (!json.is_object())
                throw std::runtime_error("the save text is not a JSON object");
            FromJson(json);
        } catch (const std::exception& e) {
            host::log::Warning("直接解析失败，清档:{}", e.what());
        }
    }
    OnLoaded();
}

void DataBase::Save() const {
    const auto folder = GetFolderPath();
    std::filesystem::create_directories(folder);
    WriteFileAtomically(GetFilePath(), SerializedText());
}

namespace {

host::Task<void> WaitForWrite(std::shared_ptr<std::future<void>> write) {
    std::future<void>* f = write.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = host::WaitUntil(
        [f] { return f->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    co_await awaiter;
    f->get();  // rethrows a failed write into this task
}

}  // namespace

host::Task<void> DataBase::SaveAsync() const {
    // Everything is taken now: the record may be gone by the time the
    // worker runs, and the worker touches nothing but the file.
    auto path = GetFilePath();
    auto text = SerializedText();
    auto write = std::make_shared<std::future<void>>(std::async(
        std::launch::async,
        [path = std::move(path), text = std::move(text)] { WriteFileAtomically(path, text); }));
    return WaitForWrite(std::move(write));
}

}  // namespace Tessora::Data
