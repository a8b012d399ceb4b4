// Patch text to voices, voices to samples.
#include "platform/audio/SoundPatch.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/FloatChars.h"

namespace {
// Reads patch text into a list of voices and mixes those voices into mono samples.
// SoundPatch::Parse feeds a Parser line by line; the Parser gathers one section at a time in a
// working voice and, when the section ends, adds it to the patch, a melody becoming one voice per
// sounding note. Render therefore knows nothing of melodies: it runs each voice through
// oscillator, filters and envelope, adds it to a shared buffer, then applies volume and
// normalizing. The noise generator's state runs on from voice to voice, so the order of voices
// affects the noise.
constexpr float kTwoPi = 6.28318530717958647692f;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// Accepts only a finite number that fills the whole word: "0.5s" fails because parsing stops
// before the end. A leading '+' is dropped first.
bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto [p, ec] = FloatChars::FromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// A number or, where a frequency is wanted, a note name.
bool ParseFrequency(std::string_view s, float& out) {
  if (ParseFloat(s, out)) return out >= 0.f;
  out = SoundPatch::NoteFrequency(s);
  return out > 0.f;
}

// Holds the section being read. Settings go into the working voice, which a melody uses as the
// template for its notes, and reach the patch only through EndSection, so that must also run after
// the last line.
struct Parser {
  Parser(SoundPatch& p, std::vector<std::string>& e) : patch(p), errors(e) {}
  SoundPatch& patch;
  std::vector<std::string>& errors;
  int lineNo = 0;

  enum class Section { Global, Voice, Melody } section = Section::Global;
  SoundPatch::Voice voice;
  // Melody state.
  float tempo = 120.f, legato = 0.9f, transpose = 0.f;
  struct Note {
    float freq;  // 0 for a rest
    float beats;
  };
  std::vector<Note> notes;

  void Error(const std::string& what) { errors.push_back("line " + std::to_string(lineNo) + ": " + what); }

  // Reads word i as a number within lo..hi, both ends allowed. On failure it reports the reason
  // and leaves out as it was, so a bad value keeps the earlier or default one.
  bool Number(std::string_view key, const std::vector<std::string_view>& w, size_t i, float& out, float lo, float hi) {
    if (i >= w.size()) {
      Error(std::string(key) + " needs a number");
      return false;
    }
    float v = 0.f;
    if (!ParseFloat(w[i], v)) {
      Error(std::string(key) + ": \"" + std::string(w[i]) + "\" is not a number");
      return false;
    }
    if (v < lo || v > hi) {
      Error(std::string(key) + " " + std::string(w[i]) + " is out of range; use " + Fmt(lo) + " to " + Fmt(hi));
      return false;
    }
    out = v;
    return true;
  }
  static std::string Fmt(float v) {
    char b[32];
    const auto [p, ec] = FloatChars::ToChars(b, b + sizeof b, v);
    return std::string(b, ec == std::errc() ? p : b);
  }

  // Commits the finished section and resets the working state, so nothing carries over into the
  // next one. In the Global section there is nothing to commit.
  void EndSection() {
    if (section == Section::Voice) patch.voices.push_back(voice);
    if (section == Section::Melody) {
      if (notes.empty()) {
        const int here = lineNo;
        // The section is found empty only when the next one starts or the text ends, so the error
        // borrows the line number of the melody's header.
        lineNo = sectionLine;
        Error("melody has no notes; add a line \"notes C5/4 E5/4 ...\"");
        lineNo = here;
      }
      float beat = 0.f;
      // At tempo 120 a beat lasts 0.5 s, so an eighth note (0.5 beats) lasts 0.25 s and, at legato
      // 0.9, is held 0.225 s before its release. The tempo setting's lower bound of 20 keeps this
      // division valid.
      const float secondsPerBeat = 60.f / tempo;
      for (const Note& n : notes) {
        const float dur = n.beats * secondsPerBeat;
        if (n.freq > 0.f) {
          SoundPatch::Voice v = voice;
          v.start = voice.start + beat * secondsPerBeat;
          v.freq = n.freq * std::pow(2.f, transpose / 12.f);
          // With the template at 440 Hz sweeping to 880, a note at 220 Hz sweeps to 440.
          if (v.sweepTo > 0.f) v.sweepTo *= v.freq / voice.freq;  // a sweep keeps its interval on every note
          v.hold = std::max(0.f, dur * legato);
          patch.voices.push_back(v);
        }
        beat += n.beats;
      }
      // A melody defines the loop's length when nothing else does.
      const float end = voice.start + beat * secondsPerBeat;
      // The latest end among all melodies counts. It includes trailing rests but not the last
      // note's release, which wraps to the start in a loop.
      melodyEnd = std::max(melodyEnd, end);
    }
    section = Section::Global;
    voice = SoundPatch::Voice{};
    notes.clear();
    tempo = 120.f;
    legato = 0.9f;
    transpose = 0.f;
  }
  float melodyEnd = 0.f;
  int sectionLine = 0;

