// RIFF chunk walking for 16-bit PCM; every size is checked against the bytes that are really there.
#include "platform/audio/PcmWav.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// Turns the bytes of a 16-bit PCM WAV into samples, rate and comment, and builds such bytes from
// samples. ReadFile loads the whole file and hands it to Parse, which steps from chunk to chunk
// and passes LIST bodies to ReadInfo. Encode goes the other way and writes its chunks in the order
// Parse insists on, format before samples. Multi-byte fields are read and written byte by byte,
// low byte first, so the host's byte order does not matter.
uint32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}
uint16_t Le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(u[0] | u[1] << 8);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

// The ICMT text of a LIST chunk of type INFO, if it has one.
void ReadInfo(std::string_view list, std::string& comment) {
  if (list.size() < 4 || list.substr(0, 4) != "INFO") return;
  size_t at = 4;
  while (at + 8 <= list.size()) {
    const uint32_t size = Le32(list.data() + at + 4);
    // A damaged entry ends the search quietly: Parse still succeeds, with whatever comment was
    // found before it.
    if (size > list.size() - at - 8) return;
    if (list.substr(at, 4) == "ICMT") {
      std::string_view text = list.substr(at + 8, size);
      while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
      comment.assign(text);
    }
    // Chunks start on even offsets, so an odd size is followed by a pad byte the size does not
    // count: size 7 moves on by 8 + 7 + 1 = 16.
    at += 8 + size + (size & 1);
  }
}
}  // namespace

namespace PcmWav {

bool Parse(std::string_view b, Contents& out, std::string& why) {
  out = Contents{};
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    why = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = Le32(b.data() + at + 4);
    // The loop condition guarantees at + 8 <= b.size(), so this subtraction cannot wrap; adding
    // size to at instead could overflow where size_t is 32 bits.
    if (size > b.size() - at - 8) {
      why = "the " + std::string(id) + " chunk is cut short";
      return false;
    }
    const std::string_view body = b.substr(at + 8, size);
    if (id == "fmt ") {
      // Format tag 1 is plain PCM and the field at byte 14 is bits per sample. The size test comes
      // first because it makes both reads stay inside the body.
      if (size < 16 || Le16(body.data()) != 1 || Le16(body.data() + 14) != 16) {
        why = "not 16-bit PCM";
        return false;
      }
      out.channels = Le16(body.data() + 2);
      out.sampleRate = static_cast<int>(Le32(body.data() + 4));
      haveFormat = true;
    } else if (id == "LIST") {
      ReadInfo(body, out.comment);
    } else if (id == "data") {
      if (!haveFormat) {
        why = "the samples come before their format";
        return false;
      }
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<int16_t>(Le16(body.data() + 2 * i));
      haveData = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!haveFormat || !haveData) {
    why = haveFormat ? "no sample data" : "no format chunk";
    return false;
  }
  if (out.channels < 1 || out.channels > 2 || out.sampleRate < 8000 || out.sampleRate > 192000 ||
      out.samples.size() % static_cast<size_t>(out.channels) != 0 || out.samples.empty()) {
    why = "unsupported channel count, sample rate or length";
    return false;
  }
  return true;
}

bool ReadFile(const std::string& path, Contents& out, std::string& why) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    why = "cannot be opened";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return Parse(bytes, out, why);
}

std::string Encode(const std::vector<int16_t>& pcm, int channels, int sampleRate, const std::string& comment) {
  std::string info;
  if (!comment.empty()) {
    std::string text = comment;
    // The text is stored with its terminating NUL, then padded to an even length that the stored
    // size includes: "ab" takes 4 bytes. ReadInfo strips these NULs again.
    text += '\0';
    if (text.size() & 1) text += '\0';
    info = "INFO";
    info += "ICMT";
    Put32(info, static_cast<uint32_t>(text.size()));
    info += text;
  }
  std::string s = "RIFF";
  Put32(s, 0);  // filled below
  s += "WAVE";
  s += "fmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, static_cast<uint16_t>(channels));
  Put32(s, static_cast<uint32_t>(sampleRate));
  Put32(s, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(s, static_cast<uint16_t>(channels * 2));
  Put16(s, 16);
  if (!info.empty()) {
    s += "LIST";
    Put32(s, static_cast<uint32_t>(info.size()));
    s += info;
  }
  s += "data";
  Put32(s, static_cast<uint32_t>(pcm.size() * 2));
  for (int16_t v : pcm) Put16(s, static_cast<uint16_t>(v));
  // The RIFF size leaves out its own 8-byte header, and is known only now: one mono sample without
  // a comment makes 46 bytes, so 38 is stored.
  const uint32_t riff = static_cast<uint32_t>(s.size() - 8);
  for (int i = 0; i < 4; ++i) s[4 + static_cast<size_t>(i)] = static_cast<char>((riff >> (8 * i)) & 0xff);
  return s;
}

}  // namespace PcmWav
