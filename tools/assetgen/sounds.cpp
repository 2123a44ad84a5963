// The game's sounds, synthesized: nine short effects written as 16-bit mono WAV, and the title
// tune, a 30-second loop (64 beats at 128 beats a minute) written as OGG Vorbis. Every random
// value comes from a fixed-seed generator, so the files are the same on every run.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "file_writers.h"
#include "generators.h"

namespace assetgen {
namespace {

// Each sound is mixed in memory by adding tones, sweeps and noise bursts onto a zero-filled buffer
// of doubles, 44100 values a second, and is then encoded and written in one go. An effect goes
// through effect and wavBytes, the title tune through renderTitle and oggBytes. The mixing helpers
// take times in seconds and stop at the end of the buffer, so it must have its full length before
// they run. Gains matter only relative to each other within one sound, because the loudest sample
// is scaled to a fixed level afterwards.
constexpr int kRate = 44100;

// A small deterministic noise source (xorshift32).
class Noise {
 public:
  // Returns a value from just above -1 up to 1. The state must never be zero, since the shifts
  // would then yield zero forever; a non-zero seed keeps it non-zero.
  double next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return (m_state / 4294967295.0) * 2.0 - 1.0;
  }

 private:
  uint32_t m_state = 0x9e3779b9u;
};

// Equal temperament around note 69 at 440 Hz: 12 steps double the pitch, so 81 gives 880 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a plucked/bell-like tone: a sine with a few harmonics under an attack-decay envelope.
void addTone(std::vector<double>& out, double start, double length, double hz, double gain, double decay,
             double brightness = 0.3, double attack = 0.004) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = i / static_cast<double>(kRate);
    // The level rises linearly over `attack` seconds while the decay already runs, so the first
    // sample is 0 and the tone starts without a step.
    const double env = std::min(1.0, t / attack) * std::exp(-t * decay);
    const double phase = 2 * M_PI * hz * t;
    const double v = std::sin(phase) + brightness * std::sin(2 * phase) * 0.5 + brightness * std::sin(3 * phase) * 0.25;
    out[first + i] += gain * env * v;
  }
}

// A sweep from hz0 to hz1.
void addSweep(std::vector<double>& out, double start, double length, double hz0, double hz1, double gain) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  double phase = 0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = i / static_cast<double>(count);
    // The phase is summed sample by sample because the pitch changes. Multiplying the current
    // pitch by the elapsed time instead would overshoot: a 300 to 900 Hz sweep would end at 1500
    // Hz.
    phase += 2 * M_PI * (hz0 + (hz1 - hz0) * t) / kRate;
    const double env = std::sin(M_PI * t);
    out[first + i] += gain * env * std::sin(phase);
  }
}

// The noise source is passed in by reference so that successive bursts continue its sequence and
// differ from each other.
void addNoiseBurst(std::vector<double>& out, double start, double length, double gain, double smoothing,
                   Noise& noise) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  double low = 0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = i / static_cast<double>(count);
    // A one-pole low-pass: a smaller `smoothing` gives a duller sound. With 0.25, an input of 0.8
    // moves the level from 0 to 0.2, and a following 0 brings it to 0.15.
    low += (noise.next() - low) * smoothing;
    out[first + i] += gain * low * std::pow(1 - t, 3);
  }
}

