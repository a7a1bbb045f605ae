#pragma once

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace backend_test {

// The development backend as its own process on a free loopback port, for
// the length of one test: started with --port 0 (its first output line names
// the port), stopped with SIGTERM and reaped by the destructor.
class BackendProcess {
  public:
    // `patch` is merged into the shipped configuration before the start.
    BackendProcess(const std::filesystem::path& folder, const nlohmann::json& patch = {}) {
        std::ifstream shipped(PARKLANE_BACKEND_CONFIG);
        nlohmann::json config = nlohmann::json::parse(shipped);
        // The tests speak with the client's built-in id and keys, whose
        // bytes they know; the shipped file has the development ones.
        config.merge_patch(
            {{"app_id", 620}, {"sign_key", "Wq7nTr2kXb9LmHv4"}, {"aes_key", "5e71d0c4b83f962a"}});
        if (!patch.is_null())
            config.merge_patch(patch);
        const auto configPath = folder / "backend.json";
        std::ofstream(configPath) << config.dump(2);
        const auto dbPath = (folder / "backend.sqlite").string();

        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            // A test that dies must not leave its backend behind.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const std::string config = configPath.string();
            ::execl(PARKLANE_BACKEND_EXE, PARKLANE_BACKEND_EXE, "--config", config.c_str(), "--db",
                    dbPath.c_str(), "--port", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        const std::string line = ReadLine(out[0]);
        ::close(out[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("listening on http://127.0.0.1:", 0) != 0 || colon == std::string::npos)
            throw std::runtime_error("the backend did not start: '" + line + "'");
        port_ = std::stoi(line.substr(colon + 1));
    }

    ~BackendProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The loopback-only admin calls.
    void SetFault(const std::string& endpoint, const std::string& fault,
                  double delaySeconds = 0) const {
        nlohmann::json body{{"endpoint", endpoint}, {"fault", fault}};
        if (delaySeconds > 0)
            body["delay_seconds"] = delaySeconds;
        Post("/dev/faults", body);
    }
    void PatchConfig(const nlohmann::json& patch) const { Post("/dev/config", patch); }
    nlohmann::json Requests() const {
        httplib::Client client("127.0.0.1", port_);
        const auto res = client.Get("/dev/requests");
        if (!res || res->status != 200)
            throw std::runtime_error("GET /dev/requests failed");
        return nlohmann::json::parse(res->body);
    }

  private:
    void Post(const std::string& path, const nlohmann::json& body) const {
        httplib::Client client("127.0.0.1", port_);
        const auto res = client.Post(path.c_str(), body.dump(), "application/json");
        if (!res || res->status != 200)
            throw std::runtime_error("POST " + path +
                                     " failed: " + (res ? res->body : "no answer"));
    }

    static std::string ReadLine(int fd) {
        std::string line;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0)
                return line;  // no start within 20 s: the caller reports it
            char c;
            if (::read(fd, &c, 1) != 1 || c == '\n')
                return line;
            line += c;
        }
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace backend_test
