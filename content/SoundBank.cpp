// The game's sounds, synthesised from sine notes and filtered noise at 22050 Hz.
// Depends on engine audio clips and the standard library's maths.
#include "content/SoundBank.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "game/feedback/AudioManager.hpp"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSoundSampleRate;

std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
}

double Seconds(std::size_t index) { return static_cast<double>(index) / kRate; }

// Our own generator, not the world's: building sounds must not move the game's random sequence.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

struct Note {
    double start;
    double duration;
    double frequency;
    double amplitude;
    double decay;            // per second
    double overtone = 0.25;  // second harmonic, for brightness
    double attack = 0.005;
    double release = 0.03;
};

// A decaying sine with its second harmonic. Attack and release run from and to zero so the note never
// clicks; with wrap a note that rings past the end carries on from the start of the buffer. The sine
// turns by a fixed rotation and the decay by a fixed factor per sample: a few multiplications instead of
// a sine and an exponential, which keeps building the music cheap.
void AddNote(std::vector<float>& buffer, const Note& n, bool wrap) {
    const std::size_t size = buffer.size();
    const std::size_t first = static_cast<std::size_t>(std::lround(n.start * kRate));
    const std::size_t count = static_cast<std::size_t>(std::lround(n.duration * kRate));
    const double turn = 2.0 * kPi * n.frequency / kRate;
    const double turnCos = std::cos(turn), turnSin = std::sin(turn);
    const double fall = std::exp(-n.decay / kRate);
    double c = 1.0, s = 0.0, decay = 1.0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = first + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        const double t = Seconds(i);
        const double env = std::min(1.0, t / n.attack) * std::min(1.0, (n.duration - t) / n.release) * decay;
        // sin 2x = 2 sin x cos x.
        buffer[at] += static_cast<float>(n.amplitude * env * (s + n.overtone * 2.0 * s * c));
        const double nextC = c * turnCos - s * turnSin;
        s = s * turnCos + c * turnSin;
        c = nextC;
        decay *= fall;
    }
}

void Normalize(std::vector<float>& buffer, float peak) {
    float most = 0.0f;
    for (float v : buffer) most = std::max(most, std::fabs(v));
    if (most <= 0.0f) return;
    const float scale = peak / most;
    for (float& v : buffer) v *= scale;
}

// Brings the last few milliseconds to zero, so a one-shot that is cut short by its length still ends softly.
void FadeOut(std::vector<float>& buffer, double seconds) {
    const std::size_t n = std::min(buffer.size(), static_cast<std::size_t>(std::lround(seconds * kRate)));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = buffer.size() - 1 - i;
        buffer[at] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    }
}

double OnePoleCoefficient(double cutoff) { return 1.0 - std::exp(-2.0 * kPi * cutoff / kRate); }

// A one-pole low-pass run round the buffer as if it repeated forever: one pass settles the filter's
// state to the value it has at the loop point, the second writes. Filtered this way, a loop is as
// smooth over its join as anywhere else.
void CircularLowpass(std::vector<float>& buffer, double cutoff) {
    const double a = OnePoleCoefficient(cutoff);
    double y = 0.0;
    for (float v : buffer) y += a * (v - y);
    for (float& v : buffer) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

void CircularHighpass(std::vector<float>& buffer, double cutoff) {
    std::vector<float> low = buffer;
    CircularLowpass(low, cutoff);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] -= low[i];
}

std::vector<float> WhiteNoise(double seconds, std::uint32_t seed) {
    std::vector<float> buffer = Silence(seconds);
    NoiseSource noise(seed);
    for (float& v : buffer) v = noise.Next();
    return buffer;
}

// Rises to full and back to zero over the whole clip, smoothly at both ends.
double Swell(double t, double length) {
    const double s = std::sin(kPi * std::clamp(t / length, 0.0, 1.0));
    return s * s;
}

engine::AudioClipPtr Clip(const char* name, std::vector<float> samples) {
    return engine::MakeAudioClip(name, std::move(samples), kSoundSampleRate);
}