// Builds the unscaled samples of one effect. A name that matches no branch gets the BLOCKMOVE
// knock, not an error. The noise source is new on each call, so the result does not depend on
// which effects were made before.
std::vector<double> effect(const std::string& name) {
  Noise noise;
  std::vector<double> s;
  auto make = [&s](double seconds) { s.assign(static_cast<size_t>(seconds * kRate), 0.0); };
  if (name == "BTN_CLICK") {
    make(0.08);
    addTone(s, 0, 0.08, 1320, 0.5, 70, 0.2, 0.001);
    addNoiseBurst(s, 0, 0.012, 0.25, 0.6, noise);
  } else if (name == "POP_WARN") {
    make(0.35);
    addTone(s, 0, 0.18, noteHz(79), 0.4, 14, 0.5);
    addTone(s, 0.12, 0.23, noteHz(84), 0.45, 10, 0.5);
  } else if (name == "WIN") {
    make(1.4);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) addTone(s, i * 0.1, 1.0, noteHz(notes[i]), 0.3, 4 + i, 0.4);
    addTone(s, 0.4, 1.0, noteHz(88), 0.2, 3, 0.2);
    // The pitches cycle through 96, 98 and 100; the last of these tones starts at 0.94 s and ends
    // at 1.24 s, inside the 1.4 s buffer.
    for (int i = 0; i < 8; ++i) addTone(s, 0.45 + i * 0.07, 0.3, noteHz(96 + (i % 3) * 2), 0.06, 12, 0.1);
  } else if (name == "TIME_WARN") {
    make(0.2);
    addTone(s, 0, 0.12, 1000, 0.45, 30, 0.6, 0.002);
    addTone(s, 0.09, 0.1, 750, 0.3, 40, 0.6, 0.002);
  } else if (name == "NETJOIN") {
    make(0.8);
    addSweep(s, 0, 0.35, 300, 900, 0.25);
    // The three tones enter 0.07 s apart, the first while the sweep is still sounding, and their
    // lengths are chosen so that all end at 0.8 s.
    addTone(s, 0.25, 0.55, noteHz(79), 0.3, 6, 0.3);
    addTone(s, 0.32, 0.48, noteHz(83), 0.25, 6, 0.3);
    addTone(s, 0.39, 0.41, noteHz(86), 0.22, 6, 0.3);
  } else if (name == "MULTI_ONSTAGE") {
    make(0.6);
    addTone(s, 0, 0.4, noteHz(81), 0.35, 8, 0.35);
    addTone(s, 0.1, 0.5, noteHz(88), 0.35, 7, 0.35);
  } else if (name == "HINT_GET") {
    make(1.0);
    const int notes[] = {76, 79, 83, 88, 91, 95};
    for (int i = 0; i < 6; ++i) addTone(s, i * 0.06, 0.6, noteHz(notes[i]), 0.22, 6, 0.15);
    addSweep(s, 0, 0.5, 2000, 4000, 0.04);
  } else if (name == "GAMEOVER_LOSE") {
    make(1.3);
    const int notes[] = {67, 64, 60, 55};
    // The last note starts at 0.66 s and would ring until 1.46 s; the buffer cuts it at 1.3 s, and
    // the edge fade in wavBytes smooths that cut.
    for (int i = 0; i < 4; ++i) addTone(s, i * 0.22, i == 3 ? 0.8 : 0.3, noteHz(notes[i]), 0.32, i == 3 ? 3 : 7, 0.5);
  } else {  // BLOCKMOVE: a short wooden knock
    make(0.14);
    const size_t count = s.size();
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
      const double t = i / static_cast<double>(kRate);
      // The pitch drops from 330 Hz towards 110 Hz, reaching about 128 Hz at the end, so the phase
      // has to be accumulated here too.
      phase += 2 * M_PI * (220 * std::exp(-t * 18) + 110) / kRate;
      s[i] += 0.55 * std::exp(-t * 40) * std::sin(phase);
    }
    addNoiseBurst(s, 0, 0.03, 0.35, 0.25, noise);
  }
  return s;
}

