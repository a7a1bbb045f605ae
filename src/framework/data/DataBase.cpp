/*
 * Moves a record between memory and its own file as JSON text, sealed with AES when DataSettings
 * asks for it. Load prepares the folder and file, reads, unseals and parses, and logs unusable
 * content instead of throwing. Save and SaveAsync both build the whole text through SerializedText
 * first and then replace the file, SaveAsync doing the file work on another thread.
 */
#include "framework/data/DataBase.h"

#include <cxxabi.h>
#include <sys/types.h>

#include <coroutine>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "framework/core/Nectra.h"
#include "framework/data/AesText.h"
#include "framework/data/DataSettings.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/device/DataFile.h"
#include "host/device/Paths.h"

namespace Tessora::Data {

namespace {

// The search for the last "::" stops at the first '<', so template arguments don't count:
// "A::B<C::D>" gives "B<C::D>", and "A::B" gives "B". If demangling fails, the raw name goes
// through the same cut.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    const auto lt = full.find('<');
    const auto colon = full.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// Save files stay readable for the user's other tools, as they always were.
constexpr mode_t kSaveFileMode = 0644;

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    host::datafile::WriteAtomically(path, text, kSaveFileMode);
}

// typeid on *this sees the derived type even through a base pointer. Renaming a record class
// therefore changes its file name, unless it overrides this.
std::string DataBase::FileName() const {
    return ShortTypeName(typeid(*this));
}

// An absolute dataRootPath replaces the persistent directory, because that is how path's operator/
// joins.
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
    auto sealed = AesText::Encrypt(json, settings.aesCryptKey);
    if (!sealed) {
        throw std::runtime_error("cannot seal " + FileName() +
                                 ": the save key is not 16 bytes; the old file is kept");
    }
    return std::move(*sealed);
}

void DataBase::Load() {
    const auto& settings = Nectra::GetSettingsOf<DataSettings>();
    const auto folder = GetFolderPath();
    const auto file = GetFilePath();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    host::datafile::SweepStaleTemporaries(file);
    std::string error;
    if (!host::datafile::CreateEmptyIfMissing(file, kSaveFileMode, &error))
        host::log::Warning("Load {}: cannot create {}: {}", FileName(), file.string(), error);

    auto read = host::datafile::Read(file);
    if (read.status == host::datafile::ReadStatus::NotRegular ||
        read.status == host::datafile::ReadStatus::Failed) {
        host::log::Error(
            "Load {}: cannot read {}: {}; keeping the defaults, the next save "
            "replaces it",
            FileName(), file.string(), read.error);
    }
    std::string text = std::move(read.text);
    // A file that was just created is empty and has nothing to unseal.
    if (settings.isAesCrypted && !text.empty()) {
        if (auto plain = AesText::Decrypt(text, settings.aesCryptKey)) {
            text = std::move(*plain);
        } else {
            // The text stays as read and goes to the parser below, so a save written as plain JSON
            // still loads with encryption on.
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
    // Runs after a failed read or parse too, so an override can't assume that the fields came from
    // the file.
    OnLoaded();
}

void DataBase::Save() const {
    const auto folder = GetFolderPath();
    // Sealed first: a text that cannot be sealed must not touch the old file.
    const std::string text = SerializedText();
    std::filesystem::create_directories(folder);
    const auto file = GetFilePath();
    host::datafile::SweepStaleTemporaries(file);
    WriteFileAtomically(file, text);
}

namespace {

host::Task<void> WaitForWrite(std::shared_ptr<std::future<void>> write) {
    // The coroutine frame owns the shared_ptr, which keeps this pointer valid across the
    // suspension.
    std::future<void>* f = write.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = host::WaitUntil(
        [f] { return f->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    co_await awaiter;
    f->get();  // rethrows a failed write into this task
}

// The co_await makes this a coroutine, so the error ends up in the returned task instead of being
// thrown at the caller.
host::Task<void> FailedWrite(std::exception_ptr error) {
    co_await std::suspend_never{};
    std::rethrow_exception(error);
}

}  // namespace

host::Task<void> DataBase::SaveAsync() const {
    // Everything is taken now: the record may be gone by the time the
    // worker runs, and the worker touches nothing but the file.
    auto path = GetFilePath();
    std::string text;
    try {
        text = SerializedText();
    } catch (...) {
        return FailedWrite(std::current_exception());
    }
    // A future from std::async waits for its thread when the last reference goes, so dropping the
    // task early blocks until the write has ended.
    auto write = std::make_shared<std::future<void>>(
        std::async(std::launch::async, [path = std::move(path), text = std::move(text)] {
            host::datafile::SweepStaleTemporaries(path);
            WriteFileAtomically(path, text);
        }));
    return WaitForWrite(std::move(write));
}

}  // namespace Tessora::Data