// Equal-tempered pitches used below, in Hz.
constexpr double kA2 = 110.00, kC3 = 130.81, kE3 = 164.81, kG3 = 196.00;
constexpr double kC5 = 523.25, kD5 = 587.33, kE5 = 659.26, kG5 = 783.99, kA5 = 880.00;
constexpr double kC6 = 1046.50, kE6 = 1318.51, kB6 = 1975.53;
constexpr double kG6 = 1567.98;

}  // namespace

engine::AudioClipPtr MakeGemPickup() {
    constexpr double kLength = 0.3;
    std::vector<float> buffer = Silence(kLength);
    AddNote(buffer, {0.0, kLength, kE6, 0.6, 11.0, 0.3}, false);
    AddNote(buffer, {0.07, kLength - 0.07, kB6, 0.6, 9.0, 0.3}, false);
    FadeOut(buffer, 0.01);
    Normalize(buffer, 0.8f);
    return Clip("GemPickup", std::move(buffer));
}

engine::AudioClipPtr MakeTreasurePickup() {
    constexpr double kLength = 0.6;
    constexpr double kSpacing = 0.07;
    const double notes[] = {kC5, kE5, kG5, kC6, kE6};
    std::vector<float> buffer = Silence(kLength);
    for (std::size_t i = 0; i < std::size(notes); ++i) {
        const double start = kSpacing * static_cast<double>(i);
        const bool last = i + 1 == std::size(notes);
        AddNote(buffer, {start, kLength - start, notes[i], last ? 0.45 : 0.35, last ? 5.0 : 7.0, 0.2}, false);
    }
    FadeOut(buffer, 0.02);
    Normalize(buffer, 0.8f);
    return Clip("TreasurePickup", std::move(buffer));
}

engine::AudioClipPtr MakeVacuumPickup() {
    constexpr double kLength = 0.25;
    std::vector<float> buffer = Silence(kLength);
    NoiseSource noise(0x5eed01u);
    const double rumble = OnePoleCoefficient(300.0);
    double low = 0.0, lower = 0.0, phase = 0.0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double t = Seconds(i);
        const double progress = t / kLength;
        const double n = noise.Next();
        // The click: a few milliseconds of noise, sharp but starting from zero.
        const double click = n * std::min(1.0, t / 0.0005) * std::exp(-t * 900.0);
        // The whoosh: noise whose brightness rises from 500 Hz to 4 kHz, without its rumble.
        low += OnePoleCoefficient(500.0 * std::pow(8.0, progress)) * (n - low);
        lower += rumble * (low - lower);
        const double whoosh = (low - lower) * Swell(t, kLength);
        // A rising tone under it, 320 Hz to 960 Hz.
        phase += 2.0 * kPi * 320.0 * std::pow(3.0, progress) / kRate;
        const double tone = std::sin(phase) * Swell(t, kLength);
        buffer[i] = static_cast<float>(0.8 * click + 1.6 * whoosh + 0.25 * tone);
    }
    FadeOut(buffer, 0.01);
    Normalize(buffer, 0.8f);
    return Clip("VacuumPickup", std::move(buffer));
}

engine::AudioClipPtr MakeVacuumDrop() {
    constexpr double kLength = 0.25;
    std::vector<float> buffer = Silence(kLength);
    NoiseSource noise(0x5eed02u);
    double low = 0.0, phase = 0.0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double t = Seconds(i);
        const double progress = t / kLength;
        const double attack = std::min(1.0, t / 0.003);
        // A falling tone, 880 Hz down to 220 Hz.
        phase += 2.0 * kPi * 880.0 * std::pow(0.25, progress) / kRate;
        const double tone = std::sin(phase) * attack * std::exp(-t * 10.0);
        // A puff of noise that darkens as it falls.
        low += OnePoleCoefficient(3000.0 * std::pow(0.15, progress)) * (noise.Next() - low);
        const double puff = low * attack * std::exp(-t * 25.0);
        buffer[i] = static_cast<float>(0.6 * tone + 0.5 * puff);
    }
    FadeOut(buffer, 0.02);
    Normalize(buffer, 0.75f);
    return Clip("VacuumDrop", std::move(buffer));
}