  // Returns whether the key is a voice setting, not whether its value was good: a bad value is
  // reported here and still gives true, so Line does not add an "unknown setting" error.
  bool VoiceSetting(std::string_view key, const std::vector<std::string_view>& w) {
    SoundPatch::Voice& v = voice;
    if (key == "wave") {
      if (w.size() < 2) {
        Error("wave needs a name: sine, square, saw, triangle or noise");
        return true;
      }
      static const std::pair<std::string_view, SoundPatch::Wave> waves[] = {
          {"sine", SoundPatch::Wave::Sine},         {"square", SoundPatch::Wave::Square},
          {"saw", SoundPatch::Wave::Saw},           {"triangle", SoundPatch::Wave::Triangle},
          {"noise", SoundPatch::Wave::Noise}};
      for (auto& [name, wave] : waves)
        if (w[1] == name) {
          v.wave = wave;
          return true;
        }
      Error("unknown wave \"" + std::string(w[1]) + "\"; use sine, square, saw, triangle or noise");
      return true;
    }
    if (key == "freq") {
      if (w.size() < 2 || !ParseFrequency(w[1], v.freq))
        Error("freq needs Hz or a note name such as A4 or C#5");
      return true;
    }
    if (key == "sweep") {
      // A target of 0 is refused because sweepTo 0 means no sweep in Render.
      if (w.size() < 3 || !ParseFrequency(w[1], v.sweepTo) || v.sweepTo <= 0.f)
        Error("sweep needs a target frequency and seconds, e.g. \"sweep 1320 0.1\"");
      else
        Number(key, w, 2, v.sweepTime, 0.f, 60.f);
      return true;
    }
    if (key == "vibrato") {
      if (Number(key, w, 1, v.vibratoRate, 0.f, 100.f)) Number(key, w, 2, v.vibratoDepth, 0.f, 1.f);
      return true;
    }
    if (key == "lowpass") {
      if (!Number(key, w, 1, v.lowpass, 10.f, 20000.f)) return true;
      // The sweep target is optional, but once it is given its time is required too.
      if (w.size() > 2 && Number(key, w, 2, v.lowpassTo, 10.f, 20000.f)) Number(key, w, 3, v.lowpassTime, 0.f, 60.f);
      return true;
    }
    // A setting with a single number needs only a row in this table: its name, its place in the
    // working voice and its inclusive bounds.
    struct Field {
      std::string_view name;
      float* value;
      float lo, hi;
    };
    const Field fields[] = {{"duty", &v.duty, 0.05f, 0.95f},      {"start", &v.start, 0.f, 600.f},
                            {"hold", &v.hold, 0.f, 600.f},        {"attack", &v.attack, 0.f, 60.f},
                            {"decay", &v.decay, 0.f, 60.f},       {"sustain", &v.sustain, 0.f, 1.f},
                            {"release", &v.release, 0.f, 60.f},   {"gain", &v.gain, 0.f, 4.f},
                            {"highpass", &v.highpass, 1.f, 20000.f}};
    for (const Field& f : fields)
      if (key == f.name) {
        Number(key, w, 1, *f.value, f.lo, f.hi);
        return true;
      }
    return false;
  }

