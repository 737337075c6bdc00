// HttpStream against a real Icecast2 on loopback, fed by ffmpeg as source
// client (MP3, AAC and Opus mounts); titles are set through Icecast's admin
// metadata call. Fails when icecast2 or ffmpeg is missing: the install script
// brings both.
#include "engine/core/live_threads.h"
#include "engine/net/http_stream.h"
#include "tests/support/free_port.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <mutex>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace lumaro::engine;
using namespace std::chrono_literals;

namespace {

constexpr const char* kSourcePassword = "lumaro-source";
constexpr const char* kAdminPassword = "lumaro-admin";

bool OnPath(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A plain GET with basic auth; the reply's status line.
std::string AdminGet(std::uint16_t port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    std::string status;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // "admin:lumaro-admin" in base64.
        const std::string request = "GET " + target +
                                    " HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                    "Authorization: Basic YWRtaW46bHVtYXJvLWFkbWlu\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) status.assign(buf, static_cast<std::size_t>(n));
        status = status.substr(0, status.find("\r\n"));
    }
    ::close(fd);
    return status;
}

std::string UrlEncode(std::string_view s) {
    std::string out;
    char hex[4];
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out.push_back(static_cast<char>(c));
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

class IcecastTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("icecast2") || !OnPath("ffmpeg")) {
            skip_ = "icecast2 or ffmpeg is not installed";
            return;
        }
        char pattern[] = "/tmp/lumaro-icecast-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        port_ = static_cast<std::uint16_t>(lumaro::test_support::FreeLoopbackPort());
        std::string security;
        if (::getuid() == 0) {
            // Icecast refuses to run as root; it drops to its own user after binding.
            const passwd* user = ::getpwnam("icecast2");
            if (!user) {
                skip_ = "running as root without an icecast2 user";
                return;
            }
            const group* grp = ::getgrgid(user->pw_gid);
            ::chown(dir_.c_str(), user->pw_uid, user->pw_gid);
            security = std::string("<security><chroot>0</chroot><changeowner><user>icecast2</user><group>") +
                       (grp ? grp->gr_name : "icecast") + "</group></changeowner></security>";
        }
        std::ofstream(dir_ + "/icecast.xml")
            << "<icecast><location>loopback</location><admin>test@localhost</admin>"
               "<limits><clients>20</clients><sources>4</sources><queue-size>524288</queue-size>"
               "<client-timeout>30</client-timeout><header-timeout>15</header-timeout>"
               "<source-timeout>10</source-timeout><burst-on-connect>1</burst-on-connect>"
               "<burst-size>65535</burst-size></limits>"
               "<authentication><source-password>"
            << kSourcePassword << "</source-password><admin-user>admin</admin-user><admin-password>"
            << kAdminPassword
            << "</admin-password></authentication><hostname>127.0.0.1</hostname>"
               "<listen-socket><port>"
            << port_
            << "</port><bind-address>127.0.0.1</bind-address></listen-socket>"
               "<paths><basedir>/usr/share/icecast2</basedir><logdir>"
            << dir_ << "</logdir><webroot>/usr/share/icecast2/web</webroot>"
            << "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
               "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
               "<loglevel>2</loglevel></logging>"
            << security << "</icecast>\n";
        pids_.push_back(Spawn({"icecast2", "-c", dir_ + "/icecast.xml"}, dir_ + "/icecast.out"));
        // The sources need a listening server: wait for the port.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (AdminGet(port_, "/").empty()) {
            if (std::chrono::steady_clock::now() > deadline) {
                failure_ = "icecast2 did not start (see " + dir_ + ")";
                return;
            }
            std::this_thread::sleep_for(100ms); // polling a child process start
        }

        const std::string target =
            "icecast://source:" + std::string(kSourcePassword) + "@127.0.0.1:" + std::to_string(port_);
        struct Mount {
            const char* name;
            std::vector<std::string> codec;
        };
        const std::vector<Mount> mounts = {
            {"/live.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-content_type", "audio/mpeg", "-f", "mp3"}},
            {"/live.aac", {"-c:a", "aac", "-b:a", "64k", "-content_type", "audio/aac", "-f", "adts"}},
            {"/live.opus",
             {"-c:a", "libopus", "-b:a", "96k", "-ar", "48000", "-content_type", "audio/ogg", "-f", "ogg"}},
        };
        for (const Mount& m : mounts) {
            std::vector<std::string> args = {
                "ffmpeg", "-hide_banner", "-nostdin",           "-loglevel", "error", "-re", "-f",
                "lavfi",  "-i",           "sine=f=440:r=44100", "-t",        "600",   "-ac", "2"};
            args.insert(args.end(), m.codec.begin(), m.codec.end());
            args.insert(args.end(), {"-ice_name", std::string("Lumaro Test ") + (m.name + 6)});
            args.push_back(target + m.name);
            pids_.push_back(Spawn(args, dir_ + "/source" + (m.name + 5) + ".log"));
        }
        // Wait until every mount is up (a mount answers 404 until its source connects).
        for (const Mount& m : mounts) {
            for (;;) {
                HttpStreamOptions o;
                o.timeout_ms = 2000;
                int error = 0;
                if (HttpStream::Open(Url(m.name), o, &error)) break;
                if (std::chrono::steady_clock::now() > deadline) {
                    failure_ = std::string("mount ") + m.name + " did not come up (see " + dir_ + ")";
                    return;
                }
                std::this_thread::sleep_for(200ms); // polling a child process start, not a test's wait
            }
        }
    }

    static void TearDownTestSuite() {
        for (auto it = pids_.rbegin(); it != pids_.rend(); ++it) {
            if (*it <= 0) continue;
            ::kill(*it, SIGTERM);
            ::waitpid(*it, nullptr, 0);
        }
        pids_.clear();
        if (!dir_.empty() && failure_.empty()) std::filesystem::remove_all(dir_);
        LiveThreads::WaitUntilNone(10s);
    }

    void SetUp() override {
        if (!skip_.empty()) GTEST_FAIL() << skip_;
        if (!failure_.empty()) GTEST_FAIL() << failure_;
    }

    static std::string Url(std::string_view mount) {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(mount);
    }

    static inline std::string dir_, skip_, failure_;
    static inline std::uint16_t port_ = 0;
    static inline std::vector<pid_t> pids_;
};

