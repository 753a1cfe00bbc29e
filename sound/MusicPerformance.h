#pragma once
// Plays the music a script asks for: one segment at a time, each an Ogg
// Vorbis file streamed through the sound manager's device at the music
// volume the script last set.
#include <cstdint>
#include <memory>
#include <string>

class CActiveSound;
class COggFile;
class CSoundMan;

class CMusicPerformance {
 public:
  explicit CMusicPerformance(CSoundMan& manager);
  ~CMusicPerformance();
  CMusicPerformance(const CMusicPerformance&) = delete;
  CMusicPerformance& operator=(const CMusicPerformance&) = delete;

  // Stops the playing segment and starts the file; false when it cannot play.
  bool PlaySegment(const std::string& path, bool loop);
  void StopSegment();
  // Hundredths of a decibel, -10000 to 0.
  void SetVolume(int32_t volume);
  int32_t GetVolume() const { return volume_; }
  // Stops everything; the performance plays nothing more.
  void CloseDown();

  // The path of the segment started last; empty when none plays.
  const std::string& GetSegmentPath() const { return segmentPath_; }
  bool IsSegmentLooping() const { return segmentLoops_; }
  const CActiveSound* GetSegmentSound() const { return sound_.get(); }

 private:
  CSoundMan& manager_;
  // The sound streams from the file's bytes; it is deleted first.
  std::unique_ptr<COggFile> file_;
  std::unique_ptr<CActiveSound> sound_;
  int32_t volume_ = 0;
  std::string segmentPath_;
  bool segmentLoops_ = false;
  bool closed_ = false;
};
