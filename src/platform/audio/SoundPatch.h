// A tiny synthesizer: text patches of oscillator voices and melodies rendered to mono samples, so the game's
// sounds live in the repo as text and become clips at build time (tool_soundbake) or at load time.
//
// Patch text, one setting per line, '#' starts a comment:
//
//   rate 22050            sample rate, 8000..48000 (default 22050)
//   volume 0.8            gain after mixing (default 1)
//   length 1.5            seconds; default: until the last voice has faded
//   loop true             meant to loop: tails past the end wrap to the start (length needed, or a melody's)
//   normalize 0.9         scale so the loudest sample is this (default off)
//   seed 7                noise generator seed (default 1)
//
//   voice                 one note; the settings below belong to it until the next section
//     wave square         sine | square | saw | triangle | noise
//     duty 0.25           square only, 0.05..0.95 (default 0.5)
//     freq 880            Hz or a note name: A4, C#5, Eb3 (for noise: the sample-and-hold rate; 0 = white)
//     sweep 1320 0.1      glide (exponentially) to 1320 Hz over 0.1 s from the voice's start
//     vibrato 6 0.01      rate in Hz, depth as a fraction of the frequency
//     start 0.05          seconds from the clip's start
//     hold 0.1            seconds before the release starts (default: attack + decay)
//     attack 0.005  decay 0.1  sustain 0.7  release 0.05      envelope (seconds; sustain is a level 0..1)
//     gain 0.5            this voice's level (default 0.5)
//     lowpass 3000 [400 0.3]   one-pole low-pass at 3000 Hz [sweeping to 400 Hz over 0.3 s]
//     highpass 150        one-pole high-pass
//
//   melody                a voice played once per note; takes every voice setting plus
//     tempo 120           beats per minute; a quarter note is one beat
//     legato 0.8          share of each note held before its release (default 0.9)
//     transpose -12       semitones added to every note
//     notes C5/8 E5/8 G5/4. r/8 A#4/2     name+octave / 1,2,4,8,16,32 (a dot adds half); r or - rests
//
// A melody lasts its notes' total length; with loop true and no length, that is the clip's length.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SoundPatch {
  enum class Wave { Sine, Square, Saw, Triangle, Noise };
  struct Voice {
    Wave wave = Wave::Sine;
    float duty = 0.5f;
    float freq = 440.f;
    float sweepTo = 0.f, sweepTime = 0.f;
    float vibratoRate = 0.f, vibratoDepth = 0.f;
    float start = 0.f;
    float hold = -1.f;  // negative: attack + decay
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.05f;
    float gain = 0.5f;
    float lowpass = 0.f, lowpassTo = 0.f, lowpassTime = 0.f;
    float highpass = 0.f;
    float HoldTime() const { return hold >= 0.f ? hold : attack + decay; }
    float End() const { return start + HoldTime() + release; }
  };

  int sampleRate = 22050;
  float volume = 1.f;
  float length = 0.f;  // 0: until the last voice ends
  bool loop = false;
  float normalize = 0.f;
  uint32_t seed = 1;
  std::vector<Voice> voices;

  // Reads patch text. Every problem is appended to errors as "line N: what; how to fix"; returns false
  // when there was any (the patch then holds what could be read).
  static bool Parse(std::string_view text, SoundPatch& out, std::vector<std::string>& errors);
  // A note name ("A4", "C#5", "Eb3") in Hz; 0 when it is not one.
  static float NoteFrequency(std::string_view name);

  float Duration() const;
  // Mono samples in -1..1.
  std::vector<float> Render() const;
};
