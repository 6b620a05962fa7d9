#include "platform/chips/speaker_alsa.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::speaker::alsa {
namespace {

// The few entry points of libasound we need, declared by hand so that building needs
// no ALSA headers.
using Pcm = void*;
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
struct Library {
    int (*errorHandler)(ErrorHandler);
    int (*open)(Pcm*, const char*, int, int);
    int (*setParams)(Pcm, int, int, unsigned, unsigned, int, unsigned);
    long (*writei)(Pcm, const void*, unsigned long);
    int (*recover)(Pcm, int, int);
    int (*drop)(Pcm);
    int (*prepare)(Pcm);
    int (*close)(Pcm);
};
constexpr int StreamPlayback = 0, FormatS16Le = 2, AccessRwInterleaved = 3;
constexpr unsigned Rate = 44100;
constexpr unsigned ChunkFrames = Rate / 100;  // 10 ms: how soon a change is heard
constexpr unsigned LatencyUs = 40000;
constexpr int16_t Amplitude = 6000;

// ALSA writes its complaints (no sound card, no such device) to stderr, which would
// land on the screen.
extern "C" void Silent(const char*, int, const char*, int, const char*, ...) {}

std::mutex Lock;
std::condition_variable Changed;
std::string Device = "default";
uint32_t Wanted = 0;   // Hz; 0 silence
bool Started = false;  // the feeding thread exists
bool Unavailable = false;
bool Opened = false;
bool Quit = false, Finished = false;

template <typename F>
bool Find(void* lib, const char* name, F* fn) {
    *fn = reinterpret_cast<F>(dlsym(lib, name));
    return *fn != nullptr;
}

bool Load(Library* a) {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    return Find(lib, "snd_lib_error_set_handler", &a->errorHandler) &&
           Find(lib, "snd_pcm_open", &a->open) && Find(lib, "snd_pcm_set_params", &a->setParams) &&
           Find(lib, "snd_pcm_writei", &a->writei) && Find(lib, "snd_pcm_recover", &a->recover) &&
           Find(lib, "snd_pcm_drop", &a->drop) && Find(lib, "snd_pcm_prepare", &a->prepare) &&
           Find(lib, "snd_pcm_close", &a->close);
}

// Feeds the device while a tone is wanted; drops what is queued the moment it ends,
// so no tone runs on into the silence after it.
void Feed(std::string device) {
    Library a{};
    Pcm pcm = nullptr;
    bool ok = Load(&a);
    if (ok) {
        a.errorHandler(Silent);  // before anything can complain
        ok = a.open(&pcm, device.c_str(), StreamPlayback, 0) == 0;
        if (ok && a.setParams(pcm, FormatS16Le, AccessRwInterleaved, 1, Rate, 1, LatencyUs) != 0) {
            a.close(pcm);
            ok = false;
        }
    }
    std::unique_lock<std::mutex> guard(Lock);
    if (!ok) Unavailable = true;
    Opened = ok;
    Changed.notify_all();  // for Plays, which may be waiting for the answer
    std::vector<int16_t> chunk(ChunkFrames);
    double phase = 0;  // in periods, carried over so a tone has no clicks between chunks
    bool playing = false;
    while (ok && !Quit) {
        if (!Wanted) {
            if (playing) {
                a.drop(pcm);
                a.prepare(pcm);
                playing = false;
            }
            Changed.wait(guard, [] { return Wanted || Quit; });
            continue;
        }
        const double step = double(Wanted) / Rate;
        guard.unlock();
        for (int16_t& s : chunk) {
            s = phase < 0.5 ? Amplitude : int16_t(-Amplitude);
            phase += step;
            if (phase >= 1) phase -= 1;
        }
        long n = a.writei(pcm, chunk.data(), ChunkFrames);
        if (n < 0 && a.recover(pcm, int(n), 1) < 0) {
            guard.lock();
            Unavailable = true;
            break;
        }
        playing = true;
        guard.lock();
    }
    if (pcm) {
        guard.unlock();
        a.drop(pcm);
        a.close(pcm);
        guard.lock();
    }
    Finished = true;
    Changed.notify_all();
}

// At program end the device is let go before the libraries are unloaded.
void Stop() {
    std::unique_lock<std::mutex> guard(Lock);
    Quit = true;
    Changed.notify_all();
    Changed.wait_for(guard, std::chrono::milliseconds(300), [] { return Finished; });
}

// Starts the feeding thread, which opens the device; under Lock.
void StartFeeding() {
    if (Started) return;
    Started = true;
    std::thread(Feed, Device).detach();
    std::atexit(Stop);
}

}  // namespace

void Use(const std::string& device) {
    std::lock_guard<std::mutex> guard(Lock);
    if (!Started) Device = device;
}

bool Settled() {
    std::lock_guard<std::mutex> guard(Lock);
    return Opened || Unavailable;
}

bool Plays() {
    std::unique_lock<std::mutex> guard(Lock);
    if (Quit) return false;
    StartFeeding();
    // A device that takes longer than this to open counts as none for now.
    Changed.wait_for(guard, std::chrono::seconds(2), [] { return Opened || Unavailable; });
    return Opened && !Unavailable;
}

void Play(uint32_t hertz) {
    std::lock_guard<std::mutex> guard(Lock);
    if (Unavailable || Quit) return;
    Wanted = hertz;
    if (hertz) StartFeeding();
    Changed.notify_all();
}

}  // namespace platform::speaker::alsa