  // Splits a word into pitch and length, a quarter note when no length is given. "G5/4." gives 4 /
  // 4 * 1.5 = 1.5 beats and "r/8" a rest of 0.5.
  bool NoteWord(std::string_view word, Note& n) {
    std::string_view name = word, dur = "4";
    if (const size_t slash = word.find('/'); slash != std::string_view::npos) {
      name = word.substr(0, slash);
      dur = word.substr(slash + 1);
    }
    bool dotted = false;
    if (!dur.empty() && dur.back() == '.') {
      dotted = true;
      dur.remove_suffix(1);
    }
    float d = 0.f;
    if (!ParseFloat(dur, d) || (d != 1 && d != 2 && d != 4 && d != 8 && d != 16 && d != 32)) return false;
    n.beats = (4.f / d) * (dotted ? 1.5f : 1.f);
    if (name == "r" || name == "-") {
      n.freq = 0.f;
      return true;
    }
    n.freq = SoundPatch::NoteFrequency(name);
    return n.freq > 0.f;
  }

  // Handles one line: cuts the comment, then treats the first word as a section header or as a
  // setting of the current section. Blank lines do nothing.
  void Line(std::string_view raw) {
    if (const size_t hash = raw.find('#'); hash != std::string_view::npos) {
      // '#' also spells a sharp (C#5): a comment starts only at a '#' that opens a word.
      size_t h = hash;
      while (h != std::string_view::npos && h > 0 && raw[h - 1] != ' ' && raw[h - 1] != '\t') h = raw.find('#', h + 1);
      if (h != std::string_view::npos) raw = raw.substr(0, h);
    }
    const std::string_view line = Trim(raw);
    if (line.empty()) return;
    const std::vector<std::string_view> w = Words(line);
    const std::string_view key = w[0];
    if (key == "voice" || key == "melody") {
      // The previous section must be committed before section changes, since EndSection decides by
      // it what to store.
      EndSection();
      section = key == "voice" ? Section::Voice : Section::Melody;
      sectionLine = lineNo;
      return;
    }
    if (section == Section::Global) {
      float f = 0.f;
      if (key == "rate") {
        if (Number(key, w, 1, f, 8000.f, 48000.f)) patch.sampleRate = static_cast<int>(f);
      } else if (key == "volume") {
        Number(key, w, 1, patch.volume, 0.f, 4.f);
      } else if (key == "length") {
        // The lower bound stays above 0 because a length of 0 stands for "not set".
        Number(key, w, 1, patch.length, 0.001f, 600.f);
      } else if (key == "normalize") {
        Number(key, w, 1, patch.normalize, 0.f, 1.f);
      } else if (key == "seed") {
        if (Number(key, w, 1, f, 0.f, 1e9f)) patch.seed = static_cast<uint32_t>(f);
      } else if (key == "loop") {
        if (w.size() < 2 || (w[1] != "true" && w[1] != "false"))
          Error("loop takes true or false");
        else
          patch.loop = w[1] == "true";
      } else {
        Error("unknown setting \"" + std::string(key) +
              "\" before any section; start a \"voice\" or \"melody\" section for note settings");
      }
      return;
    }
    // Voice settings are tried first in both kinds of section; the melody's own keys follow only
    // if none matched.
    if (VoiceSetting(key, w)) return;
    if (section == Section::Melody) {
      if (key == "tempo") {
        Number(key, w, 1, tempo, 20.f, 400.f);
        return;
      }
      if (key == "legato") {
        Number(key, w, 1, legato, 0.05f, 1.f);
        return;
      }
      if (key == "transpose") {
        Number(key, w, 1, transpose, -48.f, 48.f);
        return;
      }
      if (key == "notes") {
        for (size_t i = 1; i < w.size(); ++i) {
          Note n{};
          if (NoteWord(w[i], n))
            notes.push_back(n);
          else
            Error("bad note \"" + std::string(w[i]) + "\"; write name+octave/length, e.g. C#5/8 or r/4 for a rest");
        }
        return;
      }
    }
    Error("unknown setting \"" + std::string(key) + "\" in a " + (section == Section::Voice ? "voice" : "melody"));
  }
};

uint32_t NextRandom(uint32_t& state) {
  // xorshift32: cheap, and the same noise on every machine.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
// Dropping 8 bits leaves 24, which a float holds exactly; dividing by 2^23 and subtracting 1 gives
// values from -1 up to but not including 1.
float RandomSigned(uint32_t& state) { return static_cast<float>(NextRandom(state) >> 8) / 8388608.f - 1.f; }

// The level at t seconds into the voice: a rise to 1, a fall to sustain, then from the hold time a
// straight fade to 0. A stage of zero length is skipped by its comparison, so it causes no
// division by zero.
float Envelope(const SoundPatch::Voice& v, float t) {
  auto attackDecay = [&](float x) {
    if (x < v.attack) return v.attack > 0.f ? x / v.attack : 1.f;
    x -= v.attack;
    if (x < v.decay) return 1.f - (1.f - v.sustain) * (x / v.decay);
    return v.sustain;
  };
  const float hold = v.HoldTime();
  if (t < hold) return attackDecay(t);
  if (v.release <= 0.f) return 0.f;
  const float r = (t - hold) / v.release;
  // The fade starts from the level reached when the hold ended, not from sustain, so a short note
  // does not jump: attack 0.1 with hold 0.05 fades from 0.5.
  return r >= 1.f ? 0.f : attackDecay(hold) * (1.f - r);
}
}  // namespace

// Takes a letter in either case, an optional '#' or 'b', and a whole octave from 0 to 9. Returning
// 0 for anything else lets callers use "> 0" as their validity test.
float SoundPatch::NoteFrequency(std::string_view name) {
  if (name.size() < 2) return 0.f;
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = static_cast<char>(name[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return 0.f;
  int semitone = semis[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  float octave = 0.f;
  if (i >= name.size() || !ParseFloat(name.substr(i), octave) || octave < 0.f || octave > 9.f ||
      octave != std::floor(octave))
    return 0.f;
  // Semitones count from C and A4 is number 69, or 440 Hz. C#5 gives 12 * 6 + 1 = 73, four
  // semitones higher, about 554.4 Hz.
  const int midi = 12 * (static_cast<int>(octave) + 1) + semitone;
  return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f);
}

bool SoundPatch::Parse(std::string_view text, SoundPatch& out, std::vector<std::string>& errors) {
  // The caller's list may already hold errors, so success means that this call added none.
  const size_t before = errors.size();
  out = SoundPatch{};
  Parser p(out, errors);
  size_t i = 0;
  // The "<=" lets a last line without a newline through; the step to nl + 1 then ends the loop.
  while (i <= text.size()) {
    size_t nl = text.find('\n', i);
    if (nl == std::string_view::npos) nl = text.size();
    ++p.lineNo;
    p.Line(text.substr(i, nl - i));
    i = nl + 1;
  }
  p.EndSection();
  // Render wraps tails at the clip's end, so a loop needs a fixed length; this has to follow
  // EndSection, which sets melodyEnd for the last melody.
  if (out.loop && out.length <= 0.f) {
    if (p.melodyEnd > 0.f)
      out.length = p.melodyEnd;
    else
      errors.push_back("a looping patch needs a length (\"length 2.0\") or a melody");
  }
  if (out.voices.empty()) errors.push_back("the patch has no voice; add a \"voice\" or \"melody\" section");
  // Noise may have frequency 0, which Render treats as white noise. Only the first faulty voice is
  // reported.
  for (const Voice& v : out.voices)
    if (v.freq <= 0.f && v.wave != Wave::Noise) {
      errors.push_back("a " + std::string(v.wave == Wave::Sine ? "sine" : "pitched") +
                       " voice needs a frequency above 0 (freq 440 or freq A4)");
      break;
    }
  return errors.size() == before;
}

// An explicit length wins, even if it cuts voices short; otherwise the voice that ends last
// decides, release included.
float SoundPatch::Duration() const {
  if (length > 0.f) return length;
  float end = 0.f;
  for (const Voice& v : voices) end = std::max(end, v.End());
  return end;
}

std::vector<float> SoundPatch::Render() const {
  const float rate = static_cast<float>(sampleRate);
  const size_t total = static_cast<size_t>(std::ceil(Duration() * rate));
  std::vector<float> out(std::max<size_t>(total, 1), 0.f);
  // Xorshift never leaves state 0, so seed 0 is replaced by 1.
  uint32_t noise = seed ? seed : 1;
  for (const Voice& v : voices) {
    const size_t first = static_cast<size_t>(std::lround(v.start * rate));
    const size_t count = static_cast<size_t>(std::ceil((v.HoldTime() + v.release) * rate));
    // Phase is summed step by step because sweep and vibrato change the frequency: computing it as
    // f * t would make the wave jump. Double precision limits the rounding error that builds up
    // over long voices.
    double phase = 0.0;
    // Every voice draws one number here, pitched ones too, so adding or removing a voice changes
    // the noise of those after it.
    float held = RandomSigned(noise);
    float low = 0.f, highLow = 0.f;
    for (size_t i = 0; i < count; ++i) {
      size_t at = first + i;
      if (at >= out.size()) {
        // A loop folds the tail back onto the start of the buffer, where it adds to what is
        // already there; otherwise the rest of the voice is cut off.
        if (!loop) break;
        at %= out.size();
      }
      const float t = static_cast<float>(i) / rate;
      float f = v.freq;
      // The glide is even in pitch, not in Hz: from 880 to 1320 over 0.1 s it passes about 1078 at
      // 0.05 s, then stays at the target. The test on v.freq avoids dividing by zero.
      if (v.sweepTo > 0.f && v.freq > 0.f)
        f = v.sweepTime > 0.f ? v.freq * std::pow(v.sweepTo / v.freq, std::min(t / v.sweepTime, 1.f)) : v.sweepTo;
      if (v.vibratoRate > 0.f) f *= 1.f + v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t);
      phase += static_cast<double>(f) / rate;
      const bool wrapped = phase >= 1.0;
      phase -= std::floor(phase);
      const float ph = static_cast<float>(phase);
      float x = 0.f;
      switch (v.wave) {
        case Wave::Sine: x = std::sin(kTwoPi * ph); break;
        case Wave::Square: x = ph < v.duty ? 1.f : -1.f; break;
        case Wave::Saw: x = 2.f * ph - 1.f; break;
        case Wave::Triangle: x = 4.f * std::fabs(ph - 0.5f) - 1.f; break;
        case Wave::Noise:
          // A new random value is taken once per cycle and held in between, so a higher frequency
          // gives brighter noise; at 0 each sample gets its own.
          if (f <= 0.f || wrapped) held = RandomSigned(noise);
          x = held;
          break;
      }
      if (v.lowpass > 0.f) {
        float fc = v.lowpass;
        if (v.lowpassTo > 0.f)
          fc = v.lowpassTime > 0.f ? v.lowpass * std::pow(v.lowpassTo / v.lowpass, std::min(t / v.lowpassTime, 1.f))
                                   : v.lowpassTo;
        // The share of the gap to the input closed per sample: 3000 Hz at rate 22050 gives about
        // 0.57. The cutoff is capped at 0.45 of the rate, just below half.
        const float a = 1.f - std::exp(-kTwoPi * std::min(fc, rate * 0.45f) / rate);
        low += a * (x - low);
        x = low;
      }
      if (v.highpass > 0.f) {
        const float a = 1.f - std::exp(-kTwoPi * std::min(v.highpass, rate * 0.45f) / rate);
        highLow += a * (x - highLow);
        // Subtracting the slow-moving part leaves the high frequencies. This runs on the low-pass
        // output, so both together form a band.
        x -= highLow;
      }
      out[at] += x * Envelope(v, t) * v.gain;
    }
  }
  float peak = 0.f;
  for (float& s : out) {
    s *= volume;
    peak = std::max(peak, std::fabs(s));
  }
  // The peak is measured after volume, so with normalize on, a volume above 0 cancels out. A
  // silent mix keeps scale 1, avoiding a division by zero.
  const float scale = normalize > 0.f && peak > 0.f ? normalize / peak : 1.f;
  for (float& s : out) s = std::clamp(s * scale, -1.f, 1.f);
  return out;
}