engine::AudioClipPtr MakeAirSuctionLoop() {
    constexpr double kLength = 1.0;
    std::vector<float> buffer = WhiteNoise(kLength, 0xa1a1u);
    CircularLowpass(buffer, 1800.0);
    CircularLowpass(buffer, 1800.0);
    CircularHighpass(buffer, 250.0);
    // A slow breathing in the level, two whole cycles per loop so it repeats seamlessly.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] *= static_cast<float>(1.0 + 0.2 * std::sin(2.0 * kPi * 2.0 * Seconds(i) / kLength));
    Normalize(buffer, 0.45f);
    return Clip("AirSuctionLoop", std::move(buffer));
}

engine::AudioClipPtr MakeSandSuctionLoop() {
    constexpr double kLength = 1.0;
    constexpr int kGrains = 160;
    std::vector<float> buffer = WhiteNoise(kLength, 0x5a5du);
    for (float& v : buffer) v *= 0.5f;
    // Grains of sand hitting the hose: sparse spikes, smoothed by the filters below into crackles.
    NoiseSource grains(0x9a11u);
    for (int g = 0; g < kGrains; ++g) {
        const double where = 0.5 * (static_cast<double>(grains.Next()) + 1.0);
        const std::size_t at =
            std::min(buffer.size() - 1, static_cast<std::size_t>(where * static_cast<double>(buffer.size())));
        buffer[at] += 6.0f * grains.Next();
    }
    CircularLowpass(buffer, 4500.0);
    CircularHighpass(buffer, 700.0);
    Normalize(buffer, 0.5f);
    return Clip("SandSuctionLoop", std::move(buffer));
}

engine::AudioClipPtr MakeMusicLoop(const std::string& tune) {
    // The same melody in three moods: as written, a brisker one a minor third up, a slower one a
    // fourth down. The loop is always eight beats long.
    const double shift = tune == "bright" ? std::pow(2.0, 3.0 / 12.0)
                         : tune == "deep" ? std::pow(2.0, -5.0 / 12.0)
                                          : 1.0;
    const double kBeat = tune == "bright" ? 0.42 : tune == "deep" ? 0.6 : 0.5;
    const double kLength = 8.0 * kBeat;
    std::vector<float> buffer = Silence(kLength);
    const double melody[] = {kE5, kG5, kA5, kG5, kC5, kD5, kE5, kD5};
    for (std::size_t i = 0; i < std::size(melody); ++i)
        AddNote(buffer, {kBeat * static_cast<double>(i), 2.8 * kBeat, melody[i] * shift, 0.22, 2.2, 0.15, 0.01, 0.2},
                true);
    // Bass and its fifth: C for the first half, A minor for the second.
    const Note bass[] = {{0.0, 4.0 * kBeat, kC3 * shift, 0.30, 1.0, 0.35, 0.02, 0.3},
                         {2.0 * kBeat, 3.0 * kBeat, kG3 * shift, 0.12, 1.2, 0.2, 0.02, 0.3},
                         {4.0 * kBeat, 4.0 * kBeat, kA2 * shift, 0.30, 1.0, 0.35, 0.02, 0.3},
                         {6.0 * kBeat, 3.0 * kBeat, kE3 * shift, 0.12, 1.2, 0.2, 0.02, 0.3}};
    for (const Note& n : bass) AddNote(buffer, n, true);
    // Quiet under the effects: the audio manager plays it at the global volume itself, so the clip
    // carries the mix's balance.
    Normalize(buffer, kMusicPeak);
    return Clip("MusicLoop", std::move(buffer));
}

engine::AudioClipPtr MusicLoop(const std::string& tune) {
    // Made once a tune: the next level often plays the same one.
    static std::map<std::string, engine::AudioClipPtr> made;
    engine::AudioClipPtr& clip = made[tune];
    if (!clip) clip = MakeMusicLoop(tune);
    return clip;
}