TEST_F(IcecastTest, MountsOpenWithTheirTagsAndFillTheBufferFromTheBurst) {
    struct Case {
        const char* mount;
        const char* format;
    };
    for (const Case& c : {Case{"/live.mp3", "mp3"}, Case{"/live.aac", "aac"}, Case{"/live.opus", "ogg"}}) {
        SCOPED_TRACE(c.mount);
        std::vector<std::string> lines;
        std::mutex mutex;
        HttpStreamOptions o;
        o.on_status_line = [&](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
        int error = -100;
        auto stream = HttpStream::Open(Url(c.mount), o, &error);
        ASSERT_TRUE(stream) << error;
        EXPECT_EQ(stream->InputFormat(), c.format);
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(lines, stream->HeaderLines());
        }
        EXPECT_EQ(stream->HeaderLines().at(0), "HTTP/1.0 200 OK");
        const auto icy = stream->IcyHeaderLines();
        EXPECT_NE(std::find(icy.begin(), icy.end(), std::string("icy-name:Lumaro Test ") + (c.mount + 6)),
                  icy.end());
        // The app's buffering wait: more than 75 % of the buffer, from Icecast's 64 KiB burst.
        auto buffer = stream->Buffer();
        EXPECT_TRUE(buffer->WaitForBuffered(buffer->Capacity() * 3 / 4 + 1, 20s));
        stream.reset();
    }
}

TEST_F(IcecastTest, TitlesSetThroughTheAdminCallArriveAsMetadata) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> blocks;
    HttpStreamOptions o;
    o.on_metadata = [&](std::string_view block, std::uint64_t) {
        std::lock_guard lock(mutex);
        blocks.emplace_back(block);
        changed.notify_all();
    };
    int error = -100;
    auto stream = HttpStream::Open(Url("/live.mp3"), o, &error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->Metaint(), 16000u);
    // The decoder's part: keep reading so the download goes on.
    std::atomic<bool> done{false};
    std::thread reader([&, buffer = stream->Buffer()] {
        char tmp[4096];
        while (!done)
            buffer->Read(tmp, sizeof tmp, 100ms);
    });
    auto wait_for = [&](const std::string& block) {
        std::unique_lock lock(mutex);
        return changed.wait_for(
            lock, 20s, [&] { return std::find(blocks.begin(), blocks.end(), block) != blocks.end(); });
    };
    for (const std::string title : {"Artist - Süng One", "Second; Title"}) {
        EXPECT_EQ(AdminGet(port_, "/admin/metadata?mount=/live.mp3&mode=updinfo&song=" + UrlEncode(title)),
                  "HTTP/1.0 200 OK");
        EXPECT_TRUE(wait_for("StreamTitle='" + title + "';")) << title;
    }
    EXPECT_EQ(stream->LatestMetadata(), "StreamTitle='Second; Title';");
    done = true;
    reader.join();
}

} // namespace