std::string wavBytes(const std::vector<double>& samples) {
  // Starting above zero keeps the division below defined for a silent or empty buffer.
  double peak = 1e-9;
  for (double v : samples) peak = std::max(peak, std::fabs(v));
  const double scale = 0.85 / peak;
  std::string out = "RIFF";
  // WAV numbers are little-endian, so the low byte goes first whatever the host order: 44100
  // (0xAC44) becomes 44 AC 00 00.
  auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
  auto u16 = [&out](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  // The size of all that follows this field: 36 bytes of headers plus the samples. BTN_CLICK has
  // 3528 samples, hence 7056 data bytes and 7092 here.
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Bytes per second, then bytes per sample frame and bits per sample; these must agree with each
  // other and with the mono format above.
  u32(kRate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(dataBytes);
  for (size_t i = 0; i < samples.size(); ++i) {
    // a 3 ms fade at both ends keeps the effect free of clicks
    const double edge = std::min({1.0, i / (0.003 * kRate), (samples.size() - 1 - i) / (0.003 * kRate)});
    // The clamp and the factor 32767 keep the rounded value within the 16-bit range, so the
    // narrowing below cannot wrap.
    const long v = std::lround(std::clamp(samples[i] * scale * edge, -1.0, 1.0) * 32767.0);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return out;
}

// The title tune: C - G - Am - F, four times, with bass, chords, a pentatonic melody and soft
// percussion. Notes that ring past the end are wrapped onto the start so the loop is seamless.
void renderTitle(std::vector<double>& left, std::vector<double>& right) {
  const double beat = 60.0 / 128.0;
  const size_t total = static_cast<size_t>(std::lround(64 * beat * kRate));
  // The extra room must hold the longest overhang. The last chord note starts half a beat before
  // the end and lasts one beat, so it needs about 0.23 s.
  const size_t tail = static_cast<size_t>(2.0 * kRate);
  // `mid` reaches both channels alike, `side` is added to the left and subtracted from the right.
  std::vector<double> mid(total + tail, 0.0), side(total + tail, 0.0);
  const int roots[4] = {48, 43, 45, 41};                      // C3 G2 A2 F2
  const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
  const int melody[32] = {76, 79, 81, 79, 76, 74, 72, 74, 74, 79, 78, 79, 83, 81, 79, 74,
                          76, 81, 84, 83, 81, 79, 76, 79, 77, 76, 74, 72, 74, 76, 79, 0};
  Noise noise;
  for (int bar = 0; bar < 16; ++bar) {
    const int chord = bar % 4;
    const double barStart = bar * 4 * beat;
    for (int b = 0; b < 4; ++b) {
      // The bass alternates between the root and the octave above it: 48, 60, 48, 60 in the first
      // bar.
      addTone(mid, barStart + b * beat, beat * 0.9, noteHz(roots[chord] - (b % 2 ? 0 : 12) + 12), 0.22, 5, 0.5, 0.01);
    }
    for (int step = 0; step < 8; ++step) {
      // The chord notes are cycled in threes and move up an octave in the second half of the bar:
      // 60, 64, 67, 60, 76, 79, 72, 76 for the first chord.
      const int n = chords[chord][step % 3] + (step >= 4 ? 12 : 0);
      const double t = barStart + step * beat / 2;
      // The same note goes into both buffers, which places it almost wholly on the left: 0.05 +
      // 0.06 = 0.11 there against -0.01 on the right.
      addTone(side, t, beat, noteHz(n), 0.06, 6, 0.2, 0.01);
      addTone(mid, t, beat, noteHz(n), 0.05, 6, 0.2, 0.01);
    }
    if (bar >= 4) {
      for (int step = 0; step < 2; ++step) {
        const int n = melody[((bar - 4) * 2 + step) % 32];
        if (n > 0) addTone(mid, barStart + step * 2 * beat, 2 * beat, noteHz(n), 0.16, 2.2, 0.25, 0.02);
      }
    }
    for (int step = 0; step < 8; ++step) {
      const double t = barStart + step * beat / 2;
      addNoiseBurst(side, t, 0.05, step % 2 ? 0.05 : 0.08, 0.9, noise);
      if (step % 4 == 0) addTone(mid, t, 0.15, 60, 0.35, 25, 0.0, 0.002);
    }
  }
  // The tail has to be folded in before the resize drops it and before the peak is measured, since
  // it raises the level of the opening.
  for (size_t i = 0; i < tail; ++i) {
    mid[i] += mid[total + i];
    side[i] += side[total + i];
  }
  mid.resize(total);
  side.resize(total);
  double peak = 1e-9;
  // One peak is taken over both channels so that scaling keeps their balance.
  for (size_t i = 0; i < total; ++i) peak = std::max({peak, std::fabs(mid[i] + side[i]), std::fabs(mid[i] - side[i])});
  left.resize(total);
  right.resize(total);
  for (size_t i = 0; i < total; ++i) {
    left[i] = (mid[i] + side[i]) * 0.8 / peak;
    right[i] = (mid[i] - side[i]) * 0.8 / peak;
  }
}

// Encodes two channels of equal length; `right` is read at the indices of `left`. An empty result
// means that the encoder refused the settings.
std::string oggBytes(const std::vector<double>& left, const std::vector<double>& right) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, kRate, 0.3f) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Velmstone Title");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x56454c4d);  // fixed serial number: the same bytes on every run
  std::string out;
  ogg_page page;
  auto appendPage = [&out, &page]() {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // A Vorbis stream must open with these three header packets in this order. The flush after them
  // makes the audio start on a fresh page.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  while (ogg_stream_flush(&stream, &page) != 0) appendPage();
  const size_t kChunk = 4096;
  size_t position = 0;
  bool done = false;
  while (!done) {
    const size_t n = std::min(kChunk, left.size() - position);
    if (n == 0) {
      // Zero samples tell the encoder that the input has ended, so it releases its last blocks and
      // marks the final packet.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        buffer[0][i] = static_cast<float>(left[position + i]);
        buffer[1][i] = static_cast<float>(right[position + i]);
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      position += n;
    }
    // One chunk may complete no block or several, so everything ready is drained before more input
    // is given.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage();
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    if (n == 0) done = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) appendPage();
  // The encoder state refers to `info`, so `info` is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace

bool writeSoundEffect(const std::string& soundName, const std::string& path) {
  return writeBytes(path, wavBytes(effect(soundName)));
}

// Nothing is written when encoding fails.
bool writeTitleMusic(const std::string& path) {
  std::vector<double> left, right;
  renderTitle(left, right);
  const std::string bytes = oggBytes(left, right);
  return !bytes.empty() && writeBytes(path, bytes);
}

}  // namespace assetgen
