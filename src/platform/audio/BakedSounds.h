// Sound patches rendered to WAV by the build, so start-up copies samples instead of synthesising them:
// where the baked files live, and how a loader tells that a baked file still matches its patch.
//
// A baked file carries the digest of the patch text it was rendered from (in its comment), so a patch
// edited after the bake, or another patch under the same path in another asset folder, never plays an
// old rendering: the loader synthesises that patch instead and says so.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioClip;

namespace BakedSounds {
// The folder the build bakes into ("" when this build bakes none: every patch is synthesised).
const std::string& DefaultFolder();
// The folder the patch loader reads; DefaultFolder() until set. "" turns baked files off.
const std::string& Folder();
void SetFolder(std::string folder);

// "sounds/Win.patch" -> "<folder>/sounds/Win.wav"; "" when there is no folder.
std::string WavPathFor(std::string_view patchPath);
// FNV-1a 64 of the patch text, as 16 hex digits.
std::string Digest(std::string_view patchText);

// Renders the patch text to a 16-bit mono WAV at wavPath stamped with the text's digest. False, with
// every reason in errors, when the text does not parse or the file cannot be written.
bool Bake(std::string_view patchText, const std::string& wavPath, std::vector<std::string>& errors,
          float* seconds = nullptr);

// The samples of the baked WAV at wavPath, if it was baked from patch text of this Digest(): 16-bit mono at
// sampleRate. False, with the reason in `why`, when the file is missing, unreadable or from other text.
bool ReadBaked(const std::string& wavPath, std::string_view digest, std::vector<int16_t>& pcm, int& sampleRate,
               std::string& why);

// The clip baked for this patch (named patchPath, as a synthesised one would be), or null with the
// reason in `why` when the file is missing, unreadable or was baked from other text.
std::unique_ptr<AudioClip> Load(const std::string& patchPath, std::string_view patchText, std::string& why);
}  // namespace BakedSounds