engine::AudioClipPtr MakeLevelFanfare() {
    constexpr double kLength = 1.2;
    std::vector<float> buffer = Silence(kLength);
    // Da-da-da-daa: three quick notes up the chord and a long top note, with the chord held under it.
    const Note melody[] = {{0.00, 0.16, kG5, 0.40, 6.0, 0.3},
                           {0.12, 0.16, kC6, 0.40, 6.0, 0.3},
                           {0.24, 0.16, kE6, 0.40, 6.0, 0.3},
                           {0.36, kLength - 0.36, kG6, 0.50, 2.6, 0.3, 0.005, 0.25}};
    for (const Note& n : melody) AddNote(buffer, n, false);
    for (double f : {kC5, kE5, kG5}) AddNote(buffer, {0.36, kLength - 0.36, f, 0.16, 2.0, 0.2, 0.02, 0.3}, false);
    // A sparkle of high noise on the top note, like a cymbal, so it reads as a celebration.
    NoiseSource noise(0xfa7fa7u);
    double low = 0.0;
    const double bright = OnePoleCoefficient(6000.0);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double t = Seconds(i) - 0.36;
        if (t < 0.0) continue;
        const double n = noise.Next();
        low += bright * (n - low);
        buffer[i] += static_cast<float>(0.12 * (n - low) * std::min(1.0, t / 0.004) * std::exp(-t * 5.0));
    }
    FadeOut(buffer, 0.05);
    Normalize(buffer, 0.8f);
    return Clip("LevelFanfare", std::move(buffer));
}

engine::AudioClipPtr MakeGateCharge() {
    constexpr double kLength = 0.09;
    std::vector<float> buffer = Silence(kLength);
    // A gem dropped into the gate: one glassy tick, high and short, so ten a second still read as
    // separate gems without drowning the pickup chime.
    AddNote(buffer, {0.0, kLength, kG6, 0.6, 38.0, 0.45, 0.002, 0.02}, false);
    AddNote(buffer, {0.0, kLength, kC6, 0.25, 30.0, 0.2, 0.002, 0.02}, false);
    FadeOut(buffer, 0.01);
    Normalize(buffer, 0.6f);
    return Clip("GateCharge", std::move(buffer));
}

engine::AudioClipPtr MakeGateOpening() {
    constexpr double kLength = 0.9;
    std::vector<float> buffer = Silence(kLength);
    // The wall sinking: a low rumble of darkened noise that swells and dies away.
    NoiseSource noise(0x6a7e01u);
    double low = 0.0, lower = 0.0;
    const double dark = OnePoleCoefficient(220.0), darker = OnePoleCoefficient(60.0);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double t = Seconds(i);
        low += dark * (noise.Next() - low);
        lower += darker * (low - lower);
        buffer[i] = static_cast<float>(3.0 * (low - lower) * Swell(t, 0.7));
    }
    // Over it the way opens: the chord rises and its top note rings on.
    const double notes[] = {kC5, kE5, kG5, kC6};
    for (std::size_t i = 0; i < std::size(notes); ++i) {
        const double start = 0.05 + 0.08 * static_cast<double>(i);
        const bool last = i + 1 == std::size(notes);
        AddNote(buffer, {start, kLength - start, notes[i], last ? 0.40 : 0.28, last ? 3.0 : 6.0, 0.25}, false);
    }
    FadeOut(buffer, 0.04);
    Normalize(buffer, 0.8f);
    return Clip("GateOpening", std::move(buffer));
}

SoundBank SoundBank::Build() {
    SoundBank bank;
    bank.gemPickup = MakeGemPickup();
    bank.treasurePickup = MakeTreasurePickup();
    bank.vacuumPickup = MakeVacuumPickup();
    bank.vacuumDrop = MakeVacuumDrop();
    bank.gateCharge = MakeGateCharge();
    bank.gateOpening = MakeGateOpening();
    bank.airSuction = MakeAirSuctionLoop();
    bank.sandSuction = MakeSandSuctionLoop();
    bank.music = MakeMusicLoop();
    return bank;
}

std::vector<engine::AudioClipPtr> SoundBank::all() const {
    return {gemPickup,   treasurePickup, vacuumPickup, vacuumDrop, gateCharge,
            gateOpening, airSuction,     sandSuction,  music};
}

std::vector<engine::AudioClipPtr> SoundBank::oneShots() const {
    std::vector<engine::AudioClipPtr> clips(game::GATE_OPENING + 1);
    clips[game::GEM_PICKUP] = gemPickup;
    clips[game::TREASURE_PICKUP] = treasurePickup;
    clips[game::VACUUM_PICKUP] = vacuumPickup;
    clips[game::VACUUM_DROP] = vacuumDrop;
    clips[game::GATE_CHARGE] = gateCharge;
    clips[game::GATE_OPENING] = gateOpening;
    return clips;
}

}  // namespace content
